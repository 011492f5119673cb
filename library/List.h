#pragma once
// The library's owning list and its two-member record.
//
// MList<T> is a doubly linked list that owns its elements: they come in as std::unique_ptr and go
// out the same way, and whatever is still in the list when it is emptied or destroyed is deleted,
// last element first. Positional reads go through an index of the elements that is built on
// demand and dropped by every change, so a loop of GetAt over an unchanged list walks it once.
// A list of plain values or pointers (MList<HWND>, MList<CAdjustMixer*>) keeps each value in a
// heap cell of its own and owns the cell, never what a stored pointer points at.
//
// Sorts are selection sorts that swap element pointers between nodes: the lists they serve are
// short, and nodes keep their identity.
#include <windows.h>

#include <concepts>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

#include "library/CheckedCount.h"

// Whether a is greater than b: by their own order for pairs, else by operator>.
template <class M>
bool OrderedGreater(const M& a, const M& b) {
    if constexpr (requires { a.IsGreaterThan(b); })
        return a.IsGreaterThan(b);
    else
        return a > b;
}

// Two members and the word that tells sorts which member orders two pairs: 0 orders by first,
// any other value by second. Every constructor sets it to 2; a copy keeps it.
template <class K, class V>
class Pair {
public:
    using first_type = K;
    using second_type = V;

    Pair() = default;
    explicit Pair(const K& first_) : first(first_) {}
    Pair(const K& first_, const V& second_) : first(first_), second(second_) {}

    K First() const { return first; }
    V Second() const { return second; }
    // The nested pair of a pair such as Pair<bool, Pair<unsigned long, unsigned long>>.
    V CopySecond() const { return second; }

    // Greater by the member that compareMode names; nested pairs decide by their own mode.
    bool IsGreaterThan(const Pair& other) const {
        return compareMode == 0 ? OrderedGreater(first, other.first) : OrderedGreater(second, other.second);
    }

    K first{};
    V second{};
    std::uint32_t compareMode = 2;
};

template <class T>
concept PairElement = requires(const T& pair) {
    typename T::first_type;
    typename T::second_type;
    pair.first;
    pair.second;
    pair.compareMode;
};

template <class T>
class MList {
    struct Node {
        Node* prev;
        Node* next;
        T* element;
    };

public:
    using value_type = T;
    // What the searches answer when nothing matches.
    static constexpr std::uint32_t kNotFound = kMaxCount;

    template <bool Const>
    class Iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using reference = std::conditional_t<Const, const T&, T&>;

        Iterator() = default;
        reference operator*() const { return *node_->element; }
        pointer operator->() const { return node_->element; }
        Iterator& operator++() {
            node_ = node_->next;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        Iterator& operator--() {
            node_ = node_ ? node_->prev : tail_;
            return *this;
        }
        Iterator operator--(int) {
            Iterator old = *this;
            --*this;
            return old;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.node_ == b.node_; }

    private:
        friend class MList;
        Iterator(Node* node, Node* tail) : node_(node), tail_(tail) {}
        Node* node_ = nullptr;
        Node* tail_ = nullptr; // where stepping back from the end lands
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    MList() noexcept = default;
    // Appends the elements in argument order, up to the first null one.
    template <std::convertible_to<std::unique_ptr<T>>... Rest>
    explicit MList(std::unique_ptr<T> first, Rest... rest) {
        std::unique_ptr<T> elements[] = {std::move(first), std::unique_ptr<T>(std::move(rest))...};
        for (auto& element : elements)
            if (!Append(std::move(element))) break;
    }
    // A deep copy, element by element; the copy has an index exactly when the original has one.
    // The copy is not constrained, so that a class can hold a list of a type it only declares;
    // copying a list whose elements cannot be copied fails where the copy is written.
    MList(const MList& other) {
        static_assert(std::copy_constructible<T>, "the list's elements cannot be copied");
        for (const T& element : other) Emplace(element);
        if (other.index_) BuildIndex();
    }
    MList(MList&& other) noexcept
        : count_(std::exchange(other.count_, 0)), head_(std::exchange(other.head_, nullptr)),
          tail_(std::exchange(other.tail_, nullptr)), index_(std::move(other.index_)) {}
    MList& operator=(const MList& other) {
        if (this != &other) *this = MList(other);
        return *this;
    }
    MList& operator=(MList&& other) noexcept {
        if (this != &other) {
            RemoveAll();
            count_ = std::exchange(other.count_, 0);
            head_ = std::exchange(other.head_, nullptr);
            tail_ = std::exchange(other.tail_, nullptr);
            index_ = std::move(other.index_);
        }
        return *this;
    }
    virtual ~MList() { RemoveAll(); }

    // Deletes every element, last to first. Each element's destructor runs when its node is
    // already gone and the count already lowered.
    virtual MList& RemoveAll() {
        while (tail_) delete Unlink(tail_);
        DropIndex();
        return *this;
    }
    // Lets go of every element without deleting it: for working lists whose elements belong to
    // another list.
    void DetachAll() noexcept {
        while (tail_) Unlink(tail_);
        DropIndex();
    }

    std::uint32_t GetCount() const noexcept { return count_; }
    bool IsEmpty() const noexcept { return count_ == 0; }

    // Each of these takes the element and returns it; a null element is refused with null.
    T* Append(std::unique_ptr<T> element) {
        return element ? Link(std::move(element), tail_, nullptr) : nullptr;
    }
    T* AddHead(std::unique_ptr<T> element) {
        return element ? Link(std::move(element), nullptr, head_) : nullptr;
    }
    // Appends an element made from the arguments.
    template <class... Args>
    T* Emplace(Args&&... args) {
        return Append(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // Puts the element at position n; a position at or past the end appends.
    bool InsertAt(std::unique_ptr<T> element, std::uint32_t n) {
        if (!element) return false;
        if (n == 0 || n >= count_) return n == 0 ? AddHead(std::move(element)) : Append(std::move(element));
        Node* before = NodeAt(n - 1);
        Link(std::move(element), before, before->next);
        return true;
    }

    // The element at position n, null past the end.
    T* GetAt(std::uint32_t n) {
        if (n >= count_) return nullptr;
        BuildIndex();
        return index_[n];
    }
    const T* GetAt(std::uint32_t n) const { return const_cast<MList*>(this)->GetAt(n); }
    T* GetTail() noexcept { return tail_ ? tail_->element : nullptr; }
    const T* GetTail() const noexcept { return tail_ ? tail_->element : nullptr; }

    // Builds the index of positional reads unless it exists.
    void BuildIndex() const {
        if (index_ || count_ == 0) return;
        auto* slots = static_cast<T**>(HeapAlloc(GetProcessHeap(), 0, sizeof(T*) * std::size_t{count_}));
        if (!slots) throw std::bad_alloc();
        index_.reset(slots);
        T** slot = slots;
        for (Node* node = head_; node; node = node->next) *slot++ = node->element;
    }

    // The first element equal to value, from the head; its position goes to *position when given.
    bool Find(const T& value, std::uint32_t* position = nullptr) const {
        return Search([&](const T& element) { return element == value; }, position);
    }
    // For lists of windows: the first element with the same window handle as `window`.
    template <class Window>
    bool FindSameWindow(const Window& window, std::uint32_t* position = nullptr) const {
        const HWND wanted = window.GetSafeHwnd();
        return Search([&](const T& element) { return element.GetSafeHwnd() == wanted; }, position);
    }

    // Each of these unlinks an element and hands it to the caller; null when there is none.
    std::unique_ptr<T> RemoveHead() { return Take(head_); }
    std::unique_ptr<T> RemoveTail() { return Take(tail_); }
    std::unique_ptr<T> RemoveAt(std::uint32_t n) { return n < count_ ? Take(NodeAt(n)) : nullptr; }

    // Ascending by value (operator>, or the pairs' own order); ties keep no particular order.
    void Sort() {
        SelectionSort([](const T& best, const T& later) { return OrderedGreater(best, later); });
    }
    // By the pairs' order. Descending takes the later of equal pairs first; ascending keeps the
    // earlier one first.
    void Sort(bool descending) requires PairElement<T> {
        SelectionSort([descending](const T& best, const T& later) {
            return descending ? !best.IsGreaterThan(later) : best.IsGreaterThan(later);
        });
    }
    // By a comparison that answers true when its first argument goes before its second.
    template <class GoesBefore>
    void SortBy(GoesBefore goesBefore) {
        SelectionSort([&](const T& best, const T& later) { return !goesBefore(best, later); });
    }

    // Lists of pairs, searched by key through the index.
    template <class Key>
    std::uint32_t FindKey(const Key& key) const requires PairElement<T> {
        for (std::uint32_t i = 0; i < count_; ++i)
            if (GetAt(i)->first == key) return i;
        return kNotFound;
    }
    // As FindKey; when found, the pair's second goes to `value`, which is untouched otherwise.
    template <class Key, class Value>
    std::uint32_t LookupKey(const Key& key, Value& value) const requires PairElement<T> {
        const std::uint32_t position = FindKey(key);
        if (position != kNotFound) value = GetAt(position)->second;
        return position;
    }
    template <class Key, class Value>
    bool TryGetValue(const Key& key, Value& value) const requires PairElement<T> {
        return LookupKey(key, value) != kNotFound;
    }
    // Appends a copy of the pair unless its key is present already; true when it was appended.
    bool AddIfKeyAbsent(const T& pair) requires PairElement<T> {
        if (FindKey(pair.first) != kNotFound) return false;
        Emplace(pair);
        return true;
    }

    // Lists of strings: whether one at a position from first to last equals text, ignoring case.
    template <class Text>
    bool ContainsInRange(std::uint32_t first, std::uint32_t last, const Text& text) const {
        if (first > last) return false;
        std::uint32_t position = 0;
        for (const T& element : *this) {
            if (position > last) break;
            if (position >= first && element.EqualsNoCase(text)) return true;
            ++position;
        }
        return false;
    }

    // The same count and pairwise equal elements from head to tail.
    friend bool operator==(const MList& a, const MList& b) requires std::equality_comparable<T> {
        if (a.count_ != b.count_) return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (!(*i == *j)) return false;
        return true;
    }

    iterator begin() noexcept { return {head_, tail_}; }
    iterator end() noexcept { return {nullptr, tail_}; }
    const_iterator begin() const noexcept { return {head_, tail_}; }
    const_iterator end() const noexcept { return {nullptr, tail_}; }

private:
    struct IndexRelease {
        void operator()(T** slots) const noexcept { HeapFree(GetProcessHeap(), 0, slots); }
    };

    void DropIndex() noexcept { index_.reset(); }

    T* Link(std::unique_ptr<T> element, Node* prev, Node* next) {
        Node* node = new Node{prev, next, element.get()};
        (prev ? prev->next : head_) = node;
        (next ? next->prev : tail_) = node;
        ++count_;
        DropIndex();
        return element.release();
    }
    // Unlinks and frees the node; returns its element, which nobody owns then.
    T* Unlink(Node* node) noexcept {
        (node->prev ? node->prev->next : head_) = node->next;
        (node->next ? node->next->prev : tail_) = node->prev;
        T* element = node->element;
        delete node;
        --count_;
        DropIndex();
        return element;
    }
    std::unique_ptr<T> Take(Node* node) { return node ? std::unique_ptr<T>(Unlink(node)) : nullptr; }

    Node* NodeAt(std::uint32_t n) const noexcept {
        Node* node = head_;
        while (n--) node = node->next;
        return node;
    }

    template <class Matches>
    bool Search(Matches matches, std::uint32_t* position) const {
        std::uint32_t i = 0;
        for (const T& element : *this) {
            if (matches(element)) {
                if (position) *position = i;
                return true;
            }
            ++i;
        }
        return false;
    }

    // For each node from the head: the best of it and the later nodes comes to it, where a later
    // node replaces the best so far when takeLater(best, later) says so.
    template <class TakeLater>
    void SelectionSort(TakeLater takeLater) {
        for (Node* p = head_; p; p = p->next) {
            Node* best = p;
            for (Node* q = p->next; q; q = q->next)
                if (takeLater(*best->element, *q->element)) best = q;
            if (best != p) {
                std::swap(p->element, best->element);
                DropIndex();
            }
        }
    }

    std::uint32_t count_ = 0;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    mutable std::unique_ptr<T*[], IndexRelease> index_;
};

// Lists of numbers compare element by element.
inline bool UnsignedListEquals(const MList<unsigned long>& a, const MList<unsigned long>& b) {
    return a == b;
}
