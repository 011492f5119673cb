#include <doctest/doctest.h>

#include "app/Volarix.h"
#include "app/shared/CommandLine.h"
#include "tests/app/AppTestSupport.h"

namespace {

using Label = CommandLine::CommandLabel;
using Text = MStringEx<wchar_t>;

MList<CommandLine::Option> Options(std::initializer_list<CommandLine::Option> options) {
    MList<CommandLine::Option> list;
    for (const CommandLine::Option& option : options) list.Emplace(option);
    return list;
}

} // namespace

TEST_CASE("a command line yields the value of each switch it holds") {
    struct Case {
        const wchar_t* text;
        Label label;
        const wchar_t* value;
    };
    const Case cases[] = {
        // A program started from the shell: its path only.
        {L"\"C:\\Program Files\\Volarix\\Volarix.exe\"", Label::HomeFolder, L""},
        {L"\"C:\\V\\Volarix.exe\" \"*/P:C:\\V\\*\"\"*/E:Auto*\"", Label::HomeFolder, L"C:\\V\\"},
        {L"\"*/P:C:\\V\\*\"\"*/E:Auto*\"", Label::ExitMode, L"Auto"},
        {L"\"*/e:auto*\"", Label::ExitMode, L"auto"},                  // switches in any case
        {L"\"*/D:5*\"\"*/D:7*\"", Label::AutoExitSeconds, L"5"},       // the first of a switch wins
        {L"\"*/X:1*\"\"*/D*\"\"*D:4*\"", Label::AutoExitSeconds, L""}, // unknown, short, no slash
        {L"\"*/S:2*\"\"*/O:Cursor", Label::Placement, L""},            // an open delimiter ends the text
        {L"\"*/S:2*\"\"*/O:Cursor", Label::StartCount, L"2"},          // what came before it stays
        {L"\"*/H:*\"", Label::Origin, L""},                            // a switch without a value
        {L"text around \"*/H:FromHotKey*\" is ignored", Label::Origin, L"FromHotKey"},
    };
    for (const Case& c : cases) {
        CAPTURE(Wide(c.text));
        CHECK(Wide(CommandLine(c.text).GetValue(c.label)) == c.value);
    }
}

TEST_CASE("a built command line holds the switches in their fixed order, with nothing between them") {
    const CommandLine builder;
    CHECK(Wide(builder.Build(Options({{Label::StartCount, L"1"}, {Label::HomeFolder, L"C:\\V\\"}}))) ==
          L"\"*/P:C:\\V\\*\"\"*/S:1*\"");
    CHECK(Wide(builder.Build(Options({{Label::HomeFolder, L"C:\\V\\"}, {Label::StartCount, L"1"}}))) ==
          L"\"*/P:C:\\V\\*\"\"*/S:1*\"");
    CHECK(Wide(builder.Build(Options({{Label::AutoExitSeconds, L"3"}, {Label::AutoExitSeconds, L"9"}}))) ==
          L"\"*/D:3*\"");
    CHECK(Wide(builder.Build({})) == L"");

    SUBCASE("and reads back as it was written") {
        const Text text = builder.Build(Options({{Label::ExitMode, L"User"},
                                                 {Label::Placement, L"Cursor"},
                                                 {Label::Origin, L"FromHotKey"},
                                                 {Label::HomeFolder, L"C:\\Program Files\\Volarix Test\\"},
                                                 {Label::AutoExitSeconds, L"3"}}));
        CHECK(Wide(text) ==
              L"\"*/P:C:\\Program Files\\Volarix Test\\*\"\"*/H:FromHotKey*\"\"*/O:Cursor*\"\"*/E:User*\""
              L"\"*/D:3*\"");
        const CommandLine parsed(text);
        CHECK(Wide(parsed.GetValue(Label::HomeFolder)) == L"C:\\Program Files\\Volarix Test\\");
        CHECK(Wide(parsed.GetValue(Label::AutoExitSeconds)) == L"3");
    }
}

TEST_CASE("the main program takes its auto-exit delay, exit mode and placement from its start options") {
    struct Case {
        const wchar_t* text;
        DWORD delayMs;
    };
    const Case delays[] = {
        {L"", 3000},
        {L"\"*/D:5*\"", 5000},
        {L"\"*/D:1*\"", 1000},
        {L"\"*/D:9*\"", 9000},
        {L"\"*/D:0*\"", 3000},
        {L"\"*/D:10*\"", 3000},
        {L"\"*/D:-3*\"", 3000},
        {L"\"*/D:x5*\"", 3000},
        {L"\"*/D:7sec*\"", 7000},
        {L"\"*/D:4294967301*\"", 3000},
    };
    for (const Case& c : delays) {
        CAPTURE(Wide(c.text));
        CHECK(ParseLaunchOptions(c.text).autoExitDelayMs == c.delayMs);
    }

    CHECK(ParseLaunchOptions(L"\"*/E:aUTO*\"").autoExit);
    CHECK_FALSE(ParseLaunchOptions(L"\"*/E:Automatic*\"").autoExit);
    CHECK_FALSE(ParseLaunchOptions(L"\"*/E:User*\"").autoExit);
    CHECK(ParseLaunchOptions(L"\"*/O:cursor*\"").placeAtCursor);
    CHECK_FALSE(ParseLaunchOptions(L"\"*/O:Default*\"").placeAtCursor);
}

TEST_CASE("the home folder ends in one backslash, and is the executable's folder unless one is given") {
    CHECK(Wide(HomeFolderFrom(L"C:\\Volarix")) == L"C:\\Volarix\\");
    CHECK(Wide(HomeFolderFrom(L"C:\\Volarix\\")) == L"C:\\Volarix\\");

    wchar_t path[MAX_PATH];
    const std::wstring executable(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    CHECK(Wide(HomeFolderFrom(L"")) == executable.substr(0, executable.find_last_of(L'\\') + 1));
}
