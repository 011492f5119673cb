#pragma once
// CommandLine: the start options that the two programs hand each other. Each option is a switch
// and its value between the delimiters "* and *", with nothing between options:
//     "*/P:C:\Program Files\Volarix\*""*/S:1*"
// A starter builds the text with Build and passes it alone as the started program's command line;
// the started program parses its whole command line, its own path included, and ignores whatever
// lies outside the delimiters.
#include <cstdint>

#include "library/List.h"
#include "library/String.h"

class CommandLine {
public:
    // The switches, in the order in which Build writes them.
    enum class CommandLabel : std::uint32_t {
        HomeFolder = 0,      // "/P:" the programs' folder, ending in a backslash
        StartCount = 1,      // "/S:" how many main programs the server starts, decimal
        Origin = 2,          // "/H:" kOriginHotKey, kOriginTrayMenu or kOriginCommandLine
        Placement = 3,       // "/O:" kPlaceAtCursor or kPlaceDefault
        ExitMode = 4,        // "/E:" kExitAuto or kExitUser
        AutoExitSeconds = 5, // "/D:" seconds, decimal
    };
    using Option = Pair<CommandLabel, MStringEx<wchar_t>>;

    static constexpr const wchar_t* kOriginHotKey = L"FromHotKey";
    static constexpr const wchar_t* kOriginTrayMenu = L"FromSysTrayMenu";
    static constexpr const wchar_t* kOriginCommandLine = L"FromCmdLine";
    static constexpr const wchar_t* kPlaceAtCursor = L"Cursor";
    static constexpr const wchar_t* kPlaceDefault = L"Default";
    static constexpr const wchar_t* kExitAuto = L"Auto";
    static constexpr const wchar_t* kExitUser = L"User";

    // For building a text.
    CommandLine();
    // Parses the text: the first option of each switch counts, later ones and malformed text
    // are ignored.
    explicit CommandLine(const MStringEx<wchar_t>& text);
    virtual ~CommandLine() = default;
    CommandLine(const CommandLine&) = default;
    CommandLine& operator=(const CommandLine&) = default;

    // The value of the switch; empty when it is absent (as when it was given empty).
    [[nodiscard]] MStringEx<wchar_t> GetValue(CommandLabel label) const;

    // The text of the options in switch order, whatever their order in the list; of several
    // options with one switch the first is written. A value cannot hold the closing delimiter.
    [[nodiscard]] MStringEx<wchar_t> Build(MList<Option> options) const;

private:
    using Switch = Pair<CommandLabel, MStringEx<wchar_t>>;

    void Parse(const MStringEx<wchar_t>& text);

    MStringEx<wchar_t> opening_;
    MStringEx<wchar_t> closing_;
    MList<Switch> switches_;
    MList<Option> parsed_;
};
