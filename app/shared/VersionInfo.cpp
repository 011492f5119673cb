#include "app/shared/VersionInfo.h"

#include <string_view>
#include <vector>

#include "app/shared/Process.h"

MList<VersionString>& ReadVersionStrings(MList<VersionString>& keys, HMODULE module) {
    for (VersionString& entry : keys) entry.second = L"";
    const MStringEx<wchar_t> path = GetModulePath(module);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.Text(), &ignored);
    if (size == 0) return keys;
    std::vector<BYTE> info(size, 0);
    if (!GetFileVersionInfoW(path.Text(), 0, size, info.data())) return keys;

    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* table = nullptr;
    UINT tableBytes = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &table, &tableBytes) || !table)
        return keys;
    const auto* translations = static_cast<const Translation*>(table);
    for (UINT i = 0; i < tableBytes / sizeof(Translation); ++i) {
        const auto prefix = MStringEx<wchar_t>::Format(L"\\StringFileInfo\\%04x%04x\\",
                                                       translations[i].language, translations[i].codePage);
        for (VersionString& entry : keys) {
            void* value = nullptr;
            UINT characters = 0;
            if (!VerQueryValueW(info.data(), (prefix + entry.first).Text(), &value, &characters) || !value)
                continue;
            const std::wstring_view text(static_cast<const wchar_t*>(value), characters);
            entry.second = MStringEx<wchar_t>(text.substr(0, text.find(L'\0')));
        }
    }
    return keys;
}

MStringEx<wchar_t> MajorVersionOf(const MStringEx<wchar_t>& productVersion) {
    const std::int32_t dot = productVersion.FindChar(L'.');
    return dot == MStringEx<wchar_t>::kNotFound ? productVersion
                                                : productVersion.Left(static_cast<std::uint32_t>(dot));
}
