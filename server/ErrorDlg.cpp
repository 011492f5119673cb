#include "server/ErrorDlg.h"

#include <utility>

#include "app/shared/Help.h"
#include "app/shared/WhiteBackground.h"
#include "resources/vxserver/ErrorDialogIds.h"
#include "resources/vxserver/VXServerIds.h"
#include "server/Icons.h"
#include "server/ModelessDialog.h"

namespace {
// The text and the button lead to the server's own help topic.
constexpr DWORD kHelpId = HelpIds::ForWindow(IDD_VXSERVER_DIALOG);
} // namespace

CErrorMessageDlg::CErrorMessageDlg(MStringEx<wchar_t> productName)
    : CDialog(IDD_ERROR_MESSAGE), productName_(std::move(productName)),
      icon_(ServerIcons::LoadDefaultSize(IDI_VXSERVER)) {}

CErrorMessageDlg::~CErrorMessageDlg() = default;

const MessageMap& CErrorMessageDlg::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Command<IDC_ERROR_OK, &CErrorMessageDlg::OnClose>,
        route::Message<WM_CLOSE, &CErrorMessageDlg::OnClose>,
        route::Message<WM_SHOWWINDOW, &CErrorMessageDlg::OnShowWindow>,
        route::CtlColor<&CErrorMessageDlg::OnCtlColor>,
        route::Control<IDC_ERROR_TEXT, EN_SETFOCUS, &CErrorMessageDlg::OnTextFocus>,
    };
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return map;
}

bool CErrorMessageDlg::Open() {
    return Create(IDD_ERROR_MESSAGE) != FALSE;
}

BOOL CErrorMessageDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowTextW(*this, MStringEx<wchar_t>::FormatResource(IDS_ERROR_CAPTION, productName_).Text());
    ServerIcons::SetWindowIcon(*this, icon_.Get());
    SetWindowContextHelpId(GetDlgItem(IDC_ERROR_TEXT), kHelpId);
    SetWindowContextHelpId(GetDlgItem(IDC_ERROR_OK), kHelpId);
    SetFocus(GetDlgItem(IDC_ERROR_OK));
    return FALSE;
}

void CErrorMessageDlg::ShowText(const MStringEx<wchar_t>& text) {
    ModelessDialog::BringForward(*this);
    SetDlgItemTextW(*this, IDC_ERROR_TEXT, text.Text());
    ModelessDialog::FocusOn(GetDlgItem(IDC_ERROR_OK));
}

void CErrorMessageDlg::OnClose() {
    DestroyWindow();
}

void CErrorMessageDlg::OnShowWindow(BOOL show, UINT) {
    Default();
    if (show) MessageBeep(MB_ICONERROR);
}

HBRUSH CErrorMessageDlg::OnCtlColor(HDC dc, HWND, UINT) {
    Default();
    return WhiteBackground(dc);
}

// The text is there to be read, not to hold the focus: Enter always reaches the button.
void CErrorMessageDlg::OnTextFocus() {
    SetFocus(GetDlgItem(IDC_ERROR_OK));
}
