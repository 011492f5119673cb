#pragma once
// The shipped main program run from its installation and watched from outside, with the means to
// drive it as a user does: real mouse moves, clicks, wheel turns and keys through SendInput. The
// server is pretended by holding its mutex, so that the program opens its window; the simulated
// card is the one of the installation, shared with this test program.
//
//     const StartedProgram started(kQuietSettings, L"\"*/E:Auto*\"\"*/D:1*\"");
//     REQUIRE(started.window);
//     CHECK(WaitUntil([&] { return started.run.Opacity() < 255; }));
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app/shared/NamedObjects.h"
#include "app/shared/Settings.h"
#include "library/Handle.h"
#include "tests/support/Installation.h"

// The settings most tests start the program with: its default with every note switched off, so
// that no note stands between the test and the window.
inline constexpr Settings kQuietSettings = [] {
    Settings settings;
    settings.SetNoteEnabled(Settings::kAllNotes, false);
    return settings;
}();

// `settings` as `change` leaves them:
//     With(kQuietSettings, [](Settings& s) { s.SetTitleBar(false); })
template <class Change>
constexpr Settings With(Settings settings, Change change) {
    change(settings);
    return settings;
}

// The program's settings key, emptied on construction, then holding `settings` as the program's
// settings value when there are any, and removed at the end.
class StoredSettings {
public:
    explicit StoredSettings(std::optional<Settings> settings = std::nullopt);
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    void Store(Settings settings) const { SetDword(Settings::kValueName, settings.Value()); }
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

// The start of most tests: the settings stored (none: the key left empty, as before a first start),
// the program started with `options` and its window waited for; `window` is null when it did not
// show. A test that changes the card or the pointer before the start, or starts the program again
// on what the first run stored, takes these steps itself.
struct StartedProgram {
    explicit StartedProgram(std::optional<Settings> settings = kQuietSettings,
                            const std::wstring& options = L"");

    const StoredSettings stored;
    MainProgramRun run;
    HWND window{};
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
// The display's own pointer moved, as a user's hand moves it. A move through SendInput sets the
// cursor and then the display's pointer, which the display reports back to the window under it;
// Wine maps that report, in the window's process, by where the window stands when the report is
// read. While the window moves under the pointer, as a drag moves it, the report can so put the
// cursor back where it was or a step further than it went.
void MovePointerOnDisplay(POINT screen);
// The display's own left button, pressed or let go where its pointer is.
void PressLeftOnDisplay();
void ReleaseLeftOnDisplay();
// The pause a user leaves between pressing a key and the next mouse move or key. A program that
// asked for a key's state shortly before may get that earlier answer again for up to 50 ms, so
// input that follows faster than a hand can give it may find the key as it was.
void PauseAsAUserDoes();
// Puts the mouse away and releases Ctrl, so that a test starts as a user leaves the machine.
void LeaveInputAlone();
