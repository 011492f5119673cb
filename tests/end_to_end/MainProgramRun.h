#pragma once
// The shipped main program run from its installation and watched from outside, with the means to
// drive it as a user does: real mouse moves, clicks, wheel turns and keys through SendInput. The
// server is pretended by holding its mutex, so that the program opens its window; the simulated
// card is the one of the installation, shared with this test program.
//
//     MainProgramRun run;
//     run.Start(L"\"*/E:Auto*\"\"*/D:1*\"");
//     REQUIRE(run.WaitForWindow());
//     CHECK(WaitUntil([&] { return run.Opacity() < 255; }));
#include <windows.h>

#include <string>
#include <vector>

#include "app/shared/NamedObjects.h"
#include "library/Handle.h"
#include "tests/support/Installation.h"

// The program's settings key, emptied on construction and removed at the end.
class StoredSettings {
public:
    StoredSettings();
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    void SetDword(const wchar_t* name, DWORD value) const;
};

// A request that every main program end, as the server's Exit All or an uninstaller makes it: the
// shared event set for the life of the object.
class EndRequest {
public:
    explicit EndRequest(SharedEvent kind);
    ~EndRequest();
    EndRequest(const EndRequest&) = delete;
    EndRequest& operator=(const EndRequest&) = delete;

private:
    MHandle event_;
};

// The installation's simulated card, loaded into this program before the main program starts, so
// that both share one card. Each object starts from the card's built-in devices.
class InstalledCard {
public:
    InstalledCard();
    ~InstalledCard();
    InstalledCard(const InstalledCard&) = delete;
    InstalledCard& operator=(const InstalledCard&) = delete;

    // Adds a device, or leaves the card without any; every window of the card's programs hears of it.
    void AddDevice(const std::wstring& description) const;
    void RemoveEveryDevice() const;

    // Lines and controls of a device, named as in the card's description: "record", "mux".
    DWORD FindLine(UINT device, const wchar_t* line) const;
    DWORD FindControl(UINT device, const wchar_t* line, const wchar_t* control) const;
    // Changes made as the driver makes them, which every window that opened the device hears of.
    // One value sets every channel and item of the control.
    void SetValues(UINT device, DWORD control, const std::vector<DWORD>& values) const;
    void RenameLine(UINT device, DWORD line, const wchar_t* name) const;

private:
    template <class Function>
    Function Get(const char* name) const;

    HMODULE module_{};
};

class MainProgramRun {
public:
    // Installs the programs, loads the card's built-in devices and pretends that the server runs.
    MainProgramRun();
    // Ends the program like a user and, failing that, by force.
    ~MainProgramRun();
    MainProgramRun(const MainProgramRun&) = delete;
    MainProgramRun& operator=(const MainProgramRun&) = delete;

    // Changes made before the start are the card the program finds.
    const InstalledCard& Card() const { return card_; }
    // Starts the main program with `options` after its path, as the server passes them.
    void Start(const std::wstring& options = L"");

    // The main window once it shows; null when it does not within the time.
    HWND WaitForWindow(DWORD timeoutMs = 20000);
    HWND Window() const { return window_; }
    HWND Control(int id) const { return GetDlgItem(window_, id); }
    bool WaitForEnd(DWORD timeoutMs = 20000) const;
    // The exit code once it has ended.
    DWORD ExitCode() const;

    // From now on the program finds no server.
    void StopPretendingServer() { server_.Close(); }

    // The window's layered opacity, 0 to 255.
    BYTE Opacity() const;
    bool IsVisible() const { return IsWindowVisible(window_) != FALSE; }
    // The value the auto-exit and idle indicator shows, in per cent.
    LONG_PTR IndicatorValue() const;

private:
    Installation installation_;
    InstalledCard card_;
    MHandle server_;
    MHandle process_;
    DWORD id_ = 0;
    HWND window_{};
};

// ---- real input
// The screen point at a client point of a window.
POINT ScreenPoint(HWND window, POINT client);
// A point of the window's client area that no control covers.
POINT BackgroundPoint(HWND window);
// A point well away from every window of the program: the desktop's bottom right.
POINT AwayPoint();
void MoveMouseTo(POINT screen);
void ClickAt(POINT screen);
void TurnWheelAt(POINT screen);
void PressKey(WORD key);
// Ctrl on the display's own keyboard, as a user holds it. Held through SendInput alone it would
// be let go whenever a window takes the focus: the system then reads the modifier keys again
// from the display, where nobody holds them. Both return once the key's state has changed.
void HoldControl();
void ReleaseControl();
// The pause a user leaves between pressing a key and the next mouse move or key. A program that
// asked for a key's state shortly before may get that earlier answer again for up to 50 ms, so
// input that follows faster than a hand can give it may find the key as it was.
void PauseAsAUserDoes();
// Puts the mouse away and releases Ctrl, so that a test starts as a user leaves the machine.
void LeaveInputAlone();
