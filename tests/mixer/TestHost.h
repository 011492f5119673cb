#pragma once
// The program around the panes, for the mixer tests: a small visible top-level window that plays
// the main window, records what the panes ask of it and what they send it, and two hover popups
// that are real windows. Constructing a TestHost registers it as the panes' host; one exists at a
// time. Beside it: waiting for a condition while messages flow, real input through SendInput, and
// reading back what a window shows.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/Wnd.h"
#include "mixer/Arrangement.h"
#include "mixer/DestinationLineEntries.h"
#include "mixer/MixerHost.h"
#include "tools/simcard/SimCardControl.h"

class CAdjustMixer;

class TestHost;

// A hover popup: a borderless, never-activated window that shows its text and answers the mouse
// as the main program's popups do.
class TestPopup final : public InfoPopup {
public:
    explicit TestPopup(TestHost& host);
    ~TestPopup();
    TestPopup(const TestPopup&) = delete;
    TestPopup& operator=(const TestPopup&) = delete;

    bool IsShowingFor(HWND described, const wchar_t* text) const override;
    void ShowText(const wchar_t* text, HWND described, bool above, PopupPlacement placement, HWND owner,
                  HWND actionTarget, UINT actionMessage, bool dragOnPress) override;
    void ShowForControl(HWND owner, HWND described, const wchar_t* text, bool above,
                        PopupPlacement placement) override;
    void ShowNoActivate() override;
    void StartShowTimer(UINT milliseconds) override;
    bool RestartHideTimer(const wchar_t* text) override;
    void Hide() override;

    HWND Window() const { return window_; }
    bool IsVisible() const { return IsWindowVisible(window_) != FALSE; }
    const std::wstring& Text() const { return text_; }
    HWND Described() const { return described_; }
    HWND ActionTarget() const { return actionTarget_; }
    bool DragOnPress() const { return dragOnPress_; }
    UINT HideTimerMs() const { return hideTimerMs_; } // the last hide time asked for, 0 for none
    int TimerRestarts() const { return timerRestarts_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    TestHost& host_;
    HWND window_{};
    std::wstring text_;
    HWND described_{};
    HWND actionTarget_{};
    UINT actionMessage_ = 0;
    bool dragOnPress_ = false;
    UINT hideTimerMs_ = 0;
    int timerRestarts_ = 0;
};

// One private message that reached the host window.
struct HostMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct ContextMenuRequest {
    HWND window;
    POINT at;
    HWND hoverControl;
};

class TestHost final : public MixerHost {
public:
    // The settings key under HKEY_CURRENT_USER that every test host uses; emptied on construction.
    static constexpr const wchar_t* kSettingsKey = L"Software\\Korvanworks\\Volarix Mixer Tests\\4";

    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // MixerHost
    void RestartAutoExitCountdown() override { ++countdownRestarts; }
    HANDLE StopAutoExitCountdown() override;
    void StartFadeIn(bool hold) override;
    void ReleaseHold() override;
    bool IsFadeRunning() const override { return fading; }
    bool CaptureMouse(HWND window) override;
    void ReleaseMouse() override;
    HWND CapturedWindow() const override { return captured_; }
    void RequestPrematureQuit(UINT reason) override;
    bool IsQuitPending() const override { return quitPending; }
    const wchar_t* SettingsKey() const override { return kSettingsKey; }
    HWND MainWindow() const override { return window_; }
    VolarixMixer::AppearanceMode ViewMode() const override { return viewMode; }
    VolarixMixer::OperationMode CurrentOperationMode() const override { return operationMode; }
    bool SpinAccelerationSystem() const override { return spinAccelerationSystem; }
    bool IsOnTopChecked() const override { return onTopChecked; }
    SelectionAnimation CurrentSelectionAnimation() const override { return selectionAnimation; }
    InfoPopup& NamePopup() override { return namePopup; }
    InfoPopup& ValuePopup() override { return valuePopup; }
    void ShowContextMenu(HWND window, POINT at, HWND hoverControl = nullptr,
                         bool* idleFlag = nullptr) override;

    HWND Window() const { return window_; }
    // Makes the host window the size of `clientWidth` × `clientHeight` and brings it to the front,
    // so that real input reaches it.
    void SetClientSize(int clientWidth, int clientHeight);
    void Activate();

    // Private messages (WM_USER and above) that reached the host window, in order.
    std::vector<HostMessage> messages;
    size_t CountMessages(UINT message) const;
    bool HasMessage(UINT message, LPARAM lParam) const;

    // What the panes asked of the host.
    int countdownRestarts = 0;
    int countdownStops = 0;
    int fadeIns = 0;
    int holds = 0; // current hold count
    bool quitPending = false;
    UINT quitReason = 0;
    int quitRequests = 0;
    std::vector<ContextMenuRequest> contextMenus;

    // Settings the panes read; tests change them freely.
    VolarixMixer::AppearanceMode viewMode = VolarixMixer::Standard;
    VolarixMixer::OperationMode operationMode = VolarixMixer::Fixed;
    bool spinAccelerationSystem = true;
    bool onTopChecked = false;
    bool fading = false; // while set, the capture is refused as during a fade
    SelectionAnimation selectionAnimation;

    HANDLE MenuSemaphore() const { return menuSemaphore_; }

    TestPopup namePopup;
    TestPopup valuePopup;

    static void DeleteSettings();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Lets go of buttons a test left down, takes the mouse away from every window and frees the capture.
    void ReleaseInput();

    HWND window_{};
    HWND captured_{};
    HANDLE menuSemaphore_{};
};

// The simulated card as it starts, with a host for the panes made after it: the set-up of most
// tests of a line's entries.
struct BuiltInCard {
    BuiltInCard() { card.LoadBuiltInCard(); }
    SimCardControl card;
};
struct HostOnBuiltInCard : BuiltInCard {
    TestHost host;
};

// A destination line reduced to what its entries area needs: a child of the host window whose
// header columns stand where a line's would, which builds the area below them and rebuilds it
// whenever the area asks (UM_RECREATE_ENTRIES), as a line does.
class TestLine final : public CWnd {
public:
    static constexpr int kWidth = 372;
    static constexpr int kHeaderHeight = 14;

    TestLine(TestHost& host, unsigned long mixerId, unsigned long destinationIndex, int entriesHeight = 240);
    ~TestLine() override;

    CDestinationLineEntries& Entries() { return entries; }
    // The rows in display order, which is their window order.
    std::vector<CAdjustMixer*> Rows() const;
    // The row whose entry has that name; fails the test when there is none.
    CAdjustMixer& Row(const wchar_t* name) const;
    std::vector<std::wstring> RowNames() const;
    bool IsListMode() const { return listMode == 0; }
    // Resizes the entries area to `height` pixels of window height.
    void SetEntriesHeight(int height);

    int rebuilds = 0;
    SortCriteria criteria;
    EntryColumns columns;
    MStringEx<wchar_t> destinationName;

protected:
    const MessageMap& GetMessageMap() const override;

private:
    void Build();
    LRESULT OnRecreateEntries(WPARAM, LPARAM);

    unsigned long mixerId_;
    unsigned long destinationIndex_;
    long listMode = 1;
    int entriesHeight_;
    CDestinationLineEntries entries;
};

// Dispatches every waiting message, as the program's message loop would (pre-translation
// included), until `condition` holds or `timeoutMs` has passed; the condition's final value.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000);
// Dispatches what is waiting now and what the dispatching itself posts.
void PumpPending();

// Real input, through SendInput, at client points of a window. Each call waits until the input
// has been delivered and handled.
void MoveMouseTo(HWND window, POINT client);
void ClickAt(HWND window, POINT client);
void DoubleClickAt(HWND window, POINT client);
void RightClickAt(HWND window, POINT client);
void PressLeftAt(HWND window, POINT client);            // button down only
void ReleaseLeftAt(HWND window, POINT client);          // button up only
void TurnWheel(HWND window, POINT client, int notches); // positive away from the user
void PressKey(WORD virtualKey);
void TypeText(const wchar_t* text);
POINT CentreOf(HWND window); // client coordinates

// The pixels a window shows on the screen, row by row from the top.
struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// After what is waiting has been dispatched and painted.
WindowPixels CapturePixels(HWND window);
// As the screen shows the window now, dispatching nothing: no timer can end what is shown.
WindowPixels ScreenPixels(HWND window);
