#include "tests/stress/RegistryGarbage.h"

#include <windows.h>

#include <mmsystem.h>

#include <vector>

#include "app/shared/RunEntry.h"
#include "tests/support/Installation.h"

namespace {

constexpr const wchar_t* kSettingsKey = L"Software\\Korvanworks\\Volarix\\4";
constexpr const wchar_t* kLayersKey =
    L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";
constexpr unsigned kDeviceNameChars = MAXPNAMELEN - 1;
constexpr unsigned kViews = 6;
constexpr unsigned kLinesNamed = 4;
constexpr unsigned kFlagCombinations = 4;

const DWORD kTypes[] = {REG_NONE,          REG_SZ,     REG_EXPAND_SZ, REG_BINARY, REG_DWORD,
                        REG_DWORD,         REG_BINARY, REG_MULTI_SZ,  REG_QWORD,  REG_DWORD_BIG_ENDIAN,
                        REG_RESOURCE_LIST, 0x7FFF1234};
// Sizes that the readers expect, one byte off them, and others.
const DWORD kSizes[] = {0, 1, 2, 3, 4, 4, 5, 6, 8, 19, 20, 20, 21, 40, 64, 255, 4096, 100002};

void Write(Random& random, HKEY key, const std::wstring& name) {
    std::vector<BYTE> bytes(random.Pick(kSizes));
    for (BYTE& byte : bytes) byte = static_cast<BYTE>(random.Bits());
    // Texts of printable characters without their terminator, which a reader might run past.
    if (random.Chance(25))
        for (BYTE& byte : bytes) byte = static_cast<BYTE>('A' + random.Below(26));
    RegSetValueExW(key, name.c_str(), 0, random.Pick(kTypes), bytes.data(), static_cast<DWORD>(bytes.size()));
}

void WriteEach(Random& random, HKEY root, const wchar_t* path, const std::vector<std::wstring>& names) {
    HKEY key{};
    if (RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    for (const std::wstring& name : names) Write(random, key, name);
    RegCloseKey(key);
}

std::vector<std::wstring> SettingsValueNames(Random& random, const RandomCard& card) {
    std::vector<std::wstring> names = {L"VX", L"LLDSID", RunEntry::kFirstStartMarker, L"HKDD"};
    wchar_t name[256];
    for (unsigned device = 0; device < 8; ++device) {
        wsprintfW(name, L"AD%dF", device);
        names.push_back(name);
        for (unsigned destination = 0; destination < 4; ++destination) {
            wsprintfW(name, L"AD%dMD%dSCO", device, destination);
            names.push_back(name);
        }
    }
    for (const CardDevice& device : card.devices) {
        const std::wstring oemName = device.name.substr(0, kDeviceNameChars);
        names.push_back(oemName + L" User Name");
        for (unsigned view = 0; view < kViews; ++view)
            for (unsigned line = 0; line < kLinesNamed; ++line)
                for (unsigned flags = 0; flags < kFlagCombinations; ++flags) {
                    if (!random.Chance(30)) continue;
                    _snwprintf(name, 255, L"%s DL%u AM%u F%u", oemName.c_str(), line, view, flags);
                    name[255] = L'\0';
                    names.push_back(name);
                }
    }
    return names;
}

} // namespace

void FillRegistryWithGarbage(Random& random, const RandomCard& card) {
    WriteEach(random, HKEY_CURRENT_USER, kSettingsKey, SettingsValueNames(random, card));
    WriteEach(random, HKEY_CURRENT_USER, RunEntry::kRunKey,
              {RunEntry::kValueName, RunEntry::kLegacyValueName});
    WriteEach(random, HKEY_CURRENT_USER, kLayersKey,
              {Installation::Path(L"Volarix.exe"), Installation::Path(L"VXServer.exe")});
}

void GarbageOutsideSettings::Remove() {
    HKEY run{};
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RunEntry::kRunKey, 0, KEY_SET_VALUE, &run) == ERROR_SUCCESS) {
        RegDeleteValueW(run, RunEntry::kValueName);
        RegDeleteValueW(run, RunEntry::kLegacyValueName);
        RegCloseKey(run);
    }
    RemoveCompatibilityLayer(Installation::Path(L"Volarix.exe"));
    RemoveCompatibilityLayer(Installation::Path(L"VXServer.exe"));
}
