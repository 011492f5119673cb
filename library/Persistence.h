#pragma once
// Moving a buffer's content between memory and the outside: module resources, files and open file
// handles. Written once, on bytes: a file or resource is exactly the buffer's elements in memory
// order, with no header, length, byte-order change or terminator. Buffers reach these through
// their members (MAtom::LoadFile and the rest, library/Atom.h); a class of the family takes part
// only through OwnsMemory, Clear, Resize and SetLength.
//
// Failures raise MAtomException: 1004 for an invalid handle or a file that cannot be opened, 1005
// for a failed transfer (with the system error, ERROR_WRITE_FAULT for a short write or
// ERROR_READ_FAULT for a short read), 1006 for a view where an owner is needed or for a file whose
// size does not fit the buffer's elements.

#include "library/Handle.h"

#include <windows.h>

#include <cstdint>

class MAtomBase;

// Where the string tables, the version information and the own resources (MAtom::LoadOwnResource)
// that the library reads come from. It stays null in this system: the program's own executable
// for the string tables and the version information.
HMODULE LibraryResourceModule() noexcept;
void SetLibraryResourceModule(HMODULE module) noexcept;

namespace Persistence {

// No single ReadFile or WriteFile moves more than this.
inline constexpr std::uint32_t kChunkBytes = 0x40000000;

// The one transfer loop: the bytes in chunks of at most chunkBytes, from or to the handle's current
// position, which ends after them. 1005 with the system error for a failed call, with
// ERROR_WRITE_FAULT or ERROR_READ_FAULT for a short one.
void WriteChunked(HANDLE file, const void* data, std::uint64_t bytes, std::uint32_t chunkBytes = kChunkBytes);
void ReadChunked(HANDLE file, void* data, std::uint64_t bytes, std::uint32_t chunkBytes = kChunkBytes);

// Where WriteHandle starts writing: nothing truncates the file.
enum class WritePosition { Start, End, Current };

void LoadResource(MAtomBase& buffer, HMODULE module, LPCWSTR type, WORD id);
// The library's resource module, or the program's own executable while none is set (the string
// tables read the same).
[[nodiscard]] HMODULE OwnResourceModule() noexcept;
bool UpdateModuleResource(const MAtomBase& buffer, const wchar_t* path, LPCWSTR type, WORD id,
                          WORD primaryLanguage, WORD subLanguage, BOOL deleteExisting);
bool SaveFile(const MAtomBase& buffer, const wchar_t* path, DWORD disposition, DWORD flagsAndAttributes,
              DWORD* error);
void WriteHandle(const MAtomBase& buffer, HANDLE file, WritePosition position);
void AppendFile(const MAtomBase& buffer, const wchar_t* path);
void LoadFile(MAtomBase& buffer, const wchar_t* path, std::uint32_t maximum, MRefHandle* holder);
void LoadFile(MAtomBase& buffer, const wchar_t* path, MRefHandle& holder);
void LoadFile(MAtomBase& buffer, const wchar_t* path);
void LoadHandle(MAtomBase& buffer, const MRefHandle& holder);
[[nodiscard]] double Fingerprint(const MAtomBase& buffer) noexcept;

} // namespace Persistence
