#include "server/ServerMainWnd.h"

#include "server/VXServerDlg.h"

namespace {
// The shell broadcasts it when it starts again, having forgotten every icon.
const UINT kTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
} // namespace

const MessageMap& CVXServerMainWnd::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Registered<&kTaskbarCreated, &CVXServerMainWnd::OnTaskbarCreated>,
        route::Message<WM_DEVICECHANGE, &CVXServerMainWnd::OnDeviceChange>,
    };
    static const MessageMap map(entries, CWnd::GetMessageMap());
    return map;
}

BOOL CVXServerMainWnd::OnDeviceChange(UINT, DWORD_PTR) {
    if (dialog_) dialog_->NoteDeviceChange();
    return static_cast<BOOL>(Default());
}

LRESULT CVXServerMainWnd::OnTaskbarCreated(WPARAM, LPARAM) {
    if (dialog_) dialog_->OnTaskbarCreated();
    return 1;
}
