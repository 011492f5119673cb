// The main program's command line as the server writes it, and the number of starts that the
// server's own command line asks for.
#include <doctest/doctest.h>

#include "server/LaunchCommand.h"

namespace {
using Label = CommandLine::CommandLabel;
using Text = MStringEx<wchar_t>;
} // namespace

TEST_CASE("each way of starting tells the main program its folder, its origin, its place and how it ends") {
    const Text folder(L"C:\\Program Files\\Volarix 4\\");
    const CommandLine::Option seconds(Label::AutoExitSeconds, Text(L"3"));
    const struct {
        LaunchOptions options;
        std::optional<CommandLine::Option> extra;
        const wchar_t* expected;
    } kCases[] = {
        {{},
         std::nullopt,
         L"\"*/P:C:\\Program Files\\Volarix 4\\*\"\"*/H:FromCmdLine*\"\"*/O:Default*\"\"*/E:User*\""},
        {{.fromTray = true},
         std::nullopt,
         L"\"*/P:C:\\Program Files\\Volarix 4\\*\"\"*/H:FromSysTrayMenu*\"\"*/O:Default*\"\"*/E:User*\""},
        {{.atCursor = true, .fromHotKey = true},
         seconds,
         L"\"*/P:C:\\Program Files\\Volarix 4\\*\"\"*/H:FromHotKey*\"\"*/O:Cursor*\"\"*/E:User*\"\"*/D:3*\""},
        {{.autoExit = true, .fromTray = true, .fromHotKey = true},
         seconds,
         L"\"*/P:C:\\Program Files\\Volarix "
         L"4\\*\"\"*/H:FromHotKey*\"\"*/O:Default*\"\"*/E:Auto*\"\"*/D:3*\""},
    };
    for (const auto& [options, extra, expected] : kCases)
        CHECK(BuildLaunchCommandLine(options, folder, extra) == expected);
}

TEST_CASE("the main program reads back what the server wrote") {
    const Text folder(L"D:\\Tools\\");
    const CommandLine parsed(BuildLaunchCommandLine({.autoExit = true, .atCursor = true, .fromHotKey = true},
                                                    folder,
                                                    CommandLine::Option(Label::AutoExitSeconds, Text(L"7"))));
    CHECK(parsed.GetValue(Label::HomeFolder) == L"D:\\Tools\\");
    CHECK(parsed.GetValue(Label::Origin) == L"FromHotKey");
    CHECK(parsed.GetValue(Label::Placement) == L"Cursor");
    CHECK(parsed.GetValue(Label::ExitMode) == L"Auto");
    CHECK(parsed.GetValue(Label::AutoExitSeconds) == L"7");
    CHECK(parsed.GetValue(Label::StartCount).IsEmpty());
}

TEST_CASE("the start count is a plain decimal number, else none") {
    const struct {
        const wchar_t* commandLine;
        unsigned count;
    } kCases[] = {
        {L"\"C:\\Volarix\\VXServer.exe\"", 0},
        {L"\"*/S:*\"", 0},
        {L"\"*/S:0*\"", 0},
        {L"\"*/S:-1*\"", 0},
        {L"\"*/S:+*\"", 0},
        {L"\"*/S:++2*\"", 0},
        {L"\"*/S: 2*\"", 0},
        {L"\"*/S:2x*\"", 0},
        {L"\"*/P:C:\\*\"\"*/S:1*\"", 1},
        {L"\"*/s:+2*\"", 2},
        {L"\"*/S:30*\"", 30},
        {L"\"*/S:99999999999*\"", 2147483647},
    };
    for (const auto& [commandLine, count] : kCases) {
        CAPTURE(std::wstring(commandLine));
        CHECK(GetRequestedStartCount(CommandLine(Text(commandLine))) == count);
    }
}
