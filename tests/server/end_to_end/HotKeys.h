#pragma once
// Giving the server's hot key from outside, as a hand gives it, to a server whose start-up is over.
#include <windows.h>

#include <vector>

#include "tests/server/end_to_end/ServerFixture.h"

// Keys pressed together and let go in reverse order.
void PressTogether(const std::vector<WORD>& keys);

// What a main program that finds no server starts it with: one start of the main program.
constexpr const wchar_t* kOneStart = L"\"*/S:1*\"";

// Until a server started with kOneStart has started that main program. Only then has its start-up
// run to its end, hot key registered: WaitUntilRunning can return while the start-up still runs,
// since the dialog's thread answers a sent message also from inside it (while it gives the shell
// its icon), but the start that the start-up posts is handled only after it.
bool WaitUntilStarted(const ServerProcess& server, const ServerInstallation& install);
