#pragma once
// The byte work behind the structure arrays' files, resources and check values
// (library/StructArray.h reaches it through the arrays' members). A file or resource is exactly
// the array's bytes in memory order, nothing else. Failures are a false result, never an
// exception: these calls swallow the transfer errors that the buffer family raises.
//
// A check value is the sum, over a range of bytes b(0) ... b(n - 1), of b(i) * kCheckFactor + i, added
// in ascending i in double precision. Every term and partial sum is a whole number below 2^53
// for ranges up to 64 MiB, so the sums are exact and a value can be taken apart again term by
// term down to exactly 0.
#include <windows.h>

#include <cstdint>

#include "library/Handle.h"

namespace StructPersistence {

inline constexpr double kCheckFactor = 131.0;
// What stands in the place of a check value while it is computed and after a failed verification.
inline constexpr double kCheckPlaceholder = -1.0;

// Opens the file for writing, shared with nobody; path-opened files are written in chunks.
bool AppendFile(const void* data, std::uint32_t bytes, const wchar_t* path) noexcept;
bool SaveFile(const void* data, std::uint32_t bytes, const wchar_t* path, DWORD flagsAndAttributes) noexcept;
// Writes at the end of an open file in one call; the handle stays the caller's.
bool AppendToHandle(const void* data, std::uint32_t bytes, HANDLE file) noexcept;

// The size of a whole open file below 4 GiB; false for an invalid handle or a larger file.
bool WholeFileSize(HANDLE file, std::uint32_t& bytes) noexcept;
// Reads the file from its start into data in one call; false unless exactly `bytes` arrived.
bool ReadWholeFile(HANDLE file, void* data, std::uint32_t bytes) noexcept;

// A resource's bytes as the module holds them; null data when it is missing.
struct ResourceBytes {
    const void* data = nullptr;
    std::uint32_t bytes = 0;
};
// A null module is the library's resource module (the program's own unless set otherwise).
ResourceBytes FindResourceBytes(HMODULE module, LPCWSTR type, WORD id) noexcept;
// Opens a module file as data, so that none of its code runs.
ModuleHolder OpenModuleAsData(const wchar_t* path) noexcept;
bool UpdateModuleResource(const void* data, std::uint32_t bytes, const wchar_t* path, LPCWSTR type, WORD id,
                          WORD primaryLanguage, WORD subLanguage, BOOL deleteExisting) noexcept;

double Fingerprint(const void* data, std::uint32_t bytes);
double CheckValue(const void* data, std::uint32_t bytes) noexcept;
// Takes the terms of the check value of the range out of value, the last byte's term first.
double WithoutCheckTerms(double value, const void* data, std::uint32_t bytes) noexcept;

} // namespace StructPersistence
