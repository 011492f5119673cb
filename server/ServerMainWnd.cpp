#include "server/ServerMainWnd.h"

#include "server/VXServerDlg.h"

const MessageMap& CVXServerMainWnd::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<WM_DEVICECHANGE, &CVXServerMainWnd::OnDeviceChange>,
    };
    static const MessageMap map(entries, CWnd::GetMessageMap());
    return map;
}

BOOL CVXServerMainWnd::OnDeviceChange(UINT, DWORD_PTR) {
    if (dialog_) dialog_->NoteDeviceChange();
    return static_cast<BOOL>(Default());
}
