#pragma once
// A list of pairs with unique keys, usually filled once and then only read.
//
// Keys are told apart exactly when they are added, so two string keys that differ only in letter
// case may both be present; lookups of string keys ignore case, and find the first of such keys.
// Keys of other types compare with ==.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "library/Exceptions.h"
#include "library/List.h"
#include "library/Lock.h"

template <class K, class V, class Section = MNoLock, class Guard = MNoLock>
class Dictionary : public MList<Pair<K, V>> {
    using Base = MList<Pair<K, V>>;

public:
    using Entry = Pair<K, V>;

    Dictionary() = default;
    // Adds the pairs in argument order, up to the first null one.
    template <std::convertible_to<std::unique_ptr<Entry>>... Rest>
    explicit Dictionary(std::unique_ptr<Entry> first, Rest... rest) {
        std::unique_ptr<Entry> entries[] = {std::move(first), std::unique_ptr<Entry>(std::move(rest))...};
        for (auto& entry : entries) {
            if (!entry) break;
            Add(std::move(entry));
        }
        this->BuildIndex();
    }
    Dictionary(std::initializer_list<Entry> entries) {
        for (const Entry& entry : entries) Add(std::make_unique<Entry>(entry));
        this->BuildIndex();
    }

    // Raises DictionaryException 2, adding nothing, when the key is present; a null pair is ignored.
    Dictionary& Add(std::unique_ptr<Entry> entry) {
        const Guard guard(section_);
        if (!entry) return *this;
        for (const Entry& present : *this)
            if (present.first == entry->first) throw DictionaryException(DictionaryException::KeyPresent);
        this->Append(std::move(entry));
        return *this;
    }

    // The value of the key; DictionaryException 1 when it is absent.
    V& Get(const K& key) { return this->GetAt(IndexOf(key))->second; }
    const V& Get(const K& key) const { return this->GetAt(IndexOf(key))->second; }

    // The position of the key; DictionaryException 1 when it is absent.
    std::uint32_t IndexOf(const K& key) const {
        const std::uint32_t position = Lookup(key);
        if (position == Base::kNotFound) throw DictionaryException(DictionaryException::KeyAbsent);
        return position;
    }
    bool ContainsKey(const K& key) const { return Lookup(key) != Base::kNotFound; }

private:
    static bool SameKey(const K& a, const K& b) {
        if constexpr (requires { a.EqualsNoCase(b); })
            return a.EqualsNoCase(b);
        else
            return a == b;
    }

    std::uint32_t Lookup(const K& key) const {
        const Guard guard(section_);
        const std::uint32_t count = this->GetCount();
        for (std::uint32_t i = 0; i < count; ++i)
            if (SameKey(this->GetAt(i)->first, key)) return i;
        return Base::kNotFound;
    }

    mutable Section section_;
};
