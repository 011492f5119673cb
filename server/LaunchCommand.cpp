#include "server/LaunchCommand.h"

#include <cwchar>

namespace {
using Label = CommandLine::CommandLabel;
using Text = MStringEx<wchar_t>;

const wchar_t* OriginOf(const LaunchOptions& options) {
    if (options.fromHotKey) return CommandLine::kOriginHotKey;
    return options.fromTray ? CommandLine::kOriginTrayMenu : CommandLine::kOriginCommandLine;
}
} // namespace

Text BuildLaunchCommandLine(const LaunchOptions& options, const Text& programFolder,
                            const std::optional<CommandLine::Option>& extra) {
    MList<CommandLine::Option> pairs;
    pairs.Emplace(Label::ExitMode, Text(options.autoExit ? CommandLine::kExitAuto : CommandLine::kExitUser));
    pairs.Emplace(Label::Placement,
                  Text(options.atCursor ? CommandLine::kPlaceAtCursor : CommandLine::kPlaceDefault));
    pairs.Emplace(Label::Origin, Text(OriginOf(options)));
    pairs.Emplace(Label::HomeFolder, programFolder);
    if (extra) pairs.Emplace(*extra);
    return CommandLine().Build(std::move(pairs));
}

unsigned GetRequestedStartCount(const CommandLine& commandLine) {
    const Text count = commandLine.GetValue(Label::StartCount);
    if (!count.IsValidNumber(true)) return 0;
    // Only digits remain after the sign, so the number is never negative; wcstol caps it at LONG_MAX.
    return static_cast<unsigned>(std::wcstol(count.Text(), nullptr, 10));
}

Text GetProductLiteral() {
    return Text(L"Volarix");
}
