#include "library/Persistence.h"

#include "library/Atom.h"
#include "library/String.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Persistence {
namespace {

constexpr std::uint64_t kMaxLoadBytes = std::numeric_limits<std::uint32_t>::max();

[[noreturn]] void Raise(std::uint32_t code, std::uint32_t error) {
    throw MAtomException(code, error);
}

[[noreturn]] void RaiseLastError(std::uint32_t code) {
    Raise(code, GetLastError());
}

bool IsValid(HANDLE handle) noexcept {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

void RequireOwner(const MAtomBase& buffer) {
    if (!buffer.OwnsMemory()) Raise(MAtomException::WrongStorageKind, 0);
}

void RequireValid(HANDLE handle) {
    if (!IsValid(handle)) Raise(MAtomException::InvalidHandle, ERROR_INVALID_HANDLE);
}

void MovePointer(HANDLE file, DWORD method) {
    if (!SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, method))
        RaiseLastError(MAtomException::TransferFailed);
}

template <class Byte, class Call>
void Transfer(Byte* data, std::uint64_t bytes, std::uint32_t chunkBytes, std::uint32_t shortError,
              Call call) {
    std::uint64_t total = 0;
    while (total < bytes) {
        const auto chunk = static_cast<DWORD>(std::min<std::uint64_t>(bytes - total, chunkBytes));
        DWORD moved = 0;
        if (!call(data + total, chunk, &moved)) RaiseLastError(MAtomException::TransferFailed);
        if (moved != chunk) Raise(MAtomException::TransferFailed, shortError);
        total += moved;
    }
}

// Opens a file for a load, reading shared, into the holder (which lets go of what it held first).
// An invalid handle is stored too; the open's error is returned, 0 on success.
DWORD OpenForLoad(const wchar_t* path, MRefHandle& holder) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = IsValid(file) ? 0 : GetLastError();
    holder.Reset(file);
    return error;
}

// Reads the whole open file (at most maximum elements of it) into the buffer, sized once. A file
// of 4 GiB or more cannot be held by a 32-bit count and is refused, as is one whose size is not a
// whole number of elements. On failure the buffer is cleared, unless sizing it failed.
void ReadOpenFile(MAtomBase& buffer, HANDLE file, std::uint32_t maximum) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        const DWORD error = GetLastError();
        buffer.Clear();
        Raise(MAtomException::TransferFailed, error);
    }
    const auto bytes = static_cast<std::uint64_t>(size.QuadPart);
    if (bytes > kMaxLoadBytes || bytes % buffer.ElementSize() != 0) {
        buffer.Clear();
        Raise(MAtomException::WrongStorageKind, 0);
    }
    buffer.Resize(MinUnits(static_cast<std::uint32_t>(bytes / buffer.ElementSize()), maximum));
    try {
        ReadChunked(file, buffer.RawData(), buffer.ByteSize());
    } catch (...) {
        buffer.Clear();
        throw;
    }
}

void LoadFromPath(MAtomBase& buffer, const wchar_t* path, std::uint32_t maximum, MRefHandle& holder,
                  bool reportOpenError) {
    RequireOwner(buffer);
    const DWORD error = OpenForLoad(path, holder);
    if (!holder.IsValid()) {
        buffer.Clear();
        Raise(MAtomException::InvalidHandle, reportOpenError ? error : ERROR_INVALID_HANDLE);
    }
    ReadOpenFile(buffer, holder.Get(), maximum);
}

} // namespace

void WriteChunked(HANDLE file, const void* data, std::uint64_t bytes, std::uint32_t chunkBytes) {
    Transfer(static_cast<const unsigned char*>(data), bytes, chunkBytes, ERROR_WRITE_FAULT,
             [file](const unsigned char* at, DWORD chunk, DWORD* moved) {
                 return WriteFile(file, at, chunk, moved, nullptr) != FALSE;
             });
}

void ReadChunked(HANDLE file, void* data, std::uint64_t bytes, std::uint32_t chunkBytes) {
    Transfer(static_cast<unsigned char*>(data), bytes, chunkBytes, ERROR_READ_FAULT,
             [file](unsigned char* at, DWORD chunk, DWORD* moved) {
                 return ReadFile(file, at, chunk, moved, nullptr) != FALSE;
             });
}

// Every failure of the resource functions leaves the buffer cleared; only the checks and a heap
// error raise.
void LoadResource(MAtomBase& buffer, HMODULE module, LPCWSTR type, WORD id) {
    RequireOwner(buffer);
    if (type == nullptr) Raise(MAtomException::NoData, 0);
    HRSRC resource = module != nullptr ? FindResourceW(module, MAKEINTRESOURCEW(id), type) : nullptr;
    HGLOBAL loaded = resource != nullptr ? ::LoadResource(module, resource) : nullptr;
    const DWORD bytes = loaded != nullptr ? SizeofResource(module, resource) : 0;
    const void* content =
        loaded != nullptr && bytes % buffer.ElementSize() == 0 ? LockResource(loaded) : nullptr;
    if (content == nullptr) {
        buffer.Clear();
        return;
    }
    buffer.Resize(bytes / buffer.ElementSize());
    std::memcpy(buffer.RawData(), content, bytes);
}

HMODULE OwnResourceModule() noexcept {
    HMODULE module = LibraryResourceModule();
    return module != nullptr ? module : GetModuleHandleW(nullptr);
}

bool UpdateModuleResource(const MAtomBase& buffer, const wchar_t* path, LPCWSTR type, WORD id,
                          WORD primaryLanguage, WORD subLanguage, BOOL deleteExisting) {
    const DWORD bytes = CheckDwordFit(buffer.ByteSize());
    const auto language = static_cast<WORD>(MAKELANGID(primaryLanguage, subLanguage));
    HANDLE update = BeginUpdateResourceW(path, deleteExisting);
    if (update == nullptr) return false;
    if (!UpdateResourceW(update, type, MAKEINTRESOURCEW(id), language, const_cast<void*>(buffer.RawData()),
                         bytes)) {
        EndUpdateResourceW(update, TRUE);
        return false;
    }
    return EndUpdateResourceW(update, FALSE) != FALSE;
}

bool SaveFile(const MAtomBase& buffer, const wchar_t* path, DWORD disposition, DWORD flagsAndAttributes,
              DWORD* error) {
    DWORD failure = 0;
    const MHandle file(
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, disposition, flagsAndAttributes, nullptr));
    if (!file.IsValid()) {
        failure = GetLastError();
    } else {
        try {
            WriteChunked(file.Get(), buffer.RawData(), buffer.ByteSize());
        } catch (const MAtomException& e) {
            failure = e.error;
        }
    }
    if (error != nullptr)
        *error = failure;
    else if (failure != 0)
        Raise(MAtomException::TransferFailed, failure);
    return failure == 0;
}

void WriteHandle(const MAtomBase& buffer, HANDLE file, WritePosition position) {
    RequireValid(file);
    if (position == WritePosition::Start) MovePointer(file, FILE_BEGIN);
    if (position == WritePosition::End) MovePointer(file, FILE_END);
    WriteChunked(file, buffer.RawData(), buffer.ByteSize());
}

void AppendFile(const MAtomBase& buffer, const wchar_t* path) {
    const MHandle file(CreateFileW(path, GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    WriteHandle(buffer, file.Get(), WritePosition::End);
}

void LoadFile(MAtomBase& buffer, const wchar_t* path, std::uint32_t maximum, MRefHandle* holder) {
    MHandle temporary;
    LoadFromPath(buffer, path, maximum, holder != nullptr ? *holder : temporary, true);
}

void LoadFile(MAtomBase& buffer, const wchar_t* path, MRefHandle& holder) {
    LoadFromPath(buffer, path, kMaxCount, holder, false);
}

void LoadFile(MAtomBase& buffer, const wchar_t* path) {
    MHandle file;
    LoadFromPath(buffer, path, kMaxCount, file, false);
}

// Reads as many elements as the buffer holds from the current position, fewer when the file has
// fewer left; it never enlarges the buffer and does not clear it on failure.
void LoadHandle(MAtomBase& buffer, const MRefHandle& holder) {
    RequireValid(holder.Get());
    LARGE_INTEGER size{}, position{};
    if (!GetFileSizeEx(holder.Get(), &size) ||
        !SetFilePointerEx(holder.Get(), LARGE_INTEGER{}, &position, FILE_CURRENT))
        RaiseLastError(MAtomException::TransferFailed);
    const auto remaining =
        static_cast<std::uint64_t>(std::max<LONGLONG>(size.QuadPart - position.QuadPart, 0));
    if (remaining < buffer.ByteSize()) {
        if (remaining % buffer.ElementSize() != 0) Raise(MAtomException::WrongStorageKind, 0);
        const auto count = static_cast<std::uint32_t>(remaining / buffer.ElementSize());
        if (buffer.OwnsMemory())
            buffer.Resize(count);
        else
            buffer.SetLength(count);
    }
    ReadChunked(holder.Get(), buffer.RawData(), buffer.ByteSize());
}

// The sum, byte by byte in ascending order, of (b(i) + i) / (i + 256).
double Fingerprint(const MAtomBase& buffer) noexcept {
    const auto* bytes = static_cast<const unsigned char*>(buffer.RawData());
    const auto size = static_cast<std::uint32_t>(buffer.ByteSize());
    double sum = 0.0;
    for (std::uint32_t i = 0; i < size; ++i)
        sum += static_cast<double>(std::uint32_t{bytes[i]} + i) / static_cast<double>(i + 256);
    return sum;
}

} // namespace Persistence
