#pragma once
// RegistryKey: one opened registry key with typed, bounded reads. Every read states the type and
// size it accepts; a value of another type or size counts as absent, and no read ever leaves part
// of its result undefined or looks past the data the value holds. Keys are opened for one
// operation and closed when the object ends; nobody keeps one across operations.
//     const RegistryKey key = RegistryKey::Create(HKEY_CURRENT_USER, settingsKey, KEY_ALL_ACCESS);
//     if (const auto flags = key.ReadDword(L"AD0F")) ...
#include <windows.h>

#include <cstdint>
#include <optional>
#include <type_traits>

#include "library/Handle.h"
#include "library/String.h"

class RegistryKey {
public:
    // The longest text that ReadString accepts unless told otherwise, in characters.
    static constexpr DWORD kDefaultMaxTextLength = 32767;

    RegistryKey() noexcept = default;
    RegistryKey(RegistryKey&&) noexcept = default;
    RegistryKey& operator=(RegistryKey&&) noexcept = default;

    // Opens the key, creating it when missing; check IsOpen.
    [[nodiscard]] static RegistryKey Create(HKEY root, const wchar_t* path, REGSAM access);
    // Opens an existing key only.
    [[nodiscard]] static RegistryKey Open(HKEY root, const wchar_t* path, REGSAM access);

    [[nodiscard]] bool IsOpen() const noexcept { return static_cast<bool>(key_); }
    explicit operator bool() const noexcept { return IsOpen(); }
    [[nodiscard]] HKEY Get() const noexcept { return key_.Get(); }

    // A REG_DWORD of exactly 4 bytes.
    [[nodiscard]] std::optional<DWORD> ReadDword(const wchar_t* name) const;
    // A REG_BINARY of exactly sizeof(T) bytes, such as a stored rectangle.
    template <class T>
    [[nodiscard]] std::optional<T>
    ReadBinary(const wchar_t* name) const requires std::is_trivially_copyable_v<T> {
        T value{};
        if (!ReadExact(name, REG_BINARY, &value, sizeof value)) return std::nullopt;
        return value;
    }
    // The value types that a text read accepts.
    enum class TextTypes {
        String,             // REG_SZ alone
        StringOrExpandable, // REG_SZ or REG_EXPAND_SZ
        Any,                // whatever the type, its data taken as UTF-16 text
    };
    // A text of at most maxLength characters, up to its first zero; a value stored without its
    // terminator is read up to its end (an odd last byte is ignored).
    [[nodiscard]] std::optional<MStringEx<wchar_t>>
    ReadString(const wchar_t* name, DWORD maxLength = kDefaultMaxTextLength,
               TextTypes types = TextTypes::StringOrExpandable) const;

    // Each write answers whether it succeeded.
    bool WriteDword(const wchar_t* name, DWORD value) const;
    bool WriteBinary(const wchar_t* name, const void* data, DWORD size) const;
    // REG_SZ with its terminator.
    bool WriteString(const wchar_t* name, const MStringEx<wchar_t>& text) const;
    bool DeleteValue(const wchar_t* name) const;
    // Deletes every value of the key that it can, passing over any that it cannot; its subkeys
    // stay. True when none is left.
    bool DeleteAllValues() const;

private:
    explicit RegistryKey(HKEY key) noexcept : key_(key) {}

    // Exactly `size` bytes of the type into `data`; `data` is untouched when the value is absent.
    bool ReadExact(const wchar_t* name, DWORD type, void* data, DWORD size) const;

    RegistryKeyHolder key_;
};
