#include "framework/Wnd.h"

#include <unordered_map>
#include <utility>

#include "framework/ExceptionRelay.h"
#include "framework/OwnMessages.h"
#include "framework/WinApp.h"
#include "library/Lock.h"

namespace {

// What binds a window to us: the object, and the procedure that ours stands in front of. The
// procedure outlives an object that was unbound while another procedure had been put in front of
// ours, so that our procedure can still pass messages on. Every message looks here, several
// times over (the pre-translation walks up the parents), so the table is the process's own:
// window properties would cost a round trip to the window manager each (to the server, under
// Wine). Any thread may ask, so it is locked. It is never destroyed: windows may still receive
// their last messages while the process's statics go.
class Bindings {
public:
    struct Binding {
        CWnd* object = nullptr;
        WNDPROC own = nullptr;
    };

    static Bindings& Get() {
        static Bindings* const bindings = new Bindings;
        return *bindings;
    }

    Binding Find(HWND window) {
        const MLock lock(section_);
        const auto found = table_.find(window);
        return found == table_.end() ? Binding{} : found->second;
    }
    void SetObject(HWND window, CWnd* object) {
        const MLock lock(section_);
        table_[window].object = object;
    }
    void SetProcedure(HWND window, WNDPROC own) {
        const MLock lock(section_);
        table_[window].own = own;
    }
    void ForgetObject(HWND window) {
        const MLock lock(section_);
        const auto found = table_.find(window);
        if (found == table_.end()) return;
        found->second.object = nullptr;
        if (!found->second.own) table_.erase(found);
    }
    void ForgetProcedure(HWND window) {
        const MLock lock(section_);
        const auto found = table_.find(window);
        if (found == table_.end()) return;
        found->second.own = nullptr;
        if (!found->second.object) table_.erase(found);
    }
    void Forget(HWND window) {
        const MLock lock(section_);
        table_.erase(window);
    }

private:
    MLockCS section_;
    std::unordered_map<HWND, Binding> table_;
};

const wchar_t kWindowClass[] = L"VxFrameworkWindow";

// The object that CreateEx is creating a window for, until the window's first message.
thread_local CWnd* creating = nullptr;

WNDPROC OwnProcedure(HWND window) noexcept {
    return Bindings::Get().Find(window).own;
}

WNDPROC CurrentProcedure(HWND window) noexcept {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
}

bool IsOwnProcess(HWND window) noexcept {
    DWORD process = 0;
    return GetWindowThreadProcessId(window, &process) != 0 && process == GetCurrentProcessId();
}

LPCWSTR FrameworkClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass);
    }();
    return atom ? kWindowClass : nullptr;
}

// What a message answers when its handler threw: creation fails, everything else is ignored.
LRESULT ResultAfterException(UINT message) noexcept {
    switch (message) {
    case WM_NCCREATE:
        return FALSE;
    case WM_CREATE:
        return -1;
    default:
        return 0;
    }
}

// Installs the hook that binds a window created by CreateEx before its first message, and
// removes it again; creations nest when a handler creates windows during WM_CREATE.
class CreationScope {
public:
    explicit CreationScope(CWnd& object, HOOKPROC hook) noexcept
        : outer_(std::exchange(creating, &object)),
          hook_(SetWindowsHookExW(WH_CBT, hook, nullptr, GetCurrentThreadId())) {}
    ~CreationScope() {
        if (hook_) UnhookWindowsHookEx(hook_);
        creating = outer_;
    }
    CreationScope(const CreationScope&) = delete;
    CreationScope& operator=(const CreationScope&) = delete;

private:
    CWnd* outer_;
    HHOOK hook_;
};

} // namespace

struct CWnd::DispatchFrame {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DispatchFrame* outer;
    bool objectGone = false;
};

CWnd::~CWnd() {
    for (DispatchFrame* frame = dispatch_; frame; frame = frame->outer) frame->objectGone = true;
    const HWND window = UnsubclassWindow();
    if (window && IsWindow(window)) ::DestroyWindow(window);
}

CWnd* CWnd::FromHandle(HWND window) noexcept {
    if (!window) return nullptr;
    return Bindings::Get().Find(window).object;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    HWND parent, UINT_PTR menuOrId) {
    if (hwnd_) return FALSE;
    if (!className) className = FrameworkClass();
    HWND window{};
    {
        const CreationScope scope(*this, &CreationHook);
        window = CreateWindowExW(exStyle, className, windowName, style, rect.left, rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top, parent,
                                 reinterpret_cast<HMENU>(menuOrId), GetModuleHandleW(nullptr), this);
    }
    ExceptionRelay::RethrowPending([window] {
        if (window && IsWindow(window)) ::DestroyWindow(window);
    });
    if (window && !hwnd_) Bind(window); // a class that hid the creation from the hook
    return window != nullptr;
}

BOOL CWnd::DestroyWindow() {
    return hwnd_ ? ::DestroyWindow(hwnd_) : FALSE;
}

BOOL CWnd::SubclassWindow(HWND window) {
    if (hwnd_ || !window || !IsWindow(window) || !IsOwnProcess(window)) return FALSE;
    if (FromHandle(window)) return FALSE;
    // Our procedure may still sit in the window's chain from an earlier object; it can take a
    // new object only while it is in front.
    if (OwnProcedure(window) && CurrentProcedure(window) != &WindowProcedure) return FALSE;
    Bind(window);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(int controlId, HWND parent) {
    return SubclassWindow(::GetDlgItem(parent, controlId));
}

HWND CWnd::UnsubclassWindow() {
    const HWND window = hwnd_;
    if (!window) return nullptr;
    if (CurrentProcedure(window) == &WindowProcedure) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OwnProcedure(window)));
        Bindings::Get().ForgetProcedure(window);
    }
    Bindings::Get().ForgetObject(window);
    hwnd_ = nullptr;
    return window;
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(MSG* message) {
    for (HWND window = message->hwnd; window;) {
        if (CWnd* object = FromHandle(window); object && object->PreTranslateMessage(message)) return TRUE;
        window = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const MessageEntry* entry = GetMessageMap().Find(message, wParam, lParam);
    if (entry && entry->kind == MessageEntry::Kind::Own && !OwnMessages::Take(hwnd_, message, wParam, lParam))
        entry = nullptr; // another program's message of the same number
    if (entry) return entry->invoke(*this, message, wParam, lParam);
    return CallOwnProcedure(hwnd_, message, wParam, lParam);
}

const MessageMap& CWnd::GetMessageMap() const {
    static constexpr MessageMap root;
    return root;
}

LRESULT CWnd::Default() {
    if (!dispatch_) return 0;
    const DispatchFrame& frame = *dispatch_;
    return CallOwnProcedure(frame.window, frame.message, frame.wParam, frame.lParam);
}

void CWnd::Bind(HWND window) {
    hwnd_ = window;
    Bindings::Get().SetObject(window, this);
    if (CurrentProcedure(window) == &WindowProcedure) return; // already in front, from an earlier object
    const auto own = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProcedure)));
    Bindings::Get().SetProcedure(window, own);
}

LRESULT CALLBACK CWnd::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) return LastMessage(window, wParam, lParam);
    CWnd* const object = FromHandle(window);
    if (!object || ExceptionRelay::IsPending()) return CallOwnProcedure(window, message, wParam, lParam);
    return Dispatch(*object, window, message, wParam, lParam);
}

LRESULT CWnd::Dispatch(CWnd& object, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DispatchFrame frame{window, message, wParam, lParam, object.dispatch_};
    object.dispatch_ = &frame;
    const LRESULT result = ExceptionRelay::Guard([&] { return object.WindowProc(message, wParam, lParam); },
                                                 ResultAfterException(message));
    if (!frame.objectGone) object.dispatch_ = frame.outer;
    return result;
}

// The window's own procedure gets WM_NCDESTROY unconditionally: controls free their data there.
// Then the binding ends; the application's main window ends the application's message loop.
LRESULT CWnd::LastMessage(HWND window, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallOwnProcedure(window, WM_NCDESTROY, wParam, lParam);
    CWnd* const object = FromHandle(window);
    Bindings::Get().Forget(window);
    OwnMessages::ForgetWindow(window);
    if (object) {
        object->hwnd_ = nullptr;
        CWinApp* const app = CWinApp::Current();
        if (app && app->GetMainWnd() == object) app->OnMainWindowDestroyed();
    }
    return result;
}

LRESULT CWnd::CallOwnProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC own = OwnProcedure(window);
    return own ? CallWindowProcW(own, window, message, wParam, lParam)
               : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK CWnd::CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && creating) {
        const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs;
        if (create->lpCreateParams == creating)
            std::exchange(creating, nullptr)->Bind(reinterpret_cast<HWND>(wParam));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
