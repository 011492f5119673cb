#pragma once
// The main window's private messages. Those that the mixer panes send it are declared with the
// panes (mixer/MixerMessages.h); these come from the window's own controls, its threads and its
// queue of deferred notes.
#include <windows.h>

#include "mixer/MixerMessages.h"
#include "resources/volarix/main_window/MenuIds.h"

namespace MainWindow {

// The Bell and Name Map buttons when the pointer has left them; lParam the button.
using VolarixMixer::UM_MOUSE_LEFT_CONTROL;
// The quit watcher thread: another program asked every main window to end.
constexpr UINT UM_SHUTDOWN = WM_USER + 8;
// The system-sound menu; wParam the MessageBeep type to play.
constexpr UINT UM_BEEP = WM_USER + 9;
// wParam the new state of the On top box.
constexpr UINT UM_SET_ON_TOP = WM_USER + 10;
// wParam a heap MStringEx<wchar_t> that the receiver deletes, lParam the MB_ flags.
constexpr UINT UM_SHOW_MESSAGE_BOX = WM_USER + 24;
// A note held back until the window shows: wParam its class bit, lParam the text's string id in
// the high word and its help number in the low word.
constexpr UINT UM_SHOW_DEFERRED_NOTE = WM_USER + 30;
// A caption button lost the mouse capture.
constexpr UINT UM_CAPTURE_CHANGED = WM_USER + 34;
// Posted once, when the window shows for the first time.
constexpr UINT UM_FIRST_SHOW = WM_USER + 36;

} // namespace MainWindow
