#pragma once
// Drives the test dialogs as a user does: real keys and clicks through SendInput, and message
// loops that run until a condition holds.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace Driver {

// Moves the mouse to the centre of `window` (or to a point of its client area) and clicks.
void Click(HWND window);
void Click(HWND window, POINT clientPoint);
void RightClick(HWND window);

// Presses the keys in order and releases them in reverse: {VK_MENU, 'D'} is Alt+D.
void Chord(const std::vector<WORD>& keys);
void Key(WORD key);
// Types letters, digits and spaces.
void Type(const wchar_t* text);

// Shows a top-level window, brings it to the front and gives it the keyboard.
void Activate(HWND window);

std::wstring TextOf(HWND window);

// Runs the framework's message processing until `condition` holds; false after `timeoutMs`.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000);

// Steps run from a timer while a modal loop runs the program: each step is called on every
// tick until it returns true. When a step has not succeeded within `timeoutMs`, or the loop
// still runs `timeoutMs` after the last step, `giveUp` runs (it should end the loop) and the
// script stops.
class Script {
public:
    using Step = std::function<bool()>;
    Script(std::vector<Step> steps, std::function<void()> giveUp, DWORD timeoutMs = 5000);
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    bool Completed() const noexcept { return next_ == steps_.size(); }
    // The 1-based number of the step that timed out (one past the last when the loop outlived
    // the script), 0 when none did.
    size_t FailedStep() const noexcept { return failed_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Advance();

    std::vector<Step> steps_;
    std::function<void()> giveUp_;
    DWORD timeoutMs_;
    size_t next_ = 0;
    size_t failed_ = 0;
    DWORD stepStart_;
    UINT_PTR timer_;
    bool running_ = false;
};

// A step that acts once.
Script::Step Do(std::function<void()> action);

} // namespace Driver
