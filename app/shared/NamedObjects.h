#pragma once
// The named kernel objects through which the main program and the server meet, and the user's
// name that makes most of them private to one user. The programs never send each other window
// messages; besides the command line and the registry these names are all they share. Each
// program opens its own handles and closes them itself; whoever creates a name first decides the
// object's reset kind and initial state, and both programs create each event with the same ones.
#include <windows.h>

#include "library/Handle.h"
#include "library/String.h"

// The name of the user who runs the process; empty when the system cannot say. The per-user
// objects of a user whose name cannot be read are shared by every such user.
[[nodiscard]] MStringEx<wchar_t> GetCurrentUserName();

enum class SharedEvent {
    InstanceMarker,    // held open by every running main program; the server probes it
    QuitAll,           // set by the server's Exit All; every main program closes
    TrayIconChange,    // set by the main program when its tray-icon option changes
    UninstallExitAll,  // for all users, set by an uninstaller: every instance of both programs ends
    InstanceUninstall, // for all users, held open to tell an uninstaller that an instance runs
};

// The event's name, with the user's name where it is per user.
[[nodiscard]] MStringEx<wchar_t> SharedEventName(SharedEvent event);
// Creates the event with its kind and initial state, or opens it when it exists (then *existed is
// set, when given); no handle when the system refuses.
[[nodiscard]] MHandle CreateSharedEvent(SharedEvent event, bool* existed = nullptr);

// The mutex that the server holds while it runs, one per user.
[[nodiscard]] MStringEx<wchar_t> ServerMutexName();

enum class ServerState { Running, NotRunning, Unknown };
// Looks for the server's mutex without holding it: the probe's handle is closed at once, so that
// a server starting now never finds its mutex held by the probe. Unknown when the system could
// not create the probe.
[[nodiscard]] ServerState ProbeServer();
// A failed probe counts as a server that does not run.
[[nodiscard]] inline bool IsServerRunning() {
    return ProbeServer() == ServerState::Running;
}
// Whether some main program runs for this user: each one holds the instance marker open.
[[nodiscard]] bool IsMainProgramRunning();

// The name of the window message by which a main window proves to another instance of the same
// user that it is one.
[[nodiscard]] MStringEx<wchar_t> CommunicationMessageName();
// The answer that a genuine main window gives to the identification request with the two 15-bit
// numbers: it depends on both numbers and on the answering window's handle, and is never 0 or 1,
// the answers of a window that does not know the request.
[[nodiscard]] DWORD IdentificationAnswer(HWND window, WORD low, WORD high) noexcept;
