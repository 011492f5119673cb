#pragma once
// Crash reports: when a routine that catches everything has to give up, it leaves one error event
// in the Application event log before it tells the user. The event names the catch site by two
// numbers, the number of its source module and a number of the site, so that the maker finds it
// without symbols: "Crash at 3-1090. Error message: ...".
#include <windows.h>

#include <cstdint>
#include <span>

#include "library/String.h"

// One row of a program's table of the modules that hold catch sites.
struct SourceModule {
    const char* name; // the file name without folders and extension
    std::uint32_t number;
};

// What GetSourceFileNumber answers for a module that is not in the table.
constexpr std::uint32_t kUnknownSourceModule = 0xFFFFFFFF;

// Each program names its modules once, before its first report; the table is built from them
// on first use. The rows must stay valid for the life of the process.
void SetSourceModules(std::span<const SourceModule> rows) noexcept;

// The module's number: the characters after the last backslash or slash of `sourceFile`, without
// the extension, looked up ignoring case.
[[nodiscard]] std::uint32_t GetSourceFileNumber(const char* sourceFile);

// "Crash at %u-%u." with the module's number and the site, then " Error message: " and the
// message unless it is empty.
[[nodiscard]] MStringEx<wchar_t> CrashReportText(const MStringEx<wchar_t>& message, const char* sourceFile,
                                                 unsigned site);

// Writes the report as an error event (id 5) under the event source "company product". When the
// source cannot be opened nothing happens.
void ReportCrash(const MStringEx<wchar_t>& message, const char* sourceFile, unsigned site,
                 const MStringEx<wchar_t>& companyName, const MStringEx<wchar_t>& productName);
