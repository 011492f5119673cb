#pragma once
// Real input, as a user gives it: mouse moves, clicks, wheel turns and keys through SendInput, at
// points of the screen. The events are built here and handed to the system in one call; waiting
// for their effect is the caller's business, since what shows it differs (this thread's queue, a
// window of another process, the pointer's position).
//
// Under Wine a button or wheel event must carry its own position: one sent after a separate move
// can land where the pointer was before, or turn into a double click. So every mouse event here
// is an absolute move as well.
#include <windows.h>

#include <vector>

namespace Input {

// One mouse event at a screen pixel: `flags` are the MOUSEEVENTF_ button or wheel flags (none
// for a plain move), `wheelData` the wheel's turn.
INPUT MouseAt(POINT screen, DWORD flags = 0, DWORD wheelData = 0);
INPUT KeyEvent(WORD virtualKey, bool up);

std::vector<INPUT> ClickEvents(POINT screen, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP,
                               int times = 1);
// Positive notches turn the wheel away from the user.
std::vector<INPUT> WheelEvents(POINT screen, int notches);
// Presses the keys in order and lets them go in reverse, as a hand gives a chord: {VK_MENU, 'D'}.
std::vector<INPUT> ChordEvents(const std::vector<WORD>& keys);
// Types one character of the keyboard's layout, with Shift where it needs it.
std::vector<INPUT> TypingEvents(wchar_t character);

// Hands the events to the system in one call, so that nothing comes between them.
void Send(std::vector<INPUT> inputs);

// The same, sent at once.
void MoveTo(POINT screen);
void Click(POINT screen, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP, int times = 1);
void TurnWheel(POINT screen, int notches);
void PressTogether(const std::vector<WORD>& keys);
void PressKey(WORD virtualKey);
void Type(const wchar_t* text);

} // namespace Input
