#include "app/shared/RegistryKey.h"

#include <cstring>
#include <vector>

RegistryKey RegistryKey::Create(HKEY root, const wchar_t* path, REGSAM access) {
    HKEY key{};
    if (RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return {};
    return RegistryKey(key);
}

RegistryKey RegistryKey::Open(HKEY root, const wchar_t* path, REGSAM access) {
    HKEY key{};
    if (RegOpenKeyExW(root, path, 0, access, &key) != ERROR_SUCCESS) return {};
    return RegistryKey(key);
}

bool RegistryKey::ReadExact(const wchar_t* name, DWORD type, void* data, DWORD size) const {
    if (!IsOpen()) return false;
    // One byte more than wanted, so that a longer value is told apart from one of the right size.
    std::vector<BYTE> buffer(std::size_t{size} + 1);
    DWORD stored = size + 1;
    DWORD storedType = REG_NONE;
    if (RegQueryValueExW(key_.Get(), name, nullptr, &storedType, buffer.data(), &stored) != ERROR_SUCCESS)
        return false;
    if (storedType != type || stored != size) return false;
    std::memcpy(data, buffer.data(), size);
    return true;
}

std::optional<DWORD> RegistryKey::ReadDword(const wchar_t* name) const {
    DWORD value = 0;
    if (!ReadExact(name, REG_DWORD, &value, sizeof value)) return std::nullopt;
    return value;
}

namespace {
bool Accepts(RegistryKey::TextTypes types, DWORD type) noexcept {
    switch (types) {
    case RegistryKey::TextTypes::String:
        return type == REG_SZ;
    case RegistryKey::TextTypes::StringOrExpandable:
        return type == REG_SZ || type == REG_EXPAND_SZ;
    case RegistryKey::TextTypes::Any:
        return true;
    }
    return false;
}
} // namespace

std::optional<MStringEx<wchar_t>> RegistryKey::ReadString(const wchar_t* name, DWORD maxLength,
                                                          TextTypes types) const {
    if (!IsOpen()) return std::nullopt;
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(key_.Get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    if (!Accepts(types, type)) return std::nullopt;
    // The terminator may or may not be stored; a text of maxLength characters may carry it.
    const std::uint64_t limit = (std::uint64_t{maxLength} + 1) * sizeof(wchar_t);
    if (size > limit) return std::nullopt;
    std::vector<wchar_t> units(size / sizeof(wchar_t) + 1, L'\0');
    DWORD read = CheckDwordFit(units.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key_.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(units.data()), &read) !=
            ERROR_SUCCESS ||
        !Accepts(types, type) || read > size)
        return std::nullopt; // changed between the two queries
    std::wstring_view text(units.data(), read / sizeof(wchar_t));
    text = text.substr(0, text.find(L'\0'));
    if (text.size() > maxLength) return std::nullopt;
    return MStringEx<wchar_t>(text);
}

bool RegistryKey::WriteDword(const wchar_t* name, DWORD value) const {
    return IsOpen() && RegSetValueExW(key_.Get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                      sizeof value) == ERROR_SUCCESS;
}

bool RegistryKey::WriteBinary(const wchar_t* name, const void* data, DWORD size) const {
    return IsOpen() && RegSetValueExW(key_.Get(), name, 0, REG_BINARY, static_cast<const BYTE*>(data),
                                      size) == ERROR_SUCCESS;
}

bool RegistryKey::WriteString(const wchar_t* name, const MStringEx<wchar_t>& text) const {
    if (!IsOpen()) return false;
    const MStringEx<wchar_t> terminated(text.TextPart());
    const DWORD size = CheckedMultiply<sizeof(wchar_t)>(terminated.Count());
    return RegSetValueExW(key_.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(terminated.Text()),
                          size) == ERROR_SUCCESS;
}

bool RegistryKey::DeleteValue(const wchar_t* name) const {
    return IsOpen() && RegDeleteValueW(key_.Get(), name) == ERROR_SUCCESS;
}

bool RegistryKey::DeleteAllValues() const {
    if (!IsOpen()) return false;
    // Names are at most 16,383 characters. Deleting the first value left, until none is, does not
    // depend on the order in which the registry enumerates the rest; a value that cannot be
    // deleted, or read, stays in front and the next one is taken.
    constexpr std::size_t kLongestValueName = 16383;
    std::vector<wchar_t> name(kLongestValueName + 1);
    DWORD kept = 0;
    for (;;) {
        DWORD length = static_cast<DWORD>(name.size());
        const LONG result =
            RegEnumValueW(key_.Get(), kept, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) return kept == 0;
        if (result != ERROR_SUCCESS || RegDeleteValueW(key_.Get(), name.data()) != ERROR_SUCCESS) ++kept;
    }
}
