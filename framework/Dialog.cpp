#include "framework/Dialog.h"

#include <commctrl.h>

#include <utility>

#include "framework/ExceptionRelay.h"
#include "framework/WinApp.h"

namespace {

// The dialog that CreateFromTemplate is creating, until its window's first message.
thread_local CDialog* creatingDialog = nullptr;

// Templates may hold any of the common controls.
void EnsureCommonControls() noexcept {
    [[maybe_unused]] static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
}

template <class T>
class ScopedValue {
public:
    ScopedValue(T& variable, T value) noexcept
        : variable_(variable), outer_(std::exchange(variable, value)) {}
    ~ScopedValue() { variable_ = outer_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& variable_;
    T outer_;
};

// The modal run's hold on the owner: disabled while the dialog runs; at the end the dialog is
// hidden first, so that activation can return to the enabled owner, and then destroyed.
class ModalSession {
public:
    explicit ModalSession(HWND owner) noexcept : owner_(owner) {
        if (owner_ && IsWindowEnabled(owner_)) {
            EnableWindow(owner_, FALSE);
            ownerDisabled_ = true;
        }
    }
    ~ModalSession() { End(nullptr); }
    ModalSession(const ModalSession&) = delete;
    ModalSession& operator=(const ModalSession&) = delete;

    void End(HWND dialog) noexcept {
        if (dialog && IsWindow(dialog)) {
            SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        }
        if (std::exchange(ownerDisabled_, false)) EnableWindow(owner_, TRUE);
        if (dialog && IsWindow(dialog)) {
            if (owner_ && GetActiveWindow() == dialog) SetActiveWindow(owner_);
            DestroyWindow(dialog);
        }
    }

private:
    HWND owner_;
    bool ownerDisabled_ = false;
};

} // namespace

struct CDialog::ModalState {
    bool ended = false;
    INT_PTR result = -1;
};

CDialog::CDialog(UINT templateId, CWnd* parent) noexcept : templateId_(templateId), parent_(parent) {}

INT_PTR CDialog::DoModal() {
    if (GetSafeHwnd()) return -1;
    ModalState state;
    const ScopedValue modal(modal_, &state);
    const HWND owner = ModalOwner();
    ModalSession session(owner);
    try {
        if (!CreateFromTemplate(owner)) return -1;
        if (!state.ended) {
            if (!IsWindowVisible(*this)) ShowWindow(*this, SW_SHOWNORMAL);
            RunModalLoop(state);
        }
    } catch (...) {
        session.End(GetSafeHwnd());
        ExceptionRelay::Take();
        throw;
    }
    session.End(GetSafeHwnd());
    ExceptionRelay::RethrowPending();
    return state.result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    if (GetSafeHwnd()) return FALSE;
    templateId_ = templateId;
    parent_ = parent;
    return CreateFromTemplate(parent ? parent->GetSafeHwnd() : nullptr);
}

void CDialog::EndDialog(INT_PTR result) {
    if (modal_) {
        modal_->result = result;
        modal_->ended = true;
        PostMessageW(*this, WM_NULL, 0, 0); // wakes the modal loop
    } else if (GetSafeHwnd()) {
        ::EndDialog(*this, result);
    }
}

BOOL CDialog::OnInitDialog() {
    return TRUE;
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* message) {
    if (message->message < WM_KEYFIRST || message->message > WM_KEYLAST) return FALSE;
    if (IsNestedDialog()) return FALSE;
    return IsDialogMessageW(*this, message);
}

// The dialog manager sends the command of a focused push button to the outermost dialog, also
// when the button belongs to a child dialog; such commands go on to the button's own dialog.
LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && lParam) {
        const HWND parent = GetParent(reinterpret_cast<HWND>(lParam));
        if (parent && parent != GetSafeHwnd() && IsChild(*this, parent))
            return SendMessageW(parent, message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

const MessageMap& CDialog::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<WM_INITDIALOG, &CDialog::OnInitDialogMessage>,
        route::Command<IDOK, &CDialog::OnOK>,
        route::Command<IDCANCEL, &CDialog::OnCancel>,
    };
    static const MessageMap map(entries, CWnd::GetMessageMap());
    return map;
}

bool CDialog::CreateFromTemplate(HWND parent) {
    EnsureCommonControls();
    HWND window{};
    {
        const ScopedValue<CDialog*> creating(creatingDialog, this);
        window = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), parent,
                                    &DialogProcedure, 0);
    }
    ExceptionRelay::RethrowPending([window] {
        if (window && IsWindow(window)) ::DestroyWindow(window);
    });
    return window != nullptr;
}

HWND CDialog::ModalOwner() const noexcept {
    HWND owner = parent_ ? parent_->GetSafeHwnd() : nullptr;
    if (!owner) {
        const CWinApp* const app = CWinApp::Current();
        const CWnd* const main = app ? app->GetMainWnd() : nullptr;
        if (main && main != this) owner = main->GetSafeHwnd();
    }
    return owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
}

void CDialog::RunModalLoop(const ModalState& state) {
    MSG message;
    while (!state.ended && GetSafeHwnd()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        CWinApp::ProcessMessage(message);
    }
}

bool CDialog::IsNestedDialog() const noexcept {
    if (!(GetWindowLongW(*this, GWL_STYLE) & WS_CHILD)) return false;
    return dynamic_cast<CDialog*>(FromHandle(GetAncestor(*this, GA_ROOT))) != nullptr;
}

LRESULT CDialog::OnInitDialogMessage(WPARAM, LPARAM) {
    return OnInitDialog();
}

// Only the first message of a new dialog comes here before the dialog is bound (WM_SETFONT, or
// WM_INITDIALOG for a template without a font); from then on our window procedure stands in
// front of the dialog manager's, which calls this procedure only for the default processing.
INT_PTR CALLBACK CDialog::DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (FromHandle(window) || !creatingDialog) return FALSE;
    std::exchange(creatingDialog, nullptr)->Bind(window);
    if (message != WM_INITDIALOG) return FALSE;
    return WindowProcedure(window, message, wParam, lParam);
}
