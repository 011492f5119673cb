#include <doctest/doctest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "library/List.h"
#include "library/String.h"
#include "library/ThreadSafeList.h"

namespace {

std::vector<int> Contents(const MList<int>& list) {
    return {list.begin(), list.end()};
}

std::vector<int> Backwards(const MList<int>& list) {
    std::vector<int> values;
    for (auto i = list.end(); i != list.begin();) values.push_back(*--i);
    return values;
}

MList<int> ListOf(std::initializer_list<int> values) {
    MList<int> list;
    for (int value : values) list.Emplace(value);
    return list;
}

// Notes in a shared log when it is destroyed, with the count its list had then.
struct Logged {
    Logged(int id_, std::vector<std::pair<int, std::uint32_t>>& log_, const MList<Logged>& list_)
        : id(id_), log(log_), list(list_) {}
    virtual ~Logged() { log.emplace_back(id, list.GetCount()); }
    int id;
    std::vector<std::pair<int, std::uint32_t>>& log;
    const MList<Logged>& list;
};

DWORD WINAPI CountOf(void* list) {
    return static_cast<MListThreadSafe<int>*>(list)->GetCount();
}

struct FakeWindow {
    HWND GetSafeHwnd() const { return handle; }
    HWND handle;
};

enum Criterion : unsigned long { ByName = 1, BySwitch = 2, ByFader = 3 };
using Order = Pair<int const, Pair<Criterion const, bool>>;

std::unique_ptr<Order> Position(int position, Criterion criterion) {
    auto order = std::make_unique<Order>(position, Pair<Criterion const, bool>(criterion, true));
    order->compareMode = 0;
    return order;
}

std::vector<Criterion> Criteria(const MList<Order>& orders) {
    std::vector<Criterion> criteria;
    for (const Order& order : orders) criteria.push_back(order.second.first);
    return criteria;
}

} // namespace

TEST_CASE("a null element is refused and changes nothing") {
    MList<int> list = ListOf({1, 2});
    CHECK(list.GetAt(1) != nullptr);
    CHECK(list.Append(nullptr) == nullptr);
    CHECK(list.AddHead(nullptr) == nullptr);
    CHECK_FALSE(list.InsertAt(nullptr, 1));
    CHECK(list.GetCount() == 2);
    CHECK(*list.GetAt(1) == 2);
}

TEST_CASE("removing from an empty list gives nothing") {
    MList<int> list;
    CHECK(list.RemoveHead() == nullptr);
    CHECK(list.RemoveTail() == nullptr);
    CHECK(list.RemoveAt(0) == nullptr);
    CHECK(list.GetTail() == nullptr);
    CHECK(list.GetAt(0) == nullptr);
}

TEST_CASE("removing by position hands the element out and keeps the chain whole") {
    MList<int> list = ListOf({1, 2, 3});
    CHECK(list.RemoveAt(3) == nullptr);
    CHECK(list.RemoveAt(4) == nullptr);
    CHECK(Contents(list) == std::vector{1, 2, 3});
    SUBCASE("the last position") {
        CHECK(*list.RemoveAt(2) == 3);
        CHECK(*list.GetTail() == 2);
    }
    SUBCASE("a middle position joins its neighbours") {
        CHECK(*list.RemoveAt(1) == 2);
        CHECK(Contents(list) == std::vector{1, 3});
        CHECK(Backwards(list) == std::vector{3, 1});
    }
    SUBCASE("head and tail") {
        CHECK(*list.RemoveHead() == 1);
        CHECK(*list.RemoveTail() == 3);
        CHECK(Contents(list) == std::vector{2});
        CHECK(*list.RemoveAt(0) == 2);
        CHECK(list.IsEmpty());
        CHECK(list.GetTail() == nullptr);
    }
}

TEST_CASE("inserting by position") {
    MList<int> list;
    CHECK(list.InsertAt(std::make_unique<int>(5), 0));
    CHECK(Contents(list) == std::vector{5});
    list = ListOf({1, 2, 3});
    CHECK(list.InsertAt(std::make_unique<int>(7), 7));
    CHECK(list.InsertAt(std::make_unique<int>(0), 0));
    CHECK(list.InsertAt(std::make_unique<int>(9), 2));
    CHECK(Contents(list) == std::vector{0, 1, 9, 2, 3, 7});
    CHECK(Backwards(list) == std::vector{7, 3, 2, 9, 1, 0});
}

TEST_CASE("positional reads follow every change") {
    MList<int> list = ListOf({1, 2});
    CHECK(*list.GetAt(1) == 2);
    list.Emplace(3);
    CHECK(*list.GetAt(2) == 3);
    list.AddHead(std::make_unique<int>(0));
    CHECK(*list.GetAt(0) == 0);
    CHECK(*list.GetAt(3) == 3);
    list.RemoveAt(1);
    CHECK(*list.GetAt(1) == 2);
}

TEST_CASE("emptying a list deletes its elements last first, each after its node is gone") {
    std::vector<std::pair<int, std::uint32_t>> log;
    MList<Logged> list;
    for (int id = 1; id <= 3; ++id) list.Append(std::make_unique<Logged>(id, log, list));
    std::unique_ptr<Logged> kept = list.RemoveHead();
    list.RemoveAll();
    CHECK(log == std::vector<std::pair<int, std::uint32_t>>{{3, 1}, {2, 0}});
    CHECK(list.IsEmpty());
    CHECK(list.begin() == list.end());
    CHECK(list.GetAt(0) == nullptr);
    list.Append(std::move(kept));
    CHECK(list.GetAt(0)->id == 1);
}

TEST_CASE("detaching lets go of the elements without deleting them") {
    std::vector<std::pair<int, std::uint32_t>> log;
    MList<Logged> owner, working;
    Logged* element = owner.Append(std::make_unique<Logged>(1, log, owner));
    working.Append(std::unique_ptr<Logged>(element));
    working.DetachAll();
    CHECK(working.IsEmpty());
    CHECK(log.empty());
}

TEST_CASE("the variadic constructor appends up to the first null element") {
    MList<int> list(std::make_unique<int>(1), std::make_unique<int>(2), std::unique_ptr<int>(),
                    std::make_unique<int>(4));
    CHECK(Contents(list) == std::vector{1, 2});
}

TEST_CASE("a copy is deep") {
    MList<std::string> original;
    original.Emplace("one");
    original.Emplace("two");
    original.BuildIndex();
    MList<std::string> copy(original);
    *copy.GetAt(0) = "changed";
    CHECK(*original.GetAt(0) == "one");
    CHECK(*copy.GetAt(1) == "two");
    CHECK(copy.GetCount() == 2);
}

namespace {

// A window that holds its child windows in a list, before their class is complete.
struct Child;
struct Uncopyable {
    Uncopyable() = default;
    Uncopyable(const Uncopyable&) = delete;
};
struct Parent : Uncopyable {
    MList<Child> children;
};
static_assert(!std::is_copy_constructible_v<Parent>);
struct Child {
    int id = 0;
};

} // namespace

TEST_CASE("a class holds a list of a type it has only declared") {
    Parent parent;
    parent.children.Emplace()->id = 7;
    CHECK(parent.children.GetAt(0)->id == 7);
}

TEST_CASE("values are found by equality, windows by their handle") {
    MList<int> numbers = ListOf({4, 5, 5});
    std::uint32_t position = 99;
    CHECK(numbers.Find(5, &position));
    CHECK(position == 1);
    CHECK_FALSE(numbers.Find(6, &position));
    CHECK(position == 1);

    MList<FakeWindow> windows;
    windows.Emplace(FakeWindow{reinterpret_cast<HWND>(8)});
    windows.Emplace(FakeWindow{reinterpret_cast<HWND>(16)});
    CHECK(windows.FindSameWindow(FakeWindow{reinterpret_cast<HWND>(16)}, &position));
    CHECK(position == 1);
    CHECK_FALSE(windows.FindSameWindow(FakeWindow{nullptr}));
}

TEST_CASE("lists of numbers compare element by element") {
    MList<unsigned long> a, b;
    for (unsigned long value : {1ul, 2ul}) a.Emplace(value);
    CHECK_FALSE(UnsignedListEquals(a, b));
    b.Emplace(1ul);
    b.Emplace(3ul);
    CHECK_FALSE(UnsignedListEquals(a, b));
    *b.GetTail() = 2;
    CHECK(UnsignedListEquals(a, b));
}

TEST_CASE("sorting pairs by position: ties go to the later pair descending, the earlier ascending") {
    MList<Order> orders(Position(2, ByName), Position(1, BySwitch), Position(2, ByFader));
    orders.Sort(false);
    CHECK(Criteria(orders) == std::vector{BySwitch, ByName, ByFader});
    orders.Sort(true);
    CHECK(Criteria(orders) == std::vector{ByFader, ByName, BySwitch});
}

TEST_CASE("a pair orders by the member its compare mode names") {
    Pair<int, int> a(1, 9), b(2, 3);
    CHECK(a.compareMode == 2);
    CHECK(a.IsGreaterThan(b));
    a.compareMode = 0;
    CHECK_FALSE(a.IsGreaterThan(b));
    const Pair<int, int> copy(a);
    CHECK(copy.compareMode == 0);
}

TEST_CASE("numbers sort ascending, and SortBy follows its comparison") {
    MList<__int64> numbers;
    for (__int64 value : {5LL, -0x100000000LL, 7LL, 0x100000000LL, -1LL}) numbers.Emplace(value);
    numbers.Sort();
    CHECK(std::vector<__int64>(numbers.begin(), numbers.end()) ==
          std::vector<__int64>{-0x100000000LL, -1, 5, 7, 0x100000000LL});
    CHECK(*numbers.GetAt(0) == -0x100000000LL);

    MList<int> list = ListOf({3, 1, 2});
    list.SortBy([](int a, int b) { return a > b; });
    CHECK(Contents(list) == std::vector{3, 2, 1});
}

TEST_CASE("lists of pairs are searched by key") {
    MList<Pair<HWND, int>> rows;
    const HWND first = reinterpret_cast<HWND>(0x10), second = reinterpret_cast<HWND>(0x20);
    rows.Emplace(first, 1);
    rows.Emplace(second, 2);
    int value = -7;
    CHECK(rows.LookupKey(reinterpret_cast<HWND>(0x30), value) == MList<Pair<HWND, int>>::kNotFound);
    CHECK(value == -7);
    CHECK(rows.LookupKey(second, value) == 1);
    CHECK(value == 2);
    CHECK(rows.TryGetValue(first, value));
    CHECK(value == 1);

    CHECK(rows.AddIfKeyAbsent({reinterpret_cast<HWND>(0x30), 3}));
    CHECK_FALSE(rows.AddIfKeyAbsent({reinterpret_cast<HWND>(0x30), 4}));
    CHECK(rows.GetCount() == 3);
    CHECK(rows.GetTail()->second == 3);
}

TEST_CASE("a thread-safe list removes by value and holds callers off while it is locked") {
    MListThreadSafe<int> list;
    list.Emplace(10);
    list.Emplace(20);
    CHECK(*list.Remove(10) == 10);
    CHECK(list.Remove(10) == nullptr);
    CHECK(list.GetCount() == 1);
    CHECK(*list.GetAt(0) == 20);

    MHandle reader;
    {
        const MLock lock = list.Lock();
        reader = MHandle(CreateThread(nullptr, 0, CountOf, &list, 0, nullptr));
        CHECK(WaitForSingleObject(reader.Get(), 100) == WAIT_TIMEOUT);
    }
    CHECK(WaitForSingleObject(reader.Get(), INFINITE) == WAIT_OBJECT_0);
    DWORD seen = 0;
    GetExitCodeThread(reader.Get(), &seen);
    CHECK(seen == 1);
}

TEST_CASE("lists of strings answer range queries without regard to case") {
    MList<MStringEx<wchar_t>> words;
    for (const wchar_t* word : {L"Alpha", L"beta", L"Gamma"}) words.Emplace(word);
    const CStringEx<wchar_t> text(L"GAMMA");
    CHECK(words.ContainsInRange(0, 0xFFFFFFFF, text));
    CHECK(words.ContainsInRange(2, 2, text));
    CHECK_FALSE(words.ContainsInRange(0, 1, text));
    CHECK_FALSE(words.ContainsInRange(3, 1, MStringEx<wchar_t>(L"alpha")));
    CHECK_FALSE(words.ContainsInRange(0, 5, MStringEx<wchar_t>(L"Gamm")));
}

TEST_CASE("string pairs copy deeply, and a copied list of them keeps keys, values and compare modes") {
    using Switch = Pair<int, MStringEx<wchar_t>>;
    MList<Switch> switches;
    switches.Emplace(1, L"first");
    switches.Emplace(2, L"second")->compareMode = 0;
    CHECK(switches.AddIfKeyAbsent(Switch(3, L"third")));
    CHECK_FALSE(switches.AddIfKeyAbsent(Switch(1, L"again")));

    MList<Switch> copy(switches);
    copy.GetAt(0)->second = L"changed";
    CHECK(switches.GetAt(0)->second == L"first");
    CHECK(copy.GetAt(1)->compareMode == 0);

    MStringEx<wchar_t> value(L"untouched");
    value.SetRadix(16);
    CHECK_FALSE(copy.TryGetValue(4, value));
    CHECK(value == L"untouched");
    CHECK(copy.TryGetValue(2, value));
    CHECK(value == L"second");
    CHECK(value.Radix() == 10);

    const Pair<MStringEx<wchar_t>, MStringEx<wchar_t>> release(L"4.1", L"Notes");
    const Pair<MStringEx<wchar_t>, MStringEx<wchar_t>> keyOnly(L"ProductName");
    CHECK(release.First() == L"4.1");
    CHECK(release.Second() == L"Notes");
    CHECK(keyOnly.second.IsEmpty());
    CHECK(keyOnly.compareMode == 2);
}
