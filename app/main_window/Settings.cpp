#include "app/main_window/Settings.h"

#include <optional>

#include "resources/volarix/main_window/MainWindowIds.h"

MStringEx<wchar_t> DeviceFlags::ValueName(unsigned device) {
    return MStringEx<wchar_t>::FormatResource(IDS_DEVICE_FLAGS_VALUE, device);
}

DeviceFlags DeviceFlags::Read(const RegistryKey& key, unsigned device) {
    return DeviceFlags(key.ReadDword(ValueName(device).Text()).value_or(0));
}

bool DeviceFlags::Write(const RegistryKey& key, unsigned device, DeviceFlags flags) {
    return key.WriteDword(ValueName(device).Text(), flags.Value());
}

RegistryKey SettingsAccess::Open(REGSAM access) const {
    return RegistryKey::Create(HKEY_CURRENT_USER, key_, access);
}

int SettingsAccess::Selection() const noexcept {
    if (!deviceCombo_) return -1;
    return static_cast<int>(SendMessageW(deviceCombo_, CB_GETCURSEL, 0, 0));
}

Settings SettingsAccess::Read(REGSAM access) const {
    return ReadSettingsOr(key_, Settings(), access);
}

StartOptions SettingsAccess::ReadStartOptions() const {
    const RegistryKey key = Open(KEY_ALL_ACCESS);
    if (!key) return {};
    const Settings settings(key.ReadDword(Settings::kValueName).value_or(Settings::kDefault));
    return {settings.UseUserNames(), settings.SpinAccelerationSystem()};
}

StartSettings SettingsAccess::ReadStartSettings(unsigned deviceCount) const {
    const RegistryKey key = Open(KEY_ALL_ACCESS);
    if (!key) return {};
    StartSettings start;
    if (const std::optional<DWORD> stored = key.ReadDword(Settings::kValueName)) {
        const Settings settings(*stored);
        if (settings.DeviceIndex() < deviceCount) {
            start.settings = settings;
            start.device = settings.DeviceIndex();
            start.settings.SetDeviceIndex(start.device); // bits 8-9 carry nothing
        }
    }
    // Device 0's own line and options still come back when the stored device has gone.
    start.flags = DeviceFlags::Read(key, start.device);
    return start;
}

int SettingsAccess::GetMinimalMargin() const {
    return static_cast<int>(Read(KEY_QUERY_VALUE).MinimalMargin());
}

bool SettingsAccess::Update(const std::function<void(Settings&)>& change, WhenAbsent whenAbsent) const {
    std::optional<Settings> base;
    if (whenAbsent == WhenAbsent::DefaultWithSelection) {
        const int selection = Selection();
        base = Settings::WithDevice(selection < 0 ? 0 : static_cast<unsigned>(selection));
    } else if (whenAbsent == WhenAbsent::Default) {
        base = Settings();
    }
    return UpdateSettings(key_, base, change);
}

bool SettingsAccess::UpdateForSelection(const std::function<void(Settings&)>& change) const {
    if (Selection() < 0) return false;
    return Update(change, WhenAbsent::DefaultWithSelection);
}

std::optional<DeviceFlags> SettingsAccess::StoreSelectedDevice(unsigned device) const {
    return StoreSelectedDevice(Open(KEY_ALL_ACCESS), device);
}

std::optional<DeviceFlags> SettingsAccess::StoreSelectedDevice(const RegistryKey& key, unsigned device) {
    if (!key) return std::nullopt;
    UpdateSettings(key, Settings(), [device](Settings& s) { s.SetDeviceIndex(device); });
    return DeviceFlags::Read(key, device);
}

DeviceFlags SettingsAccess::ReadDeviceFlags(unsigned device) const {
    return DeviceFlags::Read(Open(KEY_ALL_ACCESS), device);
}

bool SettingsAccess::WriteDeviceFlags(unsigned device, DeviceFlags flags) const {
    const RegistryKey key = Open(KEY_ALL_ACCESS);
    return key && DeviceFlags::Write(key, device, flags);
}
