#pragma once
// Context help: topics of the compiled help file beside the programs, shown by the system's
// viewer. Both programs number their topics the same way: a window or control has 0x20000 plus
// its resource id, a menu command 0x10000 plus its command id, a submenu or separator 0x10000
// plus the help id set on its menu, and any other menu item 0x10066.
#include <windows.h>

#include "library/String.h"

namespace HelpIds {
constexpr DWORD kWindowBase = 0x20000;
constexpr DWORD kCommandBase = 0x10000;
constexpr DWORD kOtherMenuItem = 0x10066;

constexpr DWORD ForWindow(UINT resourceId) noexcept {
    return kWindowBase + resourceId;
}
constexpr DWORD ForCommand(UINT commandId) noexcept {
    return kCommandBase + commandId;
}
} // namespace HelpIds

// Each program names the string-table entry of its help file's name ("%s%s.chm", formatted with
// the program's folder and its product name) once, before help is asked for.
void SetHelpFileNameFormat(UINT stringId) noexcept;

// The help file's full path: the executable's folder, the product name and ".chm"; empty when
// the folder cannot be found.
[[nodiscard]] MStringEx<wchar_t> GetHelpFilePath();
// The viewer's command line for the topic: "hh.exe -mapid <topic> ms-its:<help file>".
[[nodiscard]] MStringEx<wchar_t> HelpViewerCommandLine(int topicId);
// Starts the viewer on the topic and waits up to ten seconds until it is ready. A viewer that
// cannot be started is not reported: help is never worth an error message.
void ShowHelpTopic(int topicId);
