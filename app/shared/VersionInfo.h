#pragma once
// The version strings of a program's own executable.
#include <windows.h>

#include "library/List.h"
#include "library/String.h"

// A key of the version resource's string table ("ProductName", "ProductVersion", ...) and its value.
using VersionString = Pair<MStringEx<wchar_t>, MStringEx<wchar_t>>;

// Fills the value of each key from the executable's version resource (null: the program's own
// module); every translation is read in order and a later one overwrites what an earlier one
// gave. A key that no translation holds, or a file without version information, gives an empty
// value.
MList<VersionString>& ReadVersionStrings(MList<VersionString>& keys, HMODULE module = nullptr);

// The product version up to its first "."; the whole version when it has none.
[[nodiscard]] MStringEx<wchar_t> MajorVersionOf(const MStringEx<wchar_t>& productVersion);
