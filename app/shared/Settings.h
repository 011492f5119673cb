#pragma once
// The settings value "VX": most of the main program's options packed into one REG_DWORD under
// the settings key, shared by every running instance and read by the server. Nobody keeps a copy
// across operations: a reader opens the key and reads the whole value, a writer changes only its
// own field in what it has just read and writes all four bytes back in the same opening, so
// that the last writer wins for the whole value.
//     UpdateSettings(settingsKey, Settings::WithDevice(selection),
//                    [&](Settings& s) { s.SetOnTop(checked); });
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>

class RegistryKey;

class Settings {
public:
    // Device 0, Fixed, every note enabled, OEM names, not on top, spin acceleration None, margin 0,
    // tray icon shown, taskbar button and title bar on, Standard view.
    static constexpr DWORD kDefault = 0x180FE000;
    static constexpr const wchar_t* kValueName = L"VX";

    // The note classes: while its bit is set, that discretionary note may show.
    static constexpr DWORD kNoteAgileMode = 0x00002000;
    static constexpr DWORD kNoteRestoreAllSettings = 0x00004000;
    static constexpr DWORD kNoteNoTopNoTaskbar = 0x00008000;
    static constexpr DWORD kNoteMinimalView = 0x00010000;
    static constexpr DWORD kNoteNoTitleBar = 0x00020000;
    static constexpr DWORD kNoteAdvancedEntries = 0x00040000;
    static constexpr DWORD kNoteDisplayResolution = 0x00080000;
    static constexpr DWORD kAllNotes = 0x000FE000;

    constexpr Settings() noexcept = default;
    explicit constexpr Settings(DWORD value) noexcept : value_(value) {}
    // The default with a device index, where a writer finds no value.
    static constexpr Settings WithDevice(unsigned index) noexcept {
        Settings s;
        s.SetDeviceIndex(index);
        return s;
    }

    [[nodiscard]] constexpr DWORD Value() const noexcept { return value_; }

    // Bits 0-7; writing the index clears bits 8-9 as well.
    [[nodiscard]] constexpr unsigned DeviceIndex() const noexcept { return value_ & 0xFF; }
    constexpr void SetDeviceIndex(unsigned index) noexcept { Put(0x3FF, 0, index & 0xFF); }

    // The operation mode 0 to 5 (Fixed, Fixed-Fade, Fixed-Hide, Agile, Agile-Fade, Agile-Hide),
    // kept in bits 10-12 under codes of their own; the codes 3 and 7 read as Fixed, and a mode
    // above 5 is stored as Fixed.
    [[nodiscard]] constexpr unsigned OperationMode() const noexcept {
        constexpr unsigned kModeOfCode[8] = {0, 4, 2, 0, 1, 5, 3, 0};
        return kModeOfCode[(value_ >> 10) & 7];
    }
    constexpr void SetOperationMode(unsigned mode) noexcept {
        constexpr unsigned kCodeOfMode[6] = {0, 4, 2, 6, 1, 5};
        Put(0x1C00, 10, mode < 6 ? kCodeOfMode[mode] : 0);
    }

    [[nodiscard]] constexpr bool IsNoteEnabled(DWORD noteClass) const noexcept {
        return (value_ & noteClass & kAllNotes) != 0;
    }
    constexpr void SetNoteEnabled(DWORD noteClass, bool enabled) noexcept {
        SetBits(noteClass & kAllNotes, enabled);
    }

    [[nodiscard]] constexpr bool UseUserNames() const noexcept { return Bit(20); }
    constexpr void SetUseUserNames(bool on) noexcept { SetBits(1u << 20, on); }
    [[nodiscard]] constexpr bool OnTop() const noexcept { return Bit(21); }
    constexpr void SetOnTop(bool on) noexcept { SetBits(1u << 21, on); }
    // System: the spin buttons use their whole acceleration table; otherwise None.
    [[nodiscard]] constexpr bool SpinAccelerationSystem() const noexcept { return Bit(22); }
    constexpr void SetSpinAccelerationSystem(bool on) noexcept { SetBits(1u << 22, on); }
    // Pixels on each side of the Minimal 1 views, 0 to 7.
    [[nodiscard]] constexpr unsigned MinimalMargin() const noexcept { return (value_ >> 23) & 7; }
    constexpr void SetMinimalMargin(unsigned pixels) noexcept { Put(0x03800000, 23, pixels & 7); }
    [[nodiscard]] constexpr bool TrayIconHidden() const noexcept { return Bit(26); }
    constexpr void SetTrayIconHidden(bool hidden) noexcept { SetBits(1u << 26, hidden); }
    [[nodiscard]] constexpr bool Taskbar() const noexcept { return Bit(27); }
    constexpr void SetTaskbar(bool on) noexcept { SetBits(1u << 27, on); }
    [[nodiscard]] constexpr bool TitleBar() const noexcept { return Bit(28); }
    constexpr void SetTitleBar(bool on) noexcept { SetBits(1u << 28, on); }
    // The view mode 0 to 5 in bits 29-31; 6 and 7 read as Standard (0).
    [[nodiscard]] constexpr unsigned ViewMode() const noexcept {
        const unsigned mode = value_ >> 29;
        return mode < 6 ? mode : 0;
    }
    constexpr void SetViewMode(unsigned mode) noexcept { Put(0xE0000000, 29, mode < 6 ? mode : 0); }

    friend constexpr bool operator==(Settings, Settings) noexcept = default;

private:
    [[nodiscard]] constexpr bool Bit(unsigned n) const noexcept { return ((value_ >> n) & 1) != 0; }
    constexpr void SetBits(DWORD mask, bool on) noexcept { value_ = on ? value_ | mask : value_ & ~mask; }
    constexpr void Put(DWORD mask, unsigned shift, DWORD field) noexcept {
        value_ = (value_ & ~mask) | ((field << shift) & mask);
    }

    DWORD value_ = kDefault;
};

// The stored value under the key (a path under HKEY_CURRENT_USER): null when the key cannot be
// opened or holds no 4-byte value.
[[nodiscard]] std::optional<Settings> ReadSettings(const wchar_t* settingsKey,
                                                   REGSAM access = KEY_QUERY_VALUE);
// The stored value, or `fallback` when there is none.
[[nodiscard]] Settings ReadSettingsOr(const wchar_t* settingsKey, Settings fallback = Settings(),
                                      REGSAM access = KEY_QUERY_VALUE);

// Read-modify-write of the value in one opening of the key (created when missing). When no value
// is stored, `whenAbsent` is changed and written; a null `whenAbsent` writes nothing then. True
// when the value was written.
bool UpdateSettings(const wchar_t* settingsKey, std::optional<Settings> whenAbsent,
                    const std::function<void(Settings&)>& change);
// The same in a key that the caller has opened, for an operation that goes on in that opening.
bool UpdateSettings(const RegistryKey& key, std::optional<Settings> whenAbsent,
                    const std::function<void(Settings&)>& change);
