#include "tests/mixer/TestHost.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "framework/ExceptionRelay.h"
#include "framework/OwnMessages.h"
#include "framework/Wnd.h"
#include "mixer/AdjustMixer.h"
#include "mixer/MixerMessages.h"
#include "tests/support/Input.h"

#include <doctest/doctest.h>

namespace {

constexpr wchar_t kHostClass[] = L"VolarixMixerTestHost";
constexpr wchar_t kPopupClass[] = L"VolarixMixerTestPopup";
constexpr UINT_PTR kHideTimer = 103;
constexpr int kPopupPadding = 3;
// How long input may take to arrive before a test gives up on it.
constexpr DWORD kInputTimeoutMs = 5000;

HINSTANCE Instance() {
    return GetModuleHandleW(nullptr);
}

void RegisterClassOnce(const wchar_t* name, WNDPROC procedure, UINT style) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(Instance(), name, &existing)) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = Instance();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

RECT WindowRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The popup

TestPopup::TestPopup(TestHost& host) : host_(host) {
    RegisterClassOnce(kPopupClass, WindowProc, CS_SAVEBITS);
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPopupClass, L"",
                              WS_POPUP | WS_BORDER, 0, 0, 10, 10, nullptr, nullptr, Instance(), this);
}

TestPopup::~TestPopup() {
    if (window_) DestroyWindow(window_);
}

bool TestPopup::IsShowingFor(HWND described, const wchar_t* text) const {
    return IsVisible() && IsWindow(described_) && described_ == described && text && text_ == text;
}

void TestPopup::ShowText(const wchar_t* text, HWND described, bool, PopupPlacement placement, HWND,
                         HWND actionTarget, UINT actionMessage, bool dragOnPress) {
    text_ = text ? text : L"";
    described_ = described;
    actionTarget_ = actionTarget;
    actionMessage_ = actionMessage;
    dragOnPress_ = dragOnPress;

    HDC dc = GetDC(window_);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT textRect{0, 0, 0, 0};
    DrawTextW(dc, text_.c_str(), -1, &textRect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    ReleaseDC(window_, dc);
    const int width = textRect.right + 2 * kPopupPadding + 2;
    const int height = textRect.bottom + 2 * kPopupPadding + 2;

    const RECT of = WindowRectOf(described);
    int x = of.left + placement.dx;
    int y = of.bottom + placement.dy;
    if (placement.mode == 1) {
        x = of.left + (of.right - of.left - width) / 2;
        y = of.top + (of.bottom - of.top - height) / 2;
    }
    SetWindowPos(window_, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
    InvalidateRect(window_, nullptr, TRUE);
}

void TestPopup::ShowForControl(HWND owner, HWND described, const wchar_t* text, bool above,
                               PopupPlacement placement) {
    ShowText(text, described, above, placement, owner, nullptr, 0, false);
}

void TestPopup::ShowNoActivate() {
    if (host_.IsFadeRunning()) return;
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW |
                     SWP_NOOWNERZORDER);
}

void TestPopup::StartShowTimer(UINT milliseconds) {
    hideTimerMs_ = milliseconds;
    SetTimer(window_, kHideTimer, milliseconds, nullptr);
    ShowNoActivate();
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

bool TestPopup::RestartHideTimer(const wchar_t* text) {
    if (!IsVisible() || !text || text_ != text) return false;
    hideTimerMs_ = 4000;
    ++timerRestarts_;
    SetTimer(window_, kHideTimer, hideTimerMs_, nullptr);
    return true;
}

void TestPopup::Hide() {
    if (host_.CapturedWindow() == window_) host_.ReleaseMouse();
    KillTimer(window_, kHideTimer);
    hideTimerMs_ = 0;
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW |
                     SWP_NOOWNERZORDER);
    actionTarget_ = nullptr;
}

LRESULT CALLBACK TestPopup::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* popup = reinterpret_cast<TestPopup*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!popup || popup->window_ != window) return DefWindowProcW(window, message, wParam, lParam);
    return popup->Handle(message, wParam, lParam);
}

LRESULT TestPopup::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool hasTarget = IsVisible() && IsWindow(actionTarget_);
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window_, &paint);
        RECT client;
        GetClientRect(window_, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        InflateRect(&client, -kPopupPadding, -kPopupPadding);
        DrawTextW(dc, text_.c_str(), -1, &client, DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        EndPaint(window_, &paint);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kHideTimer) Hide();
        return 0;
    case WM_RBUTTONUP:
        if (hasTarget) OwnMessages::Post(actionTarget_, actionMessage_, 0, VolarixMixer::PopupContextMenu);
        return 0;
    case WM_LBUTTONDOWN:
        if (!hasTarget) return 0;
        if (dragOnPress_)
            OwnMessages::Send(actionTarget_, actionMessage_, 0, VolarixMixer::PopupStartDrag);
        else
            host_.CaptureMouse(window_);
        return 0;
    case WM_LBUTTONUP: {
        if (host_.CapturedWindow() != window_ || GetCapture() != window_) return 0;
        host_.ReleaseMouse();
        RECT client;
        GetClientRect(window_, &client);
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (hasTarget && PtInRect(&client, at))
            OwnMessages::Post(actionTarget_, actionMessage_, 0, VolarixMixer::PopupSelectLine);
        return 0;
    }
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------------------
// The host

TestHost::TestHost() : namePopup(*this), valuePopup(*this) {
    ReleaseInput();
    DeleteSettings();
    menuSemaphore_ = CreateSemaphoreW(nullptr, 1, 1, nullptr);
    RegisterClassOnce(kHostClass, WindowProc, 0);
    window_ = CreateWindowExW(0, kHostClass, L"Volarix mixer test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40,
                              40, 480, 360, nullptr, nullptr, Instance(), this);
    SetMixerHost(this);
    ShowWindow(window_, SW_SHOW);
    Activate();
}

TestHost::~TestHost() {
    ReleaseInput();
    if (window_) DestroyWindow(window_);
    PumpPending();
    SetMixerHost(nullptr);
    if (menuSemaphore_) CloseHandle(menuSemaphore_);
    DeleteSettings();
}

void TestHost::ReleaseInput() {
    // A test that failed halfway may have left a button down or the mouse over a control.
    std::vector<INPUT> inputs;
    for (auto [key, up] : {std::pair{VK_LBUTTON, MOUSEEVENTF_LEFTUP}, {VK_RBUTTON, MOUSEEVENTF_RIGHTUP}}) {
        if ((GetAsyncKeyState(key) & 0x8000) == 0) continue;
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = up;
        inputs.push_back(input);
    }
    inputs.push_back(Input::MouseAt({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1}));
    Input::Send(inputs);
    ReleaseCapture();
    captured_ = nullptr;
    PumpPending();
}

void TestHost::DeleteSettings() {
    RegDeleteKeyW(HKEY_CURRENT_USER, kSettingsKey);
}

HANDLE TestHost::StopAutoExitCountdown() {
    ++countdownStops;
    return menuSemaphore_;
}

void TestHost::StartFadeIn(bool hold) {
    ++fadeIns;
    if (hold) ++holds;
}

void TestHost::ReleaseHold() {
    if (holds > 0) --holds;
}

bool TestHost::CaptureMouse(HWND window) {
    if (fading) return false;
    SetCapture(window);
    if (GetCapture() != window) return false;
    captured_ = window;
    return true;
}

void TestHost::ReleaseMouse() {
    ReleaseCapture();
    captured_ = nullptr;
}

void TestHost::RequestPrematureQuit(UINT reason) {
    ++quitRequests;
    if (quitPending) return;
    quitPending = true;
    quitReason = reason;
    if (IsWindow(window_)) PostMessageW(window_, VolarixMixer::UM_PREMATURE_QUIT, 0, 0);
}

void TestHost::ShowContextMenu(HWND window, POINT at, HWND hoverControl, bool* idleFlag) {
    contextMenus.push_back({window, at, hoverControl});
    if (hoverControl) {
        TRACKMOUSEEVENT cancel{};
        cancel.cbSize = sizeof cancel;
        cancel.dwFlags = TME_CANCEL | TME_LEAVE;
        cancel.hwndTrack = hoverControl;
        TrackMouseEvent(&cancel);
        if (idleFlag) *idleFlag = true;
        RedrawWindow(hoverControl, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

void TestHost::SetClientSize(int clientWidth, int clientHeight) {
    RECT rect{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE)));
    SetWindowPos(window_, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
}

void TestHost::Activate() {
    SetForegroundWindow(window_);
    SetActiveWindow(window_);
    PumpPending();
}

size_t TestHost::CountMessages(UINT message) const {
    return static_cast<size_t>(std::count_if(messages.begin(), messages.end(),
                                             [&](const HostMessage& m) { return m.message == message; }));
}

bool TestHost::HasMessage(UINT message, LPARAM lParam) const {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const HostMessage& m) { return m.message == message && m.lParam == lParam; });
}

LRESULT CALLBACK TestHost::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* host = reinterpret_cast<TestHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (host && message >= WM_USER && message < 0x8000) {
        host->messages.push_back({message, wParam, lParam});
        return 1;
    }
    if (message == WM_NCDESTROY && host) host->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// The line

TestLine::TestLine(TestHost& host, unsigned long mixerId, unsigned long destinationIndex, int entriesHeight)
    : mixerId_(mixerId), destinationIndex_(destinationIndex), entriesHeight_(entriesHeight),
      entries(&mixerId_, &destinationIndex_, &listMode) {
    CriteriaFromBytes(kDefaultArrangement, criteria);
    CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
             RECT{0, 0, kWidth, kHeaderHeight + entriesHeight}, host.Window());
    Build();
    host.SetClientSize(kWidth, kHeaderHeight + entriesHeight);
}

TestLine::~TestLine() {
    if (IsWindow(entries)) entries.DestroyWindow();
    DestroyWindow();
    PumpPending();
}

void TestLine::Build() {
    // Where a line's header puts the name, the switch, the number field and the balance.
    columns = EntryColumns{};
    columns.labelLeft = 10;
    columns.switchLeft = 158;
    columns.numberLeft = 184;
    columns.switchWidth = 24;
    const RECT area{0, kHeaderHeight, kWidth, kHeaderHeight + entriesHeight_};
    destinationName = entries.CreateEntriesWindow(*this, columns, criteria, area);
    ShowWindow(entries, SW_SHOW);
}

void TestLine::SetEntriesHeight(int height) {
    entriesHeight_ = height;
    SetWindowPos(*this, nullptr, 0, 0, kWidth, kHeaderHeight + height, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(entries, nullptr, 0, 0, kWidth, height, SWP_NOMOVE | SWP_NOZORDER);
    PumpPending();
}

LRESULT TestLine::OnRecreateEntries(WPARAM, LPARAM) {
    ++rebuilds;
    entries.DestroyWindow();
    Build();
    return 1;
}

std::vector<CAdjustMixer*> TestLine::Rows() const {
    std::vector<CAdjustMixer*> rows;
    for (HWND child = GetWindow(entries, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (auto* row = dynamic_cast<CAdjustMixer*>(CWnd::FromHandle(child))) rows.push_back(row);
    return rows;
}

CAdjustMixer& TestLine::Row(const wchar_t* name) const {
    for (CAdjustMixer* row : Rows())
        if (row->Item().name == name) return *row;
    FAIL("no row shows the entry");
    throw std::logic_error("no such row");
}

std::vector<std::wstring> TestLine::RowNames() const {
    std::vector<std::wstring> names;
    for (const CAdjustMixer* row : Rows()) names.emplace_back(row->Item().name.Text());
    return names;
}

const MessageMap& TestLine::GetMessageMap() const {
    static constexpr MessageEntry routes[] = {
        route::Message<VolarixMixer::UM_RECREATE_ENTRIES, &TestLine::OnRecreateEntries>,
    };
    static const MessageMap map(routes, CWnd::GetMessageMap());
    return map;
}

// ---------------------------------------------------------------------------------------------
// Messages and input

namespace {

// As the program's message loop: the windows' pre-translation first, and a handler's exception
// thrown again once the system has returned.
void DispatchOne(MSG& message) {
    if (!CWnd::WalkPreTranslateTree(&message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    ExceptionRelay::RethrowPending();
}

bool DispatchWaiting() {
    bool any = false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchOne(message);
        any = true;
    }
    return any;
}

// SendInput hands the input to the system at once; it has been handled when this thread's queue
// holds none of it any more and what its handling posted has run too.
void WaitForInput() {
    PumpUntil([] { return HIWORD(GetQueueStatus(QS_INPUT)) == 0; }, kInputTimeoutMs);
    PumpPending();
}

void Send(std::vector<INPUT> inputs) {
    Input::Send(std::move(inputs));
    WaitForInput();
}

POINT ScreenPoint(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return client;
}

} // namespace

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        DispatchWaiting();
        if (condition()) return true;
        if (GetTickCount() - start >= timeoutMs) return condition();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpPending() {
    for (int round = 0; round < 10 && DispatchWaiting(); ++round) {
    }
}

void MoveMouseTo(HWND window, POINT client) {
    Send({Input::MouseAt(ScreenPoint(window, client))});
    PumpUntil(
        [&] {
            POINT cursor;
            GetCursorPos(&cursor);
            POINT expected = client;
            ClientToScreen(window, &expected);
            return cursor.x == expected.x && cursor.y == expected.y;
        },
        kInputTimeoutMs);
}

void ClickAt(HWND window, POINT client) {
    MoveMouseTo(window, client);
    Send(Input::ClickEvents(ScreenPoint(window, client)));
}

void DoubleClickAt(HWND window, POINT client) {
    MoveMouseTo(window, client);
    Send(Input::ClickEvents(ScreenPoint(window, client), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 2));
}

void RightClickAt(HWND window, POINT client) {
    MoveMouseTo(window, client);
    Send(Input::ClickEvents(ScreenPoint(window, client), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP));
}

void PressLeftAt(HWND window, POINT client) {
    MoveMouseTo(window, client);
    Send({Input::MouseAt(ScreenPoint(window, client), MOUSEEVENTF_LEFTDOWN)});
}

void ReleaseLeftAt(HWND window, POINT client) {
    MoveMouseTo(window, client);
    Send({Input::MouseAt(ScreenPoint(window, client), MOUSEEVENTF_LEFTUP)});
}

void TurnWheel(HWND window, POINT client, int notches) {
    MoveMouseTo(window, client);
    Send(Input::WheelEvents(ScreenPoint(window, client), notches));
}

void PressKey(WORD virtualKey) {
    Send(Input::ChordEvents({virtualKey}));
}

void TypeText(const wchar_t* text) {
    for (const wchar_t* c = text; *c; ++c) Send(Input::TypingEvents(*c));
}

POINT CentreOf(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return POINT{client.right / 2, client.bottom / 2};
}

// ---------------------------------------------------------------------------------------------
// What a window shows

WindowPixels CapturePixels(HWND window) {
    PumpPending();
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return ScreenPixels(window);
}

WindowPixels ScreenPixels(HWND window) {
    WindowPixels result;
    const RECT rect = WindowRectOf(window);
    result.width = rect.right - rect.left;
    result.height = rect.bottom - rect.top;
    if (result.width <= 0 || result.height <= 0) return WindowPixels{};

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = result.width;
    info.bmiHeader.biHeight = -result.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, result.width, result.height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    const auto* source = static_cast<const DWORD*>(bits);
    result.pixels.resize(static_cast<size_t>(result.width) * result.height);
    for (size_t i = 0; i < result.pixels.size(); ++i) {
        const DWORD pixel = source[i]; // 0x00RRGGBB
        result.pixels[i] = RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return result;
}
