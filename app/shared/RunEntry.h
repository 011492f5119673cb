#pragma once
// The start-with-Windows entry: one value under the user's Run key naming the server in quotation
// marks. The server keeps it pointing at itself, takes over the entry of an older version, and
// adds it by itself only on its first start for the user; after that, a missing entry means that
// the user switched the option off. The main program's option deletes the entry or writes it for
// the server beside the main program.
#include "library/String.h"

namespace RunEntry {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueName = L"Volarix 4 - {03CA7E57-01E1-4978-BC0A-A39982E37DDA}";
// The older version's value, holding a path with or without quotation marks.
constexpr const wchar_t* kLegacyValueName = L"Volarix 4";
// REG_DWORD 1 under the settings key once the server has registered itself for this user.
constexpr const wchar_t* kFirstStartMarker = L"VXSWSSQA";
// Values are read into a buffer of this many bytes; a longer one counts as absent.
constexpr DWORD kMaxDataSize = 100000;
constexpr DWORD kMaxTextLength = kMaxDataSize / sizeof(wchar_t) - 1;

// The older version's entry, when it named the server or the main program: its path without the
// quotation marks. Empty for any other entry, which is left alone.
[[nodiscard]] inline MStringEx<wchar_t> TakenOverLegacyPath(MStringEx<wchar_t> legacy) {
    legacy.TrimChar(L'"');
    if (legacy.EndsWithNoCase(MStringEx<wchar_t>(L"\\VXServer.exe")) ||
        legacy.EndsWithNoCase(MStringEx<wchar_t>(L"\\Volarix.exe")))
        return legacy;
    return {};
}

// Whether the entry is to be written with `own`, the server's quoted path, given the current
// entry (empty when missing), the taken-over legacy path and whether this is the first start.
[[nodiscard]] inline bool ShouldWrite(const MStringEx<wchar_t>& current, const MStringEx<wchar_t>& legacy,
                                      bool firstStart, const MStringEx<wchar_t>& own) {
    if (current.IsEmpty() && legacy.IsEmpty()) return firstStart;
    return !current.EqualsNoCase(own);
}

} // namespace RunEntry
