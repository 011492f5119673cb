#include "library/StructPersistence.h"

#include "library/Atom.h"
#include "library/CheckedCount.h"
#include "library/Persistence.h"

namespace StructPersistence {
namespace {

bool IsValid(HANDLE handle) noexcept {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// The whole transfer; an open handle is moved in a single call, a file opened by path in chunks.
template <class Transfer>
bool Succeeds(Transfer transfer) noexcept {
    try {
        transfer();
        return true;
    } catch (const MAtomException&) {
        return false;
    }
}

bool WriteByPath(const void* data, std::uint32_t bytes, const wchar_t* path, DWORD disposition,
                 DWORD flagsAndAttributes, bool atEnd) noexcept {
    const MHandle file(
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, disposition, flagsAndAttributes, nullptr));
    if (!file.IsValid()) return false;
    if (atEnd && !SetFilePointerEx(file.Get(), LARGE_INTEGER{}, nullptr, FILE_END)) return false;
    return Succeeds([&] { Persistence::WriteChunked(file.Get(), data, bytes); });
}

constexpr std::uint32_t kOneCall = kMaxCount;

const unsigned char* Bytes(const void* data) noexcept {
    return static_cast<const unsigned char*>(data);
}

double Term(const unsigned char* bytes, std::uint32_t i) noexcept {
    return static_cast<double>(bytes[i]) * kCheckFactor + static_cast<double>(i);
}

} // namespace

bool AppendFile(const void* data, std::uint32_t bytes, const wchar_t* path) noexcept {
    return WriteByPath(data, bytes, path, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, true);
}

bool SaveFile(const void* data, std::uint32_t bytes, const wchar_t* path, DWORD flagsAndAttributes) noexcept {
    return WriteByPath(data, bytes, path, CREATE_ALWAYS, flagsAndAttributes, false);
}

bool AppendToHandle(const void* data, std::uint32_t bytes, HANDLE file) noexcept {
    if (!IsValid(file)) return false;
    SetFilePointer(file, 0, nullptr, FILE_END);
    return Succeeds([&] { Persistence::WriteChunked(file, data, bytes, kOneCall); });
}

bool WholeFileSize(HANDLE file, std::uint32_t& bytes) noexcept {
    if (!IsValid(file)) return false;
    DWORD high = 0;
    SetLastError(ERROR_SUCCESS);
    const DWORD low = GetFileSize(file, &high);
    if ((low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) || high != 0) return false;
    bytes = low;
    return true;
}

bool ReadWholeFile(HANDLE file, void* data, std::uint32_t bytes) noexcept {
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    return Succeeds([&] { Persistence::ReadChunked(file, data, bytes, kOneCall); });
}

ResourceBytes FindResourceBytes(HMODULE module, LPCWSTR type, WORD id) noexcept {
    if (!module) module = Persistence::OwnResourceModule();
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    const HGLOBAL loaded = resource ? ::LoadResource(module, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return {};
    return {data, SizeofResource(module, resource)};
}

ModuleHolder OpenModuleAsData(const wchar_t* path) noexcept {
    return ModuleHolder(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

bool UpdateModuleResource(const void* data, std::uint32_t bytes, const wchar_t* path, LPCWSTR type, WORD id,
                          WORD primaryLanguage, WORD subLanguage, BOOL deleteExisting) noexcept {
    const HANDLE update = BeginUpdateResourceW(path, deleteExisting);
    if (!update) return false;
    const auto language = static_cast<WORD>(subLanguage << 10 | primaryLanguage);
    if (!UpdateResourceW(update, type, MAKEINTRESOURCEW(id), language, const_cast<void*>(data), bytes)) {
        EndUpdateResourceW(update, TRUE);
        return false;
    }
    return EndUpdateResourceW(update, FALSE) != FALSE;
}

double Fingerprint(const void* data, std::uint32_t bytes) {
    if (bytes == 0) return 0.0;
    const ShellMemory<unsigned char> view(const_cast<unsigned char*>(Bytes(data)), bytes);
    return Persistence::Fingerprint(view);
}

double CheckValue(const void* data, std::uint32_t bytes) noexcept {
    double sum = 0.0;
    for (std::uint32_t i = 0; i < bytes; ++i) sum += Term(Bytes(data), i);
    return sum;
}

double WithoutCheckTerms(double value, const void* data, std::uint32_t bytes) noexcept {
    for (std::uint32_t i = bytes; i-- > 0;) value -= Term(Bytes(data), i);
    return value;
}

} // namespace StructPersistence
