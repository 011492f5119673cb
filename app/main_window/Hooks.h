#pragma once
// The input hooks of the GUI thread. They watch the user's mouse and keyboard input to the
// program's windows and only decide: in auto-exit mode every click, wheel turn and key restarts
// the countdown; otherwise the pointer over the main window sends it out of the way, in the Agile
// modes unless Ctrl is held and in the Fixed modes only while it is, and Ctrl brings it back or
// sends it away. Neither hook ever swallows input. While a user dialog is open they do neither,
// and while a menu is tracked they do not restart the countdown.
#include <windows.h>

LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM record);
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM key, LPARAM flags);

// Both hooks for the calling thread, from Install to Remove or the end of the object. Their
// handles are kept in the application, where the hook procedures find them.
class InputHooks {
public:
    InputHooks() = default;
    ~InputHooks() { Remove(); }
    InputHooks(const InputHooks&) = delete;
    InputHooks& operator=(const InputHooks&) = delete;

    void Install();
    void Remove() noexcept;
};
