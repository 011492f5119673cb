#include "server/HotKeySettings.h"

#include "app/shared/RegistryKey.h"

namespace {
constexpr DWORD kCtrl = 0x80000000;
constexpr DWORD kAlt = 0x40000000;
constexpr DWORD kShift = 0x20000000;
constexpr DWORD kAtCursor = 0x10000000;
constexpr DWORD kAutoExit = 0x08000000;
constexpr BYTE kDefaultSeconds = 3;
constexpr BYTE kMaxSeconds = 9;
} // namespace

HotKeySettings DecodeHotKeySettings(std::optional<DWORD> stored) noexcept {
    if (!stored) return {};
    const DWORD bits = *stored;
    HotKeySettings settings;
    if (bits & kCtrl) settings.modifiers |= MOD_CONTROL;
    if (bits & kAlt) settings.modifiers |= MOD_ALT;
    if (bits & kShift) settings.modifiers |= MOD_SHIFT;
    settings.key = LOBYTE(bits);
    settings.atCursor = (bits & kAtCursor) != 0;
    settings.autoExit = (bits & kAutoExit) != 0;
    const BYTE seconds = HIBYTE(LOWORD(bits));
    settings.autoExitSeconds = seconds >= 1 && seconds <= kMaxSeconds ? seconds : kDefaultSeconds;
    return settings;
}

DWORD EncodeHotKeySettings(const HotKeySettings& settings) noexcept {
    DWORD bits = settings.key | static_cast<DWORD>(settings.autoExitSeconds) << 8;
    if (settings.modifiers & MOD_CONTROL) bits |= kCtrl;
    if (settings.modifiers & MOD_ALT) bits |= kAlt;
    if (settings.modifiers & MOD_SHIFT) bits |= kShift;
    if (settings.atCursor) bits |= kAtCursor;
    if (settings.autoExit) bits |= kAutoExit;
    return bits;
}

HotKeySettings ReadHotKeySettings(const wchar_t* settingsKey) {
    const RegistryKey key = RegistryKey::Create(HKEY_CURRENT_USER, settingsKey, KEY_QUERY_VALUE);
    // A shorter value would leave part of the number undefined; like a longer one, it counts as absent.
    return DecodeHotKeySettings(key.ReadBinary<DWORD>(kHotKeySettingsValue));
}

void WriteHotKeySettings(const wchar_t* settingsKey, const HotKeySettings& settings) {
    const RegistryKey key = RegistryKey::Create(HKEY_CURRENT_USER, settingsKey, KEY_ALL_ACCESS);
    const DWORD bits = EncodeHotKeySettings(settings); // little-endian, as the value keeps it
    key.WriteBinary(kHotKeySettingsValue, &bits, sizeof bits);
}
