#pragma once
// Watching a program from outside: waiting for a condition, and the message boxes it shows.
#include <windows.h>

#include <functional>
#include <string>

// A message box that a program shows: its caption, text and process.
struct MessageBoxSeen {
    HWND window{};
    std::wstring text;
    DWORD processId = 0;
    explicit operator bool() const { return window != nullptr; }
};
// Waits for a message box with that caption; an empty result when none shows within the time.
MessageBoxSeen WaitForMessageBox(const wchar_t* caption, DWORD timeoutMs = 20000);
// Presses its OK button.
void Dismiss(const MessageBoxSeen& box);

// Waits until the condition holds; its final value after the time.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 20000);
