#pragma once
// The Windows 2000 compatibility layer, which both programs need on Windows whose reported major
// version is above 5: one REG_SZ value "WIN2000" per executable, named by its full path, under
// the current user's layers key. The system applies it to processes started after the value
// exists, and a process under the layer reads a major version of 5.
#include <windows.h>

#include "app/shared/RegistryKey.h"
#include "library/String.h"

constexpr const wchar_t* kCompatibilityLayersKey =
    L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
constexpr const wchar_t* kWindows2000Layer = L"WIN2000";

// The major version that the system reports to this process (RtlGetVersion), which the layer
// lowers; 0 when the system does not say.
[[nodiscard]] DWORD ReportedMajorVersion() noexcept;
// Whether the system asks for the layer.
[[nodiscard]] inline bool NeedsCompatibilityLayer() noexcept {
    return ReportedMajorVersion() > 5;
}

// The layers key of the current user, created when missing, with full access.
[[nodiscard]] RegistryKey OpenCompatibilityLayers();
// Present only as a REG_SZ that reads exactly "WIN2000".
[[nodiscard]] bool IsCompatibilityLayerSet(const RegistryKey& layers, const wchar_t* executable);
bool SetCompatibilityLayer(const RegistryKey& layers, const wchar_t* executable);
bool RemoveCompatibilityLayer(const RegistryKey& layers, const wchar_t* executable);
