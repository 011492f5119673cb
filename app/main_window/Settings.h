#pragma once
// The main window's side of its stored settings: the device flags "AD%dF" of each device, and
// the one place where the window reads and rewrites "VX". Every writer changes only its own field
// in what it has just read, in one opening of the key; when no value is stored, the window's
// writers start from the default with the index of the device selected in the device list:
//     settings.Update([&](Settings& s) { s.SetOnTop(checked); });
// A key that cannot be opened is never reported: readers fall back to the default, writers skip.
#include <windows.h>

#include <functional>
#include <optional>

#include "app/shared/RegistryKey.h"
#include "app/shared/Settings.h"
#include "library/String.h"

// "AD%dF": for one device, named by its place in the device list (not its mixer id), whether its
// Advanced and Extended entries show and which of its lines is selected.
class DeviceFlags {
public:
    static constexpr DWORD kAdvanced = 0x80000000;
    static constexpr DWORD kExtended = 0x40000000;

    constexpr DeviceFlags() noexcept = default;
    explicit constexpr DeviceFlags(DWORD value) noexcept : value_(value) {}
    // What the Advanced and Extended boxes say, each counting only when it is checked and
    // enabled; Extended counts only together with Advanced.
    static constexpr DeviceFlags FromBoxes(bool advancedOn, bool extendedOn) noexcept {
        return DeviceFlags(advancedOn ? kAdvanced | (extendedOn ? kExtended : 0) : 0);
    }

    [[nodiscard]] constexpr DWORD Value() const noexcept { return value_; }
    [[nodiscard]] constexpr bool Advanced() const noexcept { return (value_ & kAdvanced) != 0; }
    [[nodiscard]] constexpr bool Extended() const noexcept { return (value_ & kExtended) != 0; }
    // The two options alone, as the placement values name them once shifted right by 30.
    [[nodiscard]] constexpr DWORD Options() const noexcept { return value_ & (kAdvanced | kExtended); }
    [[nodiscard]] constexpr unsigned Line() const noexcept { return value_ & 0xFF; }
    // The options with a line in the low byte; the bits between stay 0.
    [[nodiscard]] constexpr DeviceFlags WithLine(unsigned line) const noexcept {
        return DeviceFlags(Options() | (line & 0xFF));
    }

    friend constexpr bool operator==(DeviceFlags, DeviceFlags) noexcept = default;

    [[nodiscard]] static MStringEx<wchar_t> ValueName(unsigned device);
    // No flags and line 0 when the value is missing or is not a 4-byte REG_DWORD.
    [[nodiscard]] static DeviceFlags Read(const RegistryKey& key, unsigned device);
    static bool Write(const RegistryKey& key, unsigned device, DeviceFlags flags);

private:
    DWORD value_ = 0;
};

// What a start reads before it builds the device panes.
struct StartOptions {
    bool useUserNames = false;
    bool spinAccelerationSystem = false;
};

// What a start with devices restores: the stored settings with the device shown last, or the
// default and device 0 when nothing usable is stored; and the flags of the device it starts on.
struct StartSettings {
    Settings settings;
    unsigned device = 0;
    DeviceFlags flags;
};

class SettingsAccess {
public:
    // Where a writer starts when no value is stored.
    enum class WhenAbsent {
        DefaultWithSelection, // the default with the selected device's index (0 without a selection)
        Default,              // the default alone
        WriteNothing,
    };

    // `settingsKey` outlives this object.
    explicit SettingsAccess(const wchar_t* settingsKey) noexcept : key_(settingsKey) {}
    // The device list, whose selection writers store where no value is.
    void UseDeviceCombo(HWND deviceCombo) noexcept { deviceCombo_ = deviceCombo; }
    [[nodiscard]] const wchar_t* Key() const noexcept { return key_; }

    // The stored value, or the default.
    [[nodiscard]] Settings Read(REGSAM access = KEY_ALL_ACCESS) const;
    [[nodiscard]] StartOptions ReadStartOptions() const;
    // `deviceCount` bounds the stored device index: one that names no pane is not restored.
    [[nodiscard]] StartSettings ReadStartSettings(unsigned deviceCount) const;
    // The pixels on each side of the Minimal 1 views, 0 to 7, read with query access only: the
    // default's when nothing can be read.
    [[nodiscard]] int GetMinimalMargin() const;

    // Read-modify-write of "VX"; true when the value was written.
    bool Update(const std::function<void(Settings&)>& change,
                WhenAbsent whenAbsent = WhenAbsent::DefaultWithSelection) const;
    // The same, but nothing is written while no device is selected.
    bool UpdateForSelection(const std::function<void(Settings&)>& change) const;

    // Stores `device` as the selected device in "VX" and reads its flags, in one opening of the
    // key. Null only when the key cannot be opened: a failed write of "VX" still gives the flags.
    [[nodiscard]] std::optional<DeviceFlags> StoreSelectedDevice(unsigned device) const;
    // The same in a key opened by the caller.
    [[nodiscard]] static std::optional<DeviceFlags> StoreSelectedDevice(const RegistryKey& key,
                                                                        unsigned device);

    [[nodiscard]] DeviceFlags ReadDeviceFlags(unsigned device) const;
    bool WriteDeviceFlags(unsigned device, DeviceFlags flags) const;

    // The device list's selection, -1 for none.
    [[nodiscard]] int Selection() const noexcept;

private:
    [[nodiscard]] RegistryKey Open(REGSAM access) const;

    const wchar_t* key_;
    HWND deviceCombo_{};
};
