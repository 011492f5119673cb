#pragma once
// What the server tells a main program that it starts: why it was started, where its window opens
// and whether it closes itself after a countdown, all on its command line. And how many main
// programs the server's own command line asks it to start.
#include <optional>

#include "app/shared/CommandLine.h"
#include "library/String.h"

// Independent flags. A start that is neither from the tray nor from the hot key counts as one
// from the command line.
struct LaunchOptions {
    bool autoExit = false;   // "/E:" Auto instead of User
    bool atCursor = false;   // "/O:" Cursor instead of Default
    bool fromTray = false;   // "/H:" FromSysTrayMenu
    bool fromHotKey = false; // "/H:" FromHotKey, which wins over fromTray
};

// However many starts a request asks for, it makes at most this many.
constexpr unsigned kMaxMainProgramStarts = 22;

// The main program's whole command line: the options, the program folder (ending in a backslash)
// and the extra option, if any, in the switches' order.
[[nodiscard]] MStringEx<wchar_t>
BuildLaunchCommandLine(const LaunchOptions& options, const MStringEx<wchar_t>& programFolder,
                       const std::optional<CommandLine::Option>& extra = std::nullopt);

// The number of main programs that "/S:" asks for: decimal digits with at most one leading "+";
// anything else, a missing "/S:" included, asks for none. A number beyond 32 bits reads as the
// largest one.
[[nodiscard]] unsigned GetRequestedStartCount(const CommandLine& commandLine);

// The text that names the main program in the message of a failed start.
[[nodiscard]] MStringEx<wchar_t> GetProductLiteral();
