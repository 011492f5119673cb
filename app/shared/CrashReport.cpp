#include "app/shared/CrashReport.h"

#include <memory>
#include <string_view>

#include "library/Dictionary.h"

namespace {

constexpr WORD kCrashEventId = 5;

std::span<const SourceModule> modules;

using SourceFileTable = Dictionary<MStringEx<char>, std::uint32_t>;

SourceFileTable& Table() {
    static SourceFileTable table;
    return table;
}

// Adds the rows that the program named.
void BuildSourceFileTable() {
    for (const SourceModule& row : modules)
        Table().Add(std::make_unique<SourceFileTable::Entry>(MStringEx<char>(row.name), row.number));
}

std::string_view ModuleName(std::string_view file) {
    const std::size_t folder = file.find_last_of("\\/");
    if (folder != std::string_view::npos) file.remove_prefix(folder + 1);
    return file.substr(0, file.find_last_of('.'));
}

} // namespace

void SetSourceModules(std::span<const SourceModule> rows) noexcept {
    modules = rows;
}

std::uint32_t GetSourceFileNumber(const char* sourceFile) {
    SourceFileTable& table = Table();
    if (table.IsEmpty()) BuildSourceFileTable();
    const MStringEx<char> name(ModuleName(sourceFile ? sourceFile : ""));
    return table.ContainsKey(name) ? table.Get(name) : kUnknownSourceModule;
}

MStringEx<wchar_t> CrashReportText(const MStringEx<wchar_t>& message, const char* sourceFile, unsigned site) {
    MStringEx<wchar_t> text =
        MStringEx<wchar_t>::Format(L"Crash at %u-%u.", GetSourceFileNumber(sourceFile), site);
    if (!message.TextPart().empty()) text += MStringEx<wchar_t>(L" Error message: ") + message;
    return text;
}

void ReportCrash(const MStringEx<wchar_t>& message, const char* sourceFile, unsigned site,
                 const MStringEx<wchar_t>& companyName, const MStringEx<wchar_t>& productName) {
    const MStringEx<wchar_t> sourceName = MStringEx<wchar_t>::Format(L"%s %s", companyName, productName);
    const HANDLE source = RegisterEventSourceW(nullptr, sourceName.Text());
    if (!source) return;
    const MStringEx<wchar_t> text = CrashReportText(message, sourceFile, site);
    const wchar_t* strings[] = {text.Text()};
    ReportEventW(source, EVENTLOG_ERROR_TYPE, 0, kCrashEventId, nullptr, 1, 0, strings, nullptr);
    DeregisterEventSource(source);
}
