#include "app/shared/CompatibilityLayer.h"

namespace {
using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOEXW*);
} // namespace

DWORD ReportedMajorVersion() noexcept {
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof version;
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto query = ntdll ? reinterpret_cast<RtlGetVersionFunction>(
                                   reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlGetVersion")))
                             : nullptr;
    if (!query || query(&version) != 0) return 0;
    return version.dwMajorVersion;
}

RegistryKey OpenCompatibilityLayers() {
    return RegistryKey::Create(HKEY_CURRENT_USER, kCompatibilityLayersKey, KEY_ALL_ACCESS);
}

bool IsCompatibilityLayerSet(const RegistryKey& layers, const wchar_t* executable) {
    const auto value =
        layers.ReadString(executable, RegistryKey::kDefaultMaxTextLength, RegistryKey::TextTypes::String);
    return value && *value == kWindows2000Layer;
}

bool SetCompatibilityLayer(const RegistryKey& layers, const wchar_t* executable) {
    return layers.WriteString(executable, kWindows2000Layer);
}

bool RemoveCompatibilityLayer(const RegistryKey& layers, const wchar_t* executable) {
    return layers.DeleteValue(executable);
}
