#pragma once
// Small aids of the application tests: a registry key of their own that starts and ends empty,
// strings shown in failed checks, and running messages until a condition holds.
#include <windows.h>

#include <shlwapi.h>

#include <functional>
#include <string>

#include "library/String.h"
#include "tests/support/StringTestSupport.h"
#include "tests/support/WideText.h"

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

inline std::wstring Wide(const MStringEx<wchar_t>& s) {
    return std::wstring(s.TextPart());
}

// Dispatches this thread's messages until `condition` holds; its final value after `timeoutMs`.
inline bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (condition()) return true;
        if (GetTickCount() - start > timeoutMs) return condition();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}
