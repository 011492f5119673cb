#pragma once
// A registry key of a test's own, which starts and ends empty.
#include <windows.h>

#include <shlwapi.h>

#include <string>

// A key under HKEY_CURRENT_USER that exists, empty, for the life of the object.
class ScratchKey {
public:
    explicit ScratchKey(const wchar_t* path = L"Software\\Korvanworks\\Volarix App Tests") : path_(path) {
        SHDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
        RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr);
    }
    ~ScratchKey() {
        RegCloseKey(key_);
        SHDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
    }
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    const wchar_t* Path() const { return path_.c_str(); }
    HKEY Get() const { return key_; }

    // Stores raw bytes of any type, for values that the program never writes itself.
    void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) const {
        RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), size);
    }
    void SetDword(const wchar_t* name, DWORD value) const { SetRaw(name, REG_DWORD, &value, sizeof value); }
    bool Has(const wchar_t* name) const {
        return RegQueryValueExW(key_, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }
    DWORD Dword(const wchar_t* name) const {
        DWORD value = 0, size = sizeof value;
        RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        return value;
    }

private:
    std::wstring path_;
    HKEY key_{};
};
