#pragma once
// The hot key that starts the main program and its two launch options, as the settings value
// "HKDD" keeps them: one 32-bit little-endian number stored as 4 bytes of REG_BINARY.
//
//     bit 31 Ctrl, 30 Alt, 29 Shift      the modifiers; none means there is no hot key
//     bit 28 open at the mouse cursor    bit 27 close after the countdown (auto-exit)
//     bits 8-15 the countdown's seconds  bits 0-7 the key's virtual-key code
#include <windows.h>

#include <optional>

struct HotKeySettings {
    UINT modifiers = 0; // MOD_CONTROL, MOD_ALT and MOD_SHIFT, as RegisterHotKey takes them
    BYTE key = 'A';
    bool atCursor = true;
    bool autoExit = false;
    BYTE autoExitSeconds = 3; // 1 to 9

    [[nodiscard]] bool HasModifier() const noexcept { return modifiers != 0; }
    friend bool operator==(const HotKeySettings&, const HotKeySettings&) = default;
};

constexpr const wchar_t* kHotKeySettingsValue = L"HKDD";

// The settings that the stored number holds; with none, the defaults. Seconds outside 1 to 9
// read as 3, and bits 16 to 26 mean nothing.
[[nodiscard]] HotKeySettings DecodeHotKeySettings(std::optional<DWORD> stored) noexcept;
// The number that keeps the settings, their seconds as they are.
[[nodiscard]] DWORD EncodeHotKeySettings(const HotKeySettings& settings) noexcept;

// The settings stored under the settings key (a path under HKEY_CURRENT_USER). A value that is
// not REG_BINARY of exactly 4 bytes, or none at all, gives the defaults.
[[nodiscard]] HotKeySettings ReadHotKeySettings(const wchar_t* settingsKey);
// Stores the settings there; a failure leaves the old value and is not reported.
void WriteHotKeySettings(const wchar_t* settingsKey, const HotKeySettings& settings);

// A hot key held down repeats. A press within this time of the last launch counts as such a
// repeat while the key is still down.
constexpr DWORD kHotKeyRepeatMs = 1000;

[[nodiscard]] constexpr bool IsHotKeyRepeat(DWORD sinceLastLaunchMs, bool keyStillDown) noexcept {
    return sinceLastLaunchMs < kHotKeyRepeatMs && keyStillDown;
}
