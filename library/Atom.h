#pragma once
// The buffer family: a typed pointer and an element count, with the storage left to the class.
//
//   MemoryPH<T>     owns exactly one block on the process heap, of exactly count elements
//   ShellMemory<T>  a view of memory that somebody else owns and that must outlive it
//   HandleMemory<T> owns a movable global block (bytes) and an IStream over it
//
// Counts and positions are elements, never bytes. There is no spare capacity: every change of
// count frees the block and allocates a new one without keeping the content; whoever must grow
// with content builds a new buffer and Swaps it in. Failures raise MAtomException or
// MUnitException (library/Exceptions.h) before anything is copied or moved.

#include "library/CheckedCount.h"
#include "library/Exceptions.h"
#include "library/Handle.h"
#include "library/Persistence.h"

#include <windows.h>

#include <objidl.h>

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// The value of GetStorageKind. Swap exchanges only buffers of one kind.
enum class StorageKind : std::uint32_t { Heap = 0, GlobalMemory = 1, View = 2 };

// Every buffer seen as bytes, whatever its element type: what the file and resource transfers
// work on, so that they are written once.
class MAtomBase {
public:
    virtual ~MAtomBase() = default;

    [[nodiscard]] virtual StorageKind GetStorageKind() const noexcept = 0;
    [[nodiscard]] bool OwnsMemory() const noexcept { return GetStorageKind() != StorageKind::View; }
    [[nodiscard]] virtual bool IsEmpty() const = 0;

    virtual MAtomBase& Clear() = 0;
    // Discarding resize: the content survives only when the count is unchanged.
    virtual void Resize(std::uint32_t count) = 0;
    // Shortens the count in place; nothing is reallocated. A count above the current one raises 1002.
    virtual void SetLength(std::uint32_t count) = 0;

    [[nodiscard]] virtual void* RawData() noexcept = 0;
    [[nodiscard]] virtual const void* RawData() const noexcept = 0;
    [[nodiscard]] virtual std::uint32_t Count() const noexcept = 0;
    [[nodiscard]] virtual std::uint32_t ElementSize() const noexcept = 0;
    [[nodiscard]] std::uint64_t ByteSize() const noexcept { return std::uint64_t{Count()} * ElementSize(); }

protected:
    MAtomBase() = default;
    MAtomBase(const MAtomBase&) = default;
    MAtomBase& operator=(const MAtomBase&) = default;
};

template <class T>
class MAtom;

template <class T>
void Swap(MAtom<T>& a, MAtom<T>& b);

template <class T>
class MAtom : public MAtomBase {
    static_assert(std::is_trivially_copyable_v<T>, "buffers hold plain values, moved as bytes");

public:
    using value_type = T;

    [[nodiscard]] T* Data() noexcept { return data_; }
    [[nodiscard]] const T* Data() const noexcept { return data_; }
    [[nodiscard]] std::uint32_t Count() const noexcept override { return count_; }
    void Size(std::uint32_t& count) const noexcept { count = count_; }

    [[nodiscard]] T* begin() noexcept { return data_; }
    [[nodiscard]] T* end() noexcept { return data_ + count_; }
    [[nodiscard]] const T* begin() const noexcept { return data_; }
    [[nodiscard]] const T* end() const noexcept { return data_ + count_; }
    // Unchecked; At checks.
    [[nodiscard]] T& operator[](std::uint32_t index) noexcept { return data_[index]; }
    [[nodiscard]] const T& operator[](std::uint32_t index) const noexcept { return data_[index]; }

    // The address of an element; an index not below the count raises 1002.
    [[nodiscard]] T* At(std::uint32_t index) {
        CheckIndex(index);
        return data_ + index;
    }
    [[nodiscard]] const T* At(std::uint32_t index) const {
        CheckIndex(index);
        return data_ + index;
    }

    [[nodiscard]] bool IsEmpty() const override { return count_ == 0; }
    MAtom& Clear() override = 0;
    // Replaces the content by a copy of any buffer of the family.
    virtual MAtom& AssignFrom(const MAtom& src) = 0;

    void SetLength(std::uint32_t count) override {
        if (count > count_) throw MAtomException(MAtomException::OutOfRange, 0);
        count_ = count;
    }

    // Same count and the same bytes. Two empty buffers are equal.
    [[nodiscard]] virtual bool Equals(const MAtom& other) const {
        if (count_ != other.count_) return false;
        return count_ == 0 || std::memcmp(data_, other.data_, count_ * sizeof(T)) == 0;
    }
    [[nodiscard]] bool NotEquals(const MAtom& other) const { return !Equals(other); }
    friend bool operator==(const MAtom& a, const MAtom& b) { return a.Equals(b); }

    // The copy-in operations copy into this buffer without resizing it. Copying 0 elements does
    // nothing, not even the checks. Overlapping ranges copy as if through a temporary. Positions
    // passed by reference advance, when asked, only after the copy has succeeded.
    //
    // The general copy: 1007 when the destination range passes this buffer's end, 1008 when the
    // source range passes the source's end, 103 when a position plus the count overflows.
    void CopyIn(std::uint32_t& destPos, bool advanceDest, const MAtom& src, std::uint32_t& srcPos,
                bool advanceSrc, std::uint32_t count) {
        if (count == 0) return;
        if (CheckedAdd(destPos, count) > count_) throw MAtomException(MAtomException::DestinationTooSmall, 0);
        if (CheckedAdd(srcPos, count) > src.count_) throw MAtomException(MAtomException::SourceTooSmall, 0);
        std::memmove(data_ + destPos, src.data_ + srcPos, count * sizeof(T));
        if (advanceDest) destPos += count;
        if (advanceSrc) srcPos += count;
    }
    void CopyIn(std::uint32_t destPos, const MAtom& src, std::uint32_t srcPos, std::uint32_t count) {
        CopyIn(destPos, false, src, srcPos, false, count);
    }
    void CopyInFromStart(std::uint32_t& destPos, bool advanceDest, const MAtom& src, std::uint32_t count) {
        std::uint32_t srcPos = 0;
        CopyIn(destPos, advanceDest, src, srcPos, false, count);
    }
    void CopyInToStart(const MAtom& src, std::uint32_t& srcPos, bool advanceSrc, std::uint32_t count) {
        std::uint32_t destPos = 0;
        CopyIn(destPos, false, src, srcPos, advanceSrc, count);
    }
    // Whole-source copies: an empty source does nothing; only the destination is tested (1007).
    void CopyIn(std::uint32_t& pos, bool advance, const MAtom& src) {
        if (src.count_ == 0) return;
        if (CheckedAdd(pos, src.count_) > count_)
            throw MAtomException(MAtomException::DestinationTooSmall, 0);
        std::memmove(data_ + pos, src.data_, src.count_ * sizeof(T));
        if (advance) pos += src.count_;
    }
    void CopyIn(std::uint32_t index, const MAtom& src) { CopyIn(index, false, src); }
    void CopyIn(const MAtom& src) { CopyIn(0, src); }

    // Moves a view over memory around it: forward without keepSize consumes count elements from
    // the front (1002 when there are fewer), backward extends it in front, keepSize moves a
    // window of unchanged length. The caller keeps the window inside memory it may use. An owning
    // buffer raises 1006, a view without data 1001; a failed slide leaves the view unchanged.
    void Slide(std::uint32_t count, bool forward, bool keepSize) {
        if (OwnsMemory()) throw MAtomException(MAtomException::WrongStorageKind, 0);
        if (data_ == nullptr) throw MAtomException(MAtomException::NoData, 0);
        std::uint32_t newCount = count_;
        if (!keepSize && forward) {
            if (count > count_) throw MAtomException(MAtomException::OutOfRange, 0);
            newCount = count_ - count;
        } else if (!keepSize) {
            newCount = CheckedAdd(count_, count);
        }
        data_ = forward ? data_ + count : data_ - count;
        count_ = newCount;
    }

    // Module resources. A resource is exactly the buffer's new elements. A view raises 1006 and a
    // null type 1001; any other failure (no module, no such resource, a byte size that is not a
    // whole number of elements) leaves the buffer cleared.
    virtual MAtom& LoadResource(HMODULE module, LPCWSTR type, WORD id) {
        Persistence::LoadResource(*this, module, type, id);
        return *this;
    }
    // Opens the module file as data, so that none of its code runs.
    MAtom& LoadResourceFromFile(const wchar_t* path, LPCWSTR type, WORD id) {
        const ModuleHolder module(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
        // A global-memory buffer takes a null module as the program's own; a file that cannot
        // be loaded leaves it empty instead.
        if (!module && GetStorageKind() == StorageKind::GlobalMemory) return Clear();
        return LoadResource(module.Get(), type, id);
    }
    // From the library's resource module. Unset, that is a null module, which leaves a buffer
    // cleared and gives a global-memory buffer the program's own resource.
    MAtom& LoadOwnResource(LPCWSTR type, WORD id) { return LoadResource(LibraryResourceModule(), type, id); }
    // Writes the content as the resource of a module file, in the language MAKELANGID(primary, sub).
    // False when the update fails, and then the file is untouched.
    bool UpdateModuleResource(const wchar_t* path, LPCWSTR type, WORD id, WORD primaryLanguage,
                              WORD subLanguage, BOOL deleteExisting) const {
        return Persistence::UpdateModuleResource(*this, path, type, id, primaryLanguage, subLanguage,
                                                 deleteExisting);
    }

    // Writes the content to a file opened exclusively with the disposition. With an error
    // out-parameter a failure is false and the system error (or ERROR_WRITE_FAULT) stored there, 0
    // on success; without one, a failure raises 1005 with that error, also when the file cannot be
    // opened. The disposition takes effect before anything is written.
    bool SaveFile(const wchar_t* path, DWORD disposition, DWORD flagsAndAttributes,
                  DWORD* error = nullptr) const {
        return Persistence::SaveFile(*this, path, disposition, flagsAndAttributes, error);
    }
    bool SaveFileCreate(const wchar_t* path, DWORD flagsAndAttributes, DWORD* error = nullptr) const {
        return SaveFile(path, CREATE_ALWAYS, flagsAndAttributes, error);
    }
    // Writes into a caller's open file, which stays open; nothing truncates it. 1004 for an invalid handle.
    const MAtom& WriteHandleFromStart(HANDLE file) const {
        Persistence::WriteHandle(*this, file, Persistence::WritePosition::Start);
        return *this;
    }
    const MAtom& AppendToHandle(HANDLE file) const {
        Persistence::WriteHandle(*this, file, Persistence::WritePosition::End);
        return *this;
    }
    const MAtom& WriteToHandle(HANDLE file) const {
        Persistence::WriteHandle(*this, file, Persistence::WritePosition::Current);
        return *this;
    }
    // Appends to a file, creating it when missing; others may read, write and delete it meanwhile.
    const MAtom& AppendFile(const wchar_t* path) const {
        Persistence::AppendFile(*this, path);
        return *this;
    }

    // Loads a whole file, shared for reading only; an owning buffer is needed (1006). This form
    // loads at most maximum elements and keeps the open file in the holder, its pointer after the
    // data read (with a null holder the file is closed); a file that cannot be opened raises 1004
    // with the system error. A file of 4 GiB or more, or one that is not a whole number of
    // elements, raises 1006. Every failure but a heap error leaves the buffer cleared.
    MAtom& LoadFile(const wchar_t* path, std::uint32_t maximum, MRefHandle* holder) {
        Persistence::LoadFile(*this, path, maximum, holder);
        return *this;
    }
    // The whole file, kept open in the holder; a file that cannot be opened raises 1004 with
    // ERROR_INVALID_HANDLE.
    MAtom& LoadFile(const wchar_t* path, MRefHandle& holder) {
        Persistence::LoadFile(*this, path, holder);
        return *this;
    }
    MAtom& LoadFile(const wchar_t* path) {
        Persistence::LoadFile(*this, path);
        return *this;
    }
    // The next elements of an open file: as many as the buffer holds, fewer (shortening the buffer)
    // when the file has fewer left. It never enlarges the buffer and does not clear it on failure.
    MAtom& LoadHandle(const MRefHandle& holder) {
        Persistence::LoadHandle(*this, holder);
        return *this;
    }

    // A number that changes with the content: the sum over the bytes of (b(i) + i) / (i + 256).
    [[nodiscard]] double Fingerprint() const noexcept { return Persistence::Fingerprint(*this); }

    // Reverses the bytes of a byte buffer in place.
    void Reverse() noexcept requires(sizeof(T) == 1) { std::reverse(begin(), end()); }

    [[nodiscard]] void* RawData() noexcept final { return data_; }
    [[nodiscard]] const void* RawData() const noexcept final { return data_; }
    [[nodiscard]] std::uint32_t ElementSize() const noexcept final { return sizeof(T); }

protected:
    MAtom() noexcept = default;
    MAtom(T* data, std::uint32_t count) noexcept : data_(data), count_(count) {}
    MAtom(const MAtom&) = default;
    MAtom& operator=(const MAtom&) = default;

    // Exchanges what Swap exchanges; a kind whose storage is more than a pointer extends it.
    virtual void ExchangeStorage(MAtom& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(count_, other.count_);
    }

    // Whether the address lies among this buffer's elements, as a view of part of it does.
    [[nodiscard]] bool Holds(const T* address) const noexcept {
        const auto at = reinterpret_cast<std::uintptr_t>(address);
        const auto first = reinterpret_cast<std::uintptr_t>(data_);
        return address != nullptr && data_ != nullptr && at >= first &&
               at < first + std::uintptr_t{count_} * sizeof(T);
    }

    T* data_ = nullptr;
    std::uint32_t count_ = 0;

private:
    void CheckIndex(std::uint32_t index) const {
        if (index >= count_) throw MAtomException(MAtomException::OutOfRange, 0);
    }

    friend void Swap<T>(MAtom& a, MAtom& b);
};

// Exchanges the contents of two buffers of one storage kind (1006 otherwise), so a string can be
// swapped with any heap buffer, never with a view. Nothing is copied or allocated; the heap and
// a string's radix stay with their objects.
template <class T>
void Swap(MAtom<T>& a, MAtom<T>& b) {
    if (a.GetStorageKind() != b.GetStorageKind()) throw MAtomException(MAtomException::WrongStorageKind, 0);
    if (&a != &b) a.ExchangeStorage(b);
}

// A buffer on the process heap. After construction it always holds a block (a zero-size block for
// count 0); it holds none only after an allocation failed, and then Clear raises 1001.
template <class T>
class MemoryPH : public MAtom<T> {
public:
    MemoryPH() : heap_(GetProcessHeap()) { Reallocate(0); }
    // The content is undefined.
    explicit MemoryPH(std::uint32_t count) : heap_(GetProcessHeap()) { Reallocate(count); }
    MemoryPH(std::uint32_t count, const T& value) : heap_(GetProcessHeap()) { Fill(count, value); }
    MemoryPH(const MemoryPH& other) : MemoryPH(static_cast<const MAtom<T>&>(other)) {}
    explicit MemoryPH(const MAtom<T>& other) : heap_(GetProcessHeap()) {
        Reallocate(other.Count());
        this->CopyIn(other);
    }
    // The concatenation of a and b.
    MemoryPH(const MAtom<T>& a, const MAtom<T>& b) : heap_(GetProcessHeap()) {
        Reallocate(CheckedAdd(a.Count(), b.Count()));
        std::uint32_t pos = 0;
        this->CopyIn(pos, true, a);
        this->CopyIn(pos, true, b);
    }
    // The moved-from buffer holds no block, as after a failed allocation.
    MemoryPH(MemoryPH&& other) noexcept : heap_(other.heap_) { this->ExchangeStorage(other); }

    MemoryPH& operator=(const MemoryPH& other) { return Assign(other); }
    MemoryPH& operator=(MemoryPH&& other) noexcept {
        this->ExchangeStorage(other);
        return *this;
    }

    ~MemoryPH() override { Free(); }

    [[nodiscard]] StorageKind GetStorageKind() const noexcept override { return StorageKind::Heap; }

    // Reallocates to the source's count (keeping the block when it is unchanged) and copies it.
    // The source may be a view of part of this very buffer: its elements are then copied into the
    // new block before the old one goes.
    MemoryPH& Assign(const MemoryPH& src) {
        AssignFrom(src);
        return *this;
    }
    MAtom<T>& AssignFrom(const MAtom<T>& src) override {
        if (&src == this) return *this;
        if (src.Count() != this->count_ && this->Holds(src.Data())) return CopyBeforeFree(src);
        Reallocate(src.Count());
        this->CopyIn(src);
        return *this;
    }

    // Reallocates to 0 elements; a buffer already at 0 keeps its block.
    MemoryPH& Clear() override {
        if (this->data_ == nullptr) throw MAtomException(MAtomException::NoData, 0);
        Reallocate(0);
        return *this;
    }

    void Resize(std::uint32_t count) override { Reallocate(count); }

    // Reallocates to count elements (content discarded unless the count is unchanged), then sets
    // every element to value.
    MemoryPH& Fill(std::uint32_t count, const T& value) {
        Reallocate(count);
        std::fill(this->begin(), this->end(), value);
        return *this;
    }

    // Two upper-case hexadecimal digits per byte of the 16-bit words, bytes in memory order, high
    // nibble first, without terminator.
    template <class Word>
    requires std::same_as<T, char> &&(sizeof(Word) == 2) static MemoryPH FromWords(const MAtom<Word>& words) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        MemoryPH text(CheckedMultiply<4>(words.Count()));
        const auto* bytes = reinterpret_cast<const unsigned char*>(words.Data());
        for (std::uint32_t i = 0; i < text.Count() / 2; ++i) {
            text[2 * i] = kDigits[bytes[i] >> 4];
            text[2 * i + 1] = kDigits[bytes[i] & 0xF];
        }
        return text;
    }

protected:
    // The block allocator. An unchanged count keeps the block and its content; any other count
    // frees the block and allocates exactly count elements, not zeroed. A count whose byte size
    // does not fit 32 bits raises 108 and leaves the buffer as it was; a failed allocation raises
    // 1009 and leaves it without a block.
    void Reallocate(std::uint32_t count) {
        if (this->data_ != nullptr && count == this->count_) return;
        const std::uint32_t bytes = CheckDwordFit(UnitsToBytes<T>(count));
        Free();
        void* block = HeapAlloc(heap_, 0, bytes);
        if (block == nullptr) throw MAtomException(MAtomException::OutOfMemory, ERROR_NOT_ENOUGH_MEMORY);
        this->data_ = static_cast<T*>(block);
        this->count_ = count;
    }

    // Runs just before the allocator frees the block; buffers whose content must not linger
    // zero it here. Destructors of such buffers zero it themselves.
    virtual void BeforeFree() noexcept {}

private:
    // The allocator for a source inside the block: the new block is filled first.
    MemoryPH& CopyBeforeFree(const MAtom<T>& src) {
        const std::uint32_t bytes = CheckDwordFit(UnitsToBytes<T>(src.Count()));
        void* block = HeapAlloc(heap_, 0, bytes);
        if (block == nullptr) {
            Free();
            throw MAtomException(MAtomException::OutOfMemory, ERROR_NOT_ENOUGH_MEMORY);
        }
        std::memcpy(block, src.Data(), bytes);
        Free();
        this->data_ = static_cast<T*>(block);
        this->count_ = src.Count();
        return *this;
    }

    void Free() noexcept {
        if (this->data_ == nullptr) return;
        BeforeFree();
        HeapFree(heap_, 0, this->data_);
        this->data_ = nullptr;
        this->count_ = 0;
    }

    HANDLE heap_;
};

// A view: it never owns, frees or resizes what it points at. It cannot be assigned (1003) but can
// be pointed at other memory.
template <class T>
class ShellMemory : public MAtom<T> {
public:
    // A view without memory.
    ShellMemory() noexcept = default;
    // 1001 for a null pointer.
    ShellMemory(T* data, std::uint32_t count) : MAtom<T>(data, count) {
        if (data == nullptr) throw MAtomException(MAtomException::NoData, 0);
    }
    // The whole of a buffer; 1001 when it holds no data.
    explicit ShellMemory(MAtom<T>& buffer) : ShellMemory(buffer.Data(), buffer.Count()) {}
    // count elements from start: 1008 when they pass the buffer's end (start at the end with count 0
    // is allowed), 1001 when the buffer holds no data.
    ShellMemory(MAtom<T>& buffer, std::uint32_t start, std::uint32_t count)
        : ShellMemory(Element(buffer, start, count), count) {}
    ShellMemory(const ShellMemory&) = default;
    ShellMemory& operator=(const ShellMemory&) = delete;

    [[nodiscard]] StorageKind GetStorageKind() const noexcept override { return StorageKind::View; }

    MAtom<T>& Assign(const MAtom<T>&) { throw MAtomException(MAtomException::NotSupportedByView, 0); }
    MAtom<T>& AssignFrom(const MAtom<T>&) override {
        throw MAtomException(MAtomException::NotSupportedByView, 0);
    }

    // Detaches the view.
    ShellMemory& Clear() override {
        this->data_ = nullptr;
        this->count_ = 0;
        return *this;
    }

    // A view with memory raises 1003. One without memory stays without elements: a count above 0
    // raises 1001, as a view made over a null pointer does, since every reader of the view would
    // go through the null pointer.
    void Resize(std::uint32_t count) override {
        if (this->data_ != nullptr) throw MAtomException(MAtomException::NotSupportedByView, 0);
        if (count != 0) throw MAtomException(MAtomException::NoData, 0);
    }

    // Views the whole of another buffer.
    void PointAt(MAtom<T>& buffer) noexcept {
        this->data_ = buffer.Data();
        this->count_ = buffer.Count();
    }
    // Moves the data pointer alone and keeps the count; a null pointer for a view of elements
    // raises 1001 and leaves the view as it was.
    void SetData(T* data) {
        if (data == nullptr && this->count_ != 0) throw MAtomException(MAtomException::NoData, 0);
        this->data_ = data;
    }

private:
    static T* Element(MAtom<T>& buffer, std::uint32_t start, std::uint32_t count) {
        if (CheckedAdd(start, count) > buffer.Count())
            throw MAtomException(MAtomException::SourceTooSmall, 0);
        return buffer.Data() == nullptr ? nullptr : buffer.Data() + start;
    }
};

// What a string writes to a file: all of its elements, or all but the terminating zero. A string
// of no elements raises 105, one without a block 1001.
template <class T>
ShellMemory<T> TextContent(MAtom<T>& string, bool withTerminator) {
    return ShellMemory<T>(string, 0, withTerminator ? string.Count() : CheckedSubtractOne(string.Count()));
}

// The bytes of any buffer; 1001 when it holds no data.
template <class T>
ShellMemory<unsigned char> ByteView(MAtom<T>& buffer) {
    return ShellMemory<unsigned char>(reinterpret_cast<unsigned char*>(buffer.Data()),
                                      CheckDwordFit(UnitsToBytes<T>(buffer.Count())));
}

// byteCount bytes of a 16-bit buffer from an element offset: 106 for an odd byte count, 1008 when
// the range passes the buffer's end, 1001 when it holds no data.
template <class T>
requires(sizeof(T) == 2) ShellMemory<unsigned char> ByteView(MAtom<T>& buffer, std::uint32_t elementOffset,
                                                             std::uint32_t byteCount) {
    const std::uint32_t units = BytesToUnits<2>(byteCount);
    if (CheckedAdd(elementOffset, units) > buffer.Count())
        throw MAtomException(MAtomException::SourceTooSmall, 0);
    if (buffer.Data() == nullptr) throw MAtomException(MAtomException::NoData, 0);
    return ShellMemory<unsigned char>(reinterpret_cast<unsigned char*>(buffer.Data() + elementOffset),
                                      byteCount);
}

// The bytes of a byte buffer as elements of T: 106 when the byte count is not a multiple of the
// element size, 1001 when it holds no data.
template <class T>
ShellMemory<T> TypedView(MAtom<unsigned char>& bytes) {
    return ShellMemory<T>(reinterpret_cast<T*>(bytes.Data()), BytesToUnits<sizeof(T)>(bytes.Count()));
}

// count elements of T from a byte offset: 1008 when they pass the end of the bytes, 1001 when
// there is no data.
template <class T>
ShellMemory<T> TypedView(MAtom<unsigned char>& bytes, std::uint32_t byteOffset, std::uint32_t count) {
    if (std::uint64_t{byteOffset} + UnitsToBytes<T>(count) > bytes.Count())
        throw MAtomException(MAtomException::SourceTooSmall, 0);
    if (bytes.Data() == nullptr) throw MAtomException(MAtomException::NoData, 0);
    return ShellMemory<T>(reinterpret_cast<T*>(bytes.Data() + byteOffset), count);
}

// The size of a stream, from the shell's light-weight utility library; 1005 when it cannot be read.
[[nodiscard]] std::uint64_t StreamSize(IStream* stream);

// Bytes in a movable global memory block, handed out as an IStream (for an image decoder, say).
// The block stays locked while the buffer holds it, and data is its locked address; the stream
// does not free the block, the buffer does.
template <class T>
class HandleMemory : public MAtom<T> {
    static_assert(sizeof(T) == 1, "a global-memory buffer holds bytes");

public:
    HandleMemory() noexcept = default;
    HandleMemory(const HandleMemory& other) : MAtom<T>() { Assign(other); }
    HandleMemory(HandleMemory&& other) noexcept { ExchangeStorage(other); }
    HandleMemory& operator=(const HandleMemory& other) {
        if (this != &other) Assign(other);
        return *this;
    }
    HandleMemory& operator=(HandleMemory&& other) noexcept {
        ExchangeStorage(other);
        return *this;
    }
    ~HandleMemory() override { Release(); }

    [[nodiscard]] StorageKind GetStorageKind() const noexcept override { return StorageKind::GlobalMemory; }

    // Empty when the stream holds no bytes (or there is no stream): a reader of the stream may
    // have changed its size.
    [[nodiscard]] bool IsEmpty() const override { return StreamBytes() == 0; }

    // Releases the stream and frees the block.
    HandleMemory& Clear() override {
        Release();
        return *this;
    }

    // A new block of count bytes with a stream over it; 0 leaves the buffer empty.
    void Resize(std::uint32_t count) override {
        Release();
        if (count != 0) Allocate(count);
    }

    // A copy of another global-memory buffer, as many bytes as its stream holds.
    HandleMemory& Assign(const HandleMemory& src) {
        if (&src == this) return *this;
        Release();
        const std::uint32_t bytes = src.StreamBytes();
        if (bytes == 0) return *this;
        const void* from = GlobalLock(src.memory_);
        if (from == nullptr) throw MAtomException(MAtomException::TransferFailed, ERROR_NOT_ENOUGH_MEMORY);
        const auto copied = static_cast<std::uint32_t>(std::min<SIZE_T>(bytes, GlobalSize(src.memory_)));
        try {
            Allocate(copied);
        } catch (...) {
            GlobalUnlock(src.memory_);
            throw;
        }
        std::memcpy(this->data_, from, copied);
        GlobalUnlock(src.memory_);
        return *this;
    }

    MAtom<T>& AssignFrom(const MAtom<T>& src) override {
        if (&src == this) return *this;
        if (src.GetStorageKind() == StorageKind::GlobalMemory)
            return Assign(static_cast<const HandleMemory&>(src));
        // A view of this buffer's own bytes is copied out before the block goes.
        if (this->Holds(src.Data())) return AssignFrom(MemoryPH<T>(src));
        Release();
        if (src.IsEmpty()) return *this;
        Allocate(src.Count());
        std::memcpy(this->data_, src.Data(), src.Count());
        return *this;
    }

    // The resource is copied into a new block. A null module is the program's own; nothing found,
    // and every other failure, leaves the buffer empty.
    MAtom<T>& LoadResource(HMODULE module, LPCWSTR type, WORD id) override {
        Release();
        if (module == nullptr) module = GetModuleHandleW(nullptr);
        HRSRC resource = type != nullptr ? FindResourceW(module, MAKEINTRESOURCEW(id), type) : nullptr;
        if (resource != nullptr) CopyResource(module, resource);
        return *this;
    }

    // The stream over the block, owned by the buffer; null while it is empty.
    [[nodiscard]] IStream* Stream() const noexcept { return stream_; }
    [[nodiscard]] HGLOBAL Handle() const noexcept { return memory_; }

protected:
    void ExchangeStorage(MAtom<T>& other) noexcept override {
        MAtom<T>::ExchangeStorage(other);
        auto& that = static_cast<HandleMemory&>(other);
        std::swap(memory_, that.memory_);
        std::swap(stream_, that.stream_);
    }

private:
    // Copies a found resource into a new block with a stream over it. Each failure ends the copy
    // silently; what it allocated stays with the buffer until Clear or destruction.
    void CopyResource(HMODULE module, HRSRC resource) noexcept {
        const DWORD bytes = SizeofResource(module, resource);
        HGLOBAL loaded = ::LoadResource(module, resource);
        const void* from = loaded != nullptr ? LockResource(loaded) : nullptr;
        if (from == nullptr) return;
        memory_ = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (memory_ == nullptr) return;
        this->data_ = static_cast<T*>(GlobalLock(memory_));
        if (this->data_ == nullptr) return;
        std::memcpy(this->data_, from, bytes);
        this->count_ = bytes;
        if (FAILED(CreateStreamOnHGlobal(memory_, FALSE, &stream_))) stream_ = nullptr;
    }

    [[nodiscard]] std::uint32_t StreamBytes() const {
        return stream_ == nullptr ? 0 : CheckDwordFit(StreamSize(stream_));
    }

    // Expects an empty buffer.
    void Allocate(std::uint32_t bytes) {
        memory_ = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (memory_ == nullptr) throw MAtomException(MAtomException::OutOfMemory, ERROR_NOT_ENOUGH_MEMORY);
        this->data_ = static_cast<T*>(GlobalLock(memory_));
        if (this->data_ == nullptr) {
            Release();
            throw MAtomException(MAtomException::TransferFailed, ERROR_NOT_ENOUGH_MEMORY);
        }
        this->count_ = bytes;
        if (FAILED(CreateStreamOnHGlobal(memory_, FALSE, &stream_))) {
            stream_ = nullptr;
            Release();
            throw MAtomException(MAtomException::OutOfMemory, ERROR_NOT_ENOUGH_MEMORY);
        }
    }

    void Release() noexcept {
        if (stream_ != nullptr) stream_->Release();
        if (memory_ != nullptr) {
            if (this->data_ != nullptr) GlobalUnlock(memory_);
            GlobalFree(memory_);
        }
        stream_ = nullptr;
        memory_ = nullptr;
        this->data_ = nullptr;
        this->count_ = 0;
    }

    HGLOBAL memory_ = nullptr;
    IStream* stream_ = nullptr;
};
