#pragma once
// Buffers whose content must not linger in memory after use: they zero what they hold or view
// before it is freed, dropped or left behind, with writes that the optimiser may not remove.
//
//   SecureMemory<MemoryPH<T>, T>      a heap buffer that zeroes every block before freeing it
//   SecureMemory<ShellMemory<T>, T>   a view that zeroes what it views when it ends, is cleared,
//                                     shortened or re-pointed; it may only view memory that may
//                                     be zeroed then
//   MSecureString<T>                  a string that zeroes every block it lets go of
//   MStringEx2Z<T>                    a list of zero-terminated strings closed by an empty one
//
// Whatever a wiping buffer hands to a plain buffer through Swap is that buffer's to keep or free.

#include "library/Atom.h"
#include "library/CheckedCount.h"
#include "library/Exceptions.h"
#include "library/String.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <utility>

// Zeroes count elements at data; a null pointer or a count of 0 is skipped.
template <class T>
void WipeElements(T* data, std::uint32_t count) noexcept {
    if (data != nullptr && count != 0) SecureZeroMemory(data, std::size_t{count} * sizeof(T));
}

// Zeroes the elements of a buffer from count to its end, before it is shortened to count.
template <class T>
void WipeBeyond(MAtom<T>& buffer, std::uint32_t count) noexcept {
    if (count < buffer.Count()) WipeElements(buffer.Data() + count, buffer.Count() - count);
}

// Appends src to target through combined, a fresh wiping buffer that takes target's elements, then
// src's, and is swapped with target; the old block goes with combined, which zeroes it as it ends.
template <class T, class Combined>
void AppendThrough(MAtom<T>& target, Combined&& combined, const MAtom<T>& src) {
    std::uint32_t pos = 0;
    combined.CopyIn(pos, true, target);
    combined.CopyIn(pos, true, src);
    Swap<T>(target, combined);
}

template <class B, class T>
class SecureMemory;

// Every block is zeroed before it is freed: by Clear, by any change of count, at destruction and,
// through the combined buffer that takes it, by Append.
template <class T>
class SecureMemory<MemoryPH<T>, T> : public MemoryPH<T> {
public:
    using MemoryPH<T>::MemoryPH;
    SecureMemory() = default;
    SecureMemory(const SecureMemory& other) : MemoryPH<T>(other) {}
    SecureMemory(SecureMemory&& other) noexcept : MemoryPH<T>(std::move(other)) {}
    SecureMemory& operator=(const SecureMemory& other) { return Assign(other); }
    SecureMemory& operator=(SecureMemory&& other) noexcept {
        this->ExchangeStorage(other);
        return *this;
    }
    ~SecureMemory() override { WipeAll(); }

    // Zeroes the block, then reallocates to 0 elements (1001 when there is no block).
    SecureMemory& Clear() override {
        if (this->data_ != nullptr) WipeAll();
        MemoryPH<T>::Clear();
        return *this;
    }

    // Zeroes the elements from count to the end and keeps the block; a count above the current
    // one raises 1002.
    void SetLength(std::uint32_t count) override {
        WipeBeyond(*this, count);
        MemoryPH<T>::SetLength(count);
    }

    // Zeroes the block, then copies src into it (into a new one when the count differs).
    // Assigning a buffer to itself keeps its content; a view of part of it becomes its content,
    // and the whole old block is zeroed as it goes.
    SecureMemory& Assign(const MAtom<T>& src) {
        if (&src == this || (src.Data() == this->data_ && src.Count() == this->count_)) return *this;
        if (this->Holds(src.Data())) {
            MemoryPH<T>::AssignFrom(src);
            return *this;
        }
        WipeAll();
        this->Reallocate(src.Count());
        this->CopyIn(src);
        return *this;
    }

    // This buffer's elements followed by src's, in a new block; the old one is zeroed and freed.
    SecureMemory& Append(const MAtom<T>& src) {
        AppendThrough(*this, SecureMemory(CheckedAdd(this->count_, src.Count())), src);
        return *this;
    }

protected:
    void BeforeFree() noexcept override { WipeAll(); }

private:
    void WipeAll() noexcept { WipeElements(this->data_, this->count_); }
};

// A view that zeroes the memory it views whenever it lets go of it. It cannot be copied: one view
// is responsible for the memory.
template <class T>
class SecureMemory<ShellMemory<T>, T> : public ShellMemory<T> {
public:
    using ShellMemory<T>::ShellMemory;
    SecureMemory() noexcept = default;
    SecureMemory(const SecureMemory&) = delete;
    SecureMemory& operator=(const SecureMemory&) = delete;
    ~SecureMemory() override { WipeAll(); }

    // Zeroes the viewed elements, then detaches.
    SecureMemory& Clear() override {
        WipeAll();
        ShellMemory<T>::Clear();
        return *this;
    }

    void SetLength(std::uint32_t count) override {
        WipeBeyond(*this, count);
        ShellMemory<T>::SetLength(count);
    }

    // Zeroes the viewed elements, then views the whole of src. PointAt re-points without zeroing.
    void Repoint(MAtom<T>& src) noexcept {
        WipeAll();
        this->PointAt(src);
    }

    // A view cannot grow: the combined content goes into a view without memory, so appending to or
    // from a non-empty view raises 1007. Two empty sides leave this view detached.
    SecureMemory& Append(const MAtom<T>& src) {
        AppendThrough(*this, SecureMemory(), src);
        return *this;
    }

private:
    void WipeAll() noexcept { WipeElements(this->data_, this->count_); }
};

// A string that zeroes each of its blocks before letting go of it: when the block is freed, when
// an operation swaps in a new one, when the string is shortened in place and at destruction.
template <StringChar T = wchar_t>
class MSecureString : public MStringEx<T> {
public:
    using MStringEx<T>::MStringEx;
    using MStringEx<T>::operator=;
    MSecureString() = default;
    MSecureString(const MSecureString& other) : MStringEx<T>(other) {}
    MSecureString(MSecureString&& other) noexcept : MStringEx<T>(std::move(other)) {}
    MSecureString& operator=(const MSecureString& other) {
        MStringEx<T>::operator=(other);
        return *this;
    }
    MSecureString& operator=(MSecureString&& other) noexcept {
        MStringEx<T>::operator=(std::move(other));
        return *this;
    }
    ~MSecureString() override { WipeAll(); }

    void SetLength(std::uint32_t count) override {
        WipeBeyond(*this, count);
        MStringEx<T>::SetLength(count);
    }

protected:
    void BeforeFree() noexcept override { WipeAll(); }
    // The block that this string hands to a string taking it away is zeroed first; the one it
    // receives is kept. Swap exchanges contents as for any buffer.
    void GiveBlockTo(MStringEx<T>& other) noexcept override {
        WipeAll();
        MStringEx<T>::GiveBlockTo(other);
    }

private:
    void WipeAll() noexcept { WipeElements(this->data_, this->count_); }
};

// A list of zero-terminated strings closed by an empty one, so it ends in two zeros, which its
// element count includes. The empty list is the two zeros alone.
template <StringChar T = wchar_t>
class MStringEx2Z : public MStringEx<T> {
public:
    MStringEx2Z() : MStringEx<T>(std::uint32_t{1}) {}
    // The string's elements, terminator included, followed by a second zero. A string of no
    // elements at all (loaded from an empty file) gives the empty list.
    explicit MStringEx2Z(const MStringEx<T>& string)
        : MStringEx<T>(std::max(string.Count(), std::uint32_t{1})) {
        std::copy(string.begin(), string.end(), this->begin());
        this->data_[this->count_ - 2] = 0;
        this->data_[this->count_ - 1] = 0;
    }

    [[nodiscard]] bool IsEmpty() const override { return this->count_ == 2; }

    // Leaves the empty list, not a single zero, which would not close a list.
    MStringEx2Z& Clear() override {
        if (IsEmpty()) return *this;
        *this = MStringEx2Z();
        return *this;
    }
};
