#pragma once
// Arrays of plain records on the process heap: the structures handed to the mixer functions, the
// spin control's acceleration table, version-information blocks, registry values read as bytes.
// Unlike the buffer family these count BYTES (the element count is derived from the byte size),
// take their heap flags as a template argument and report a failure by a false result or a
// cleared array rather than by the library's exceptions. The one exception of their own is
// MUnitException 108 for a byte size beyond 32 bits: the array is then left as it was, never
// given a smaller block.
//
// Every block is exactly as large as its content. Every resize releases the block and allocates
// a new one, so content survives only an Assign of equal size and AppendRepeated.
#include <windows.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "library/CheckedCount.h"
#include "library/StructPersistence.h"

template <class T, DWORD Flags>
class MMemoryPH;

// The interface of both kinds: MMemoryPH owns a heap block, MPointerMemory owns one object.
template <class T>
class MMemory {
public:
    // A number of elements of T. Its own type keeps element counts apart from byte sizes.
    struct MemUnits {
        constexpr MemUnits() noexcept = default;
        explicit constexpr MemUnits(std::uint32_t count_) noexcept : count(count_) {}
        friend constexpr bool operator==(MemUnits, MemUnits) noexcept = default;

        std::uint32_t count = 0;
    };

    MMemory(const MMemory&) = delete;
    MMemory& operator=(const MMemory&) = delete;
    virtual ~MMemory() = default;

    // Copies other's bytes. An equal byte size keeps the block; any other replaces it.
    virtual MMemory& Assign(const MMemory& other) = 0;
    virtual bool IsEmpty() const noexcept { return size_ == 0; }
    // The same byte size and identical bytes; two empty arrays are equal.
    bool Equals(const MMemory& other) const noexcept {
        if (size_ != other.size_) return false;
        return size_ == 0 || std::memcmp(data_, other.data_, size_) == 0;
    }
    bool NotEquals(const MMemory& other) const noexcept { return !Equals(other); }
    friend bool operator==(const MMemory& a, const MMemory& b) noexcept { return a.Equals(b); }

    // A new array of the same kind with a copy of the content; null when it cannot be made.
    virtual std::unique_ptr<MMemory> Clone() const = 0;
    MMemory& Reset() {
        Reallocate(0);
        return *this;
    }
    virtual bool OwnsMemory() const noexcept = 0;
    // A new block of count elements; the content is discarded even when the count is unchanged.
    virtual T* Resize(const MemUnits& count) = 0;
    // A new block of a byte size that need not be a multiple of the element size.
    virtual T* Reallocate(std::uint32_t bytes) = 0;
    // A new block holding count elements copied from source.
    virtual T* CopyFrom(const T* source, const MemUnits& count) = 0;
    // Releases the block and leaves an empty one.
    virtual MMemory& Clear() = 0;

    // Appends `times` copies of other's bytes; other may be this array itself. Left unchanged
    // when no copy of the old content can be made (always so for an object holder).
    MMemory& AppendRepeated(const MMemory& other, std::uint32_t times) {
        const std::uint32_t unit = other.size_;
        const std::uint32_t total = CheckDwordFit(std::uint64_t{size_} + std::uint64_t{unit} * times);
        const std::unique_ptr<MMemory> old = Clone();
        if (!old) return *this;
        const auto* repeated = static_cast<const std::byte*>(
            static_cast<const void*>(&other == this ? old->data_ : other.data_));
        auto* target = static_cast<std::byte*>(static_cast<void*>(Reallocate(total)));
        if (!target) return *this;
        if (old->size_) std::memcpy(target, old->data_, old->size_);
        if (unit)
            for (std::uint32_t i = 0; i < times; ++i)
                std::memcpy(target + old->size_ + i * unit, repeated, unit);
        return *this;
    }

    // Changes only the byte size, not the block: the caller stays within the block's bytes.
    MMemory& SetUnits(MemUnits count) {
        size_ = CheckDwordFit(UnitsToBytes<T>(count.count));
        return *this;
    }
    MMemory& ShrinkUnits(MemUnits count) {
        const std::uint64_t bytes = UnitsToBytes<T>(count.count);
        assert(bytes <= size_);
        size_ = bytes < size_ ? size_ - static_cast<std::uint32_t>(bytes) : 0;
        return *this;
    }

    // ---- files and module resources: the raw bytes, nothing else. A write reports failure by
    // false; a load fills the array completely or leaves it cleared.

    bool AppendFile(const wchar_t* path) const noexcept {
        return StructPersistence::AppendFile(data_, size_, path);
    }
    bool AppendToHandle(HANDLE file) const noexcept {
        return StructPersistence::AppendToHandle(data_, size_, file);
    }
    // Creates or truncates the file.
    bool SaveFile(const wchar_t* path, DWORD flagsAndAttributes) const noexcept {
        return StructPersistence::SaveFile(data_, size_, path, flagsAndAttributes);
    }
    // The whole file from its start, whatever the handle's position; the handle stays open with
    // its pointer after the bytes read. Cleared for an invalid handle, a file of 4 GiB or more and
    // one whose size is not a whole number of records.
    MMemory& ReadFromHandle(HANDLE file) {
        if (!OwnsMemory()) return *this;
        std::uint32_t bytes = 0;
        if (StructPersistence::WholeFileSize(file, bytes) && bytes % sizeof(T) == 0 && Reallocate(bytes) &&
            StructPersistence::ReadWholeFile(file, data_, bytes))
            return *this;
        return Clear();
    }
    // Exactly the resource's records; cleared when it is missing or not a whole number of them.
    // A null module is the one the library reads its resources from: the program's own, unless set.
    MMemory& LoadResource(HMODULE module, LPCWSTR type, WORD id) {
        const auto [bytes, byteSize] = StructPersistence::FindResourceBytes(module, type, id);
        if (!bytes || byteSize % sizeof(T) != 0) return Clear();
        CopyFrom(static_cast<const T*>(bytes), MemUnits(static_cast<std::uint32_t>(byteSize / sizeof(T))));
        return *this;
    }
    // The same from a module file, opened as data so that none of its code runs; a null path is
    // the null module above. Cleared when the file cannot be opened.
    MMemory& LoadResourceFromFile(const wchar_t* path, LPCWSTR type, WORD id) {
        if (!path) return LoadResource(nullptr, type, id);
        const ModuleHolder module = StructPersistence::OpenModuleAsData(path);
        if (!module) return Clear();
        return LoadResource(module.Get(), type, id);
    }
    // Writes the records as a resource into the module file; nothing is written on failure.
    bool UpdateModuleResource(const wchar_t* path, LPCWSTR type, WORD id, WORD primaryLanguage,
                              WORD subLanguage, BOOL deleteExisting) const noexcept {
        return StructPersistence::UpdateModuleResource(data_, size_, path, type, id, primaryLanguage,
                                                       subLanguage, deleteExisting);
    }

    // ---- check values

    // The buffer family's fingerprint of the same bytes; 0 for an empty array.
    double Fingerprint() const { return StructPersistence::Fingerprint(data_, size_); }
    // One check value per block of blockLength records, the last block possibly shorter. A block
    // length of 0 gives no values.
    const MMemory& ComputeBlockChecks(MMemory<double>& out, const MemUnits& blockLength) const {
        const std::uint32_t block = CheckDwordFit(UnitsToBytes<T>(blockLength.count));
        const std::uint32_t blocks = block == 0 ? 0 : size_ / block + (size_ % block != 0);
        if (!out.Resize(typename MMemory<double>::MemUnits(blocks)) && blocks) return *this;
        const auto* bytes = static_cast<const std::byte*>(static_cast<const void*>(data_));
        for (std::uint32_t j = 0; j < blocks; ++j) {
            const std::uint32_t start = j * block;
            out[j] = StructPersistence::CheckValue(bytes + start, std::min(block, size_ - start));
        }
        return *this;
    }
    // Whether the block check values, recomputed, are exactly those expected.
    bool VerifyBlockChecks(const MMemory<double>& expected, const MemUnits& blockLength) const;
    // Puts an 8-byte check value at record start + offset, over the records from start to start +
    // length and the value's own place. Ranges outside the content change nothing.
    virtual void InsertCheckValue(const MemUnits& start, const MemUnits& length, const MemUnits& offset) = 0;
    // Takes the value out again when the covered bytes are what they were at the insertion, and
    // answers whether they were; otherwise the placeholder is left in its place.
    bool VerifyAndRemoveCheckValue(const MemUnits& start, const MemUnits& length, const MemUnits& offset) {
        const CheckPlace place = PlaceOfCheck(start, length, offset, size_);
        if (!place.valid || size_ < sizeof(double)) return false;
        auto* bytes = static_cast<std::byte*>(static_cast<void*>(data_));
        double value = 0;
        std::memcpy(&value, bytes + place.value, sizeof value);
        std::memcpy(bytes + place.value, &StructPersistence::kCheckPlaceholder, sizeof value);
        if (StructPersistence::WithoutCheckTerms(value, bytes + place.first, place.covered) != 0.0)
            return false;
        std::memmove(bytes + place.value, bytes + place.value + sizeof value,
                     size_ - place.value - sizeof value);
        size_ -= sizeof value;
        return true;
    }

    MemUnits GetUnits() const noexcept { return MemUnits(static_cast<std::uint32_t>(size_ / sizeof(T))); }
    // The block and its byte size, as the system calls that fill the array want them.
    T* Data() noexcept { return data_; }
    const T* Data() const noexcept { return data_; }
    std::uint32_t ByteSize() const noexcept { return size_; }
    HANDLE Heap() const noexcept { return heap_; }

    T& operator[](std::uint32_t index) noexcept {
        assert(index < GetUnits().count);
        return data_[index];
    }
    const T& operator[](std::uint32_t index) const noexcept {
        assert(index < GetUnits().count);
        return data_[index];
    }
    T* begin() noexcept { return data_; }
    T* end() noexcept { return data_ + GetUnits().count; }
    const T* begin() const noexcept { return data_; }
    const T* end() const noexcept { return data_ + GetUnits().count; }

protected:
    MMemory() noexcept = default;

    // Where a check value goes in content of `bytes` bytes that holds it: its byte offset and the
    // range it covers. Not valid when any of it lies outside.
    struct CheckPlace {
        bool valid = false;
        std::uint32_t value = 0;
        std::uint32_t first = 0;
        std::uint32_t covered = 0;
    };
    static CheckPlace PlaceOfCheck(const MemUnits& start, const MemUnits& length, const MemUnits& offset,
                                   std::uint64_t bytes) noexcept {
        const std::uint64_t value = UnitsToBytes<T>(start.count) + UnitsToBytes<T>(offset.count);
        const std::uint64_t first = UnitsToBytes<T>(start.count);
        const std::uint64_t end = first + UnitsToBytes<T>(length.count) + sizeof(double);
        if (value + sizeof(double) > bytes || end > bytes) return {};
        return {true, static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(first),
                static_cast<std::uint32_t>(end - first)};
    }

    T* data_ = nullptr;
    std::uint32_t size_ = 0; // bytes
    HANDLE heap_ = nullptr;
};

// An array of records on the process heap. Flags is the set of heap flags of every allocation:
// with HEAP_ZERO_MEMORY a new block is zero-filled; with HEAP_GENERATE_EXCEPTIONS a failed
// allocation raises std::bad_alloc, without it the array is left without a block (null data,
// size 0), which every operation accepts.
template <class T, DWORD Flags>
class MMemoryPH final : public MMemory<T> {
    static_assert(std::is_trivially_copyable_v<T>, "the records are copied as bytes");
    static_assert((Flags & ~DWORD{HEAP_GENERATE_EXCEPTIONS | HEAP_ZERO_MEMORY}) == 0);
    using Base = MMemory<T>;
    using Base::data_;
    using Base::heap_;
    using Base::size_;

public:
    using MemUnits = typename Base::MemUnits;

    explicit MMemoryPH(const MemUnits& count = MemUnits{}) {
        heap_ = GetProcessHeap();
        Allocate(UnitsToBytes<T>(count.count));
    }
    MMemoryPH(const MMemoryPH& other) : MMemoryPH() { Assign(other); }
    MMemoryPH(MMemoryPH&& other) noexcept {
        heap_ = GetProcessHeap();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    MMemoryPH& operator=(const MMemoryPH& other) {
        Assign(other);
        return *this;
    }
    MMemoryPH& operator=(MMemoryPH&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        return *this;
    }
    ~MMemoryPH() override {
        if (data_) HeapFree(heap_, 0, data_);
    }

    // Arrays made dynamically, as Clone makes them, live on the process heap too.
    static void* operator new(std::size_t bytes) {
        if (void* memory = operator new(bytes, std::nothrow)) return memory;
        throw std::bad_alloc();
    }
    static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
        return HeapAlloc(GetProcessHeap(), Flags & HEAP_ZERO_MEMORY, bytes);
    }
    static void operator delete(void* memory) noexcept { HeapFree(GetProcessHeap(), 0, memory); }

    Base& Assign(const Base& other) override {
        if (other.ByteSize() != size_ && !Allocate(other.ByteSize())) return *this;
        if (size_) std::memmove(data_, other.Data(), size_);
        return *this;
    }
    std::unique_ptr<Base> Clone() const override {
        std::unique_ptr<MMemoryPH> copy(Flags & HEAP_GENERATE_EXCEPTIONS ? new MMemoryPH
                                                                         : new (std::nothrow) MMemoryPH);
        if (!copy || !copy->Allocate(size_)) return nullptr;
        if (size_) std::memcpy(copy->data_, data_, size_);
        return copy;
    }
    bool OwnsMemory() const noexcept override { return true; }
    T* Resize(const MemUnits& count) override { return Allocate(UnitsToBytes<T>(count.count)); }
    T* Reallocate(std::uint32_t bytes) override { return Allocate(bytes); }
    T* CopyFrom(const T* source, const MemUnits& count) override {
        // The source may lie in the old block, so that block goes only after the copy.
        const std::uint32_t bytes = CheckDwordFit(UnitsToBytes<T>(count.count));
        T* const fresh = NewBlock(bytes);
        if (fresh && bytes) std::memcpy(fresh, source, bytes);
        if (data_) HeapFree(heap_, 0, data_);
        data_ = fresh;
        size_ = fresh ? bytes : 0;
        return data_;
    }
    Base& Clear() override {
        Allocate(0);
        return *this;
    }
    void InsertCheckValue(const MemUnits& start, const MemUnits& length, const MemUnits& offset) override {
        constexpr std::uint32_t kValueBytes = sizeof(double);
        const std::uint32_t grown = CheckDwordFit(std::uint64_t{size_} + kValueBytes);
        const typename Base::CheckPlace place = Base::PlaceOfCheck(start, length, offset, grown);
        if (!place.valid) return;
        auto* const block = static_cast<std::byte*>(static_cast<void*>(NewBlock(grown)));
        if (!block) return;
        if (size_) {
            const auto* const old = static_cast<const std::byte*>(static_cast<const void*>(data_));
            std::memcpy(block, old, place.value);
            std::memcpy(block + place.value + kValueBytes, old + place.value, size_ - place.value);
        }
        std::memcpy(block + place.value, &StructPersistence::kCheckPlaceholder, kValueBytes);
        const double check = StructPersistence::CheckValue(block + place.first, place.covered);
        std::memcpy(block + place.value, &check, kValueBytes);
        if (data_) HeapFree(heap_, 0, data_);
        data_ = static_cast<T*>(static_cast<void*>(block));
        size_ = grown;
    }

private:
    // A block of `bytes` bytes, or null when the heap has none and Flags do not ask for an exception.
    T* NewBlock(std::uint32_t bytes) const {
        auto* block = static_cast<T*>(HeapAlloc(heap_, Flags & HEAP_ZERO_MEMORY, bytes));
        if constexpr ((Flags & HEAP_GENERATE_EXCEPTIONS) != 0) {
            if (!block) throw std::bad_alloc();
        }
        return block;
    }

    // Replaces the block by a new one of `bytes` bytes and returns it. A size beyond 32 bits
    // raises 108 before anything changes.
    T* Allocate(std::uint64_t bytes) {
        const std::uint32_t size = CheckDwordFit(bytes);
        if (data_) HeapFree(heap_, 0, std::exchange(data_, nullptr));
        size_ = 0;
        data_ = NewBlock(size);
        if (data_) size_ = size;
        return data_;
    }
};

template <class T>
bool MMemory<T>::VerifyBlockChecks(const MMemory<double>& expected, const MemUnits& blockLength) const {
    MMemoryPH<double, HEAP_GENERATE_EXCEPTIONS> actual;
    ComputeBlockChecks(actual, blockLength);
    return actual.Equals(expected);
}

// Owns at most one object of a class with a virtual destructor (the bitmap or the font wrapper of
// a memory device context). Only construction, giving it a new object, IsEmpty, Clear and
// destruction mean anything here; the array operations leave the holder as it is.
template <class T>
class MPointerMemory final : public MMemory<T> {
    static_assert(std::has_virtual_destructor_v<T>);
    using Base = MMemory<T>;
    using Base::data_;
    using Base::size_;

public:
    using MemUnits = typename Base::MemUnits;

    MPointerMemory() noexcept = default;
    explicit MPointerMemory(std::unique_ptr<T> object) noexcept { Hold(std::move(object)); }
    MPointerMemory(MPointerMemory&& other) noexcept { Hold(other.Release()); }
    MPointerMemory& operator=(MPointerMemory&& other) noexcept {
        if (this != &other) Hold(other.Release());
        return *this;
    }
    // Destroys the object held so far, if any, and holds the new one.
    MPointerMemory& operator=(std::unique_ptr<T> object) noexcept {
        Hold(std::move(object));
        return *this;
    }
    ~MPointerMemory() override { Clear(); }

    Base& Assign(const Base&) override { return *this; }
    bool IsEmpty() const noexcept override { return !data_ || size_ == 0; }
    std::unique_ptr<Base> Clone() const override { return nullptr; }
    bool OwnsMemory() const noexcept override { return false; }
    T* Resize(const MemUnits&) override { return data_; }
    T* Reallocate(std::uint32_t) override { return data_; }
    T* CopyFrom(const T*, const MemUnits&) override { return data_; }
    Base& Clear() override {
        delete std::exchange(data_, nullptr);
        size_ = 0;
        return *this;
    }
    void InsertCheckValue(const MemUnits&, const MemUnits&, const MemUnits&) override {}

    T* Get() const noexcept { return data_; }
    T* operator->() const noexcept { return data_; }
    T& operator*() const noexcept { return *data_; }
    // Hands the object out; the holder is empty afterwards.
    std::unique_ptr<T> Release() noexcept {
        size_ = 0;
        return std::unique_ptr<T>(std::exchange(data_, nullptr));
    }

private:
    void Hold(std::unique_ptr<T> object) noexcept {
        Clear();
        data_ = object.release();
        size_ = data_ ? sizeof(T*) : 0;
    }
};
