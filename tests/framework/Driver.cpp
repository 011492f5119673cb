#include "tests/framework/Driver.h"

#include <utility>

#include "framework/ExceptionRelay.h"
#include "framework/WinApp.h"
#include "tests/support/Input.h"

namespace Driver {
namespace {

POINT Centre(HWND window) {
    RECT rect;
    GetClientRect(window, &rect);
    return {(rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2};
}

Script* running = nullptr;

} // namespace

void Click(HWND window) {
    Click(window, Centre(window));
}

void Click(HWND window, POINT clientPoint) {
    ClientToScreen(window, &clientPoint);
    Input::Click(clientPoint);
}

void RightClick(HWND window) {
    POINT point = Centre(window);
    ClientToScreen(window, &point);
    Input::Click(point, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
}

void Chord(const std::vector<WORD>& keys) {
    Input::PressTogether(keys);
}

void Key(WORD key) {
    Input::PressKey(key);
}

void Type(const wchar_t* text) {
    Input::Type(text);
}

void Activate(HWND window) {
    ShowWindow(window, SW_SHOW);
    PumpUntil([window] {
        if (GetForegroundWindow() == window) return true;
        SetForegroundWindow(window);
        return false;
    });
}

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) CWinApp::ProcessMessage(message);
    }
    return true;
}

Script::Script(std::vector<Step> steps, std::function<void()> giveUp, DWORD timeoutMs)
    : steps_(std::move(steps)), giveUp_(std::move(giveUp)), timeoutMs_(timeoutMs), stepStart_(GetTickCount()),
      timer_(SetTimer(nullptr, 0, 10, &Tick)) {
    running = this;
}

Script::~Script() {
    KillTimer(nullptr, timer_);
    if (running == this) running = nullptr;
}

// Called by the system: what a step throws goes out of the modal loop that runs the script.
void CALLBACK Script::Tick(HWND, UINT, UINT_PTR timer, DWORD) {
    if (!running || running->timer_ != timer || running->running_) return;
    const bool advanced = ExceptionRelay::Guard(
        [] {
            running->Advance();
            return true;
        },
        false);
    if (!advanced) {
        running->running_ = false;
        KillTimer(nullptr, timer);
    }
}

// A step may run a nested message loop (a click that opens a menu, a nested dialog), in which
// further ticks arrive; they wait for it. A loop that goes on long after the last step (which
// was meant to end it) is given up as well.
void Script::Advance() {
    running_ = true;
    while (!failed_) {
        if (next_ < steps_.size() && steps_[next_]()) {
            ++next_;
            stepStart_ = GetTickCount();
        } else if (GetTickCount() - stepStart_ >= timeoutMs_) {
            failed_ = next_ + 1;
            KillTimer(nullptr, timer_);
            giveUp_();
        } else {
            break;
        }
    }
    running_ = false;
}

Script::Step Do(std::function<void()> action) {
    return [action = std::move(action)] {
        action();
        return true;
    };
}

} // namespace Driver
