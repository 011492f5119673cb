#pragma once
// The main program's side of its meeting with the resident server and with its other instances.
#include <windows.h>

class CVolarixApp;

// True when the server runs for this user. Otherwise it starts the server, which then starts the
// main program again, or tells the user why it could not, and answers false: this instance ends.
bool EnsureServerRunning(CVolarixApp& app);

// The message by which a main window identifies itself to another instance of the same user;
// registered when the program starts, 0 when the registration failed.
extern UINT CommunicationMessage;

// Whether the window answers the identification request as a main window of this program for
// the current user. A window that does not answer within a second fails.
bool IsPeerMainWindow(HWND window);
