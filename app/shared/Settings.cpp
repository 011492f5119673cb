#include "app/shared/Settings.h"

#include "app/shared/RegistryKey.h"

std::optional<Settings> ReadSettings(const wchar_t* settingsKey, REGSAM access) {
    const RegistryKey key = RegistryKey::Create(HKEY_CURRENT_USER, settingsKey, access);
    if (const std::optional<DWORD> value = key.ReadDword(Settings::kValueName)) return Settings(*value);
    return std::nullopt;
}

Settings ReadSettingsOr(const wchar_t* settingsKey, Settings fallback, REGSAM access) {
    return ReadSettings(settingsKey, access).value_or(fallback);
}

bool UpdateSettings(const wchar_t* settingsKey, std::optional<Settings> whenAbsent,
                    const std::function<void(Settings&)>& change) {
    return UpdateSettings(RegistryKey::Create(HKEY_CURRENT_USER, settingsKey, KEY_ALL_ACCESS), whenAbsent,
                          change);
}

bool UpdateSettings(const RegistryKey& key, std::optional<Settings> whenAbsent,
                    const std::function<void(Settings&)>& change) {
    if (!key) return false;
    std::optional<Settings> settings = whenAbsent;
    if (const std::optional<DWORD> stored = key.ReadDword(Settings::kValueName)) settings = Settings(*stored);
    if (!settings) return false;
    change(*settings);
    return key.WriteDword(Settings::kValueName, settings->Value());
}
