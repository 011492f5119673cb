#include "app/dialogs/AboutDlg.h"

#include "app/Volarix.h"
#include "app/dialogs/ControlHelpers.h"
#include "app/dialogs/SystemMenu.h"
#include "app/shared/Browser.h"
#include "app/shared/Help.h"
#include "app/shared/VersionInfo.h"
#include "app/shared/WhiteBackground.h"
#include "framework/OwnMessages.h"
#include "resources/volarix/VolarixIds.h"
#include "resources/volarix/dialogs/DialogsIds.h"
#include "resources/volarix/main_window/MainWindowIds.h"

namespace {

using ControlHelpers::ChildRect;
using ControlHelpers::Height;
using Text = MStringEx<wchar_t>;

constexpr COLORREF kLinkBlue = RGB(0, 0, 255);
// A link's text stands this far inside its button, which has that room on both sides of its text
// and a blank: a renderer may draw a text a few pixels wider than it measures it (Wine's Tahoma
// does, by about one pixel in thirty), and the end of the link must not touch the next word.
constexpr int kLinkTextInset = 2;
// How far the static after a link stands from where the running text puts it: a pixel further in
// the more-software row, and in the library row against the name, over the link's spare room.
constexpr int kMoreSoftwareRowCorrection = 1;
constexpr int kLibraryRowCorrection = -2 - 2 * kLinkTextInset;
constexpr UINT kPlaceQuietly = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;

// A control's new font: its template font with the height changed by `heightChange` (dialog
// fonts have negative heights, so a negative change makes the font larger) and a weight.
struct Restyle {
    int controlId;
    LONG heightChange;
    LONG weight;
};

constexpr Restyle kRestyled[] = {
    {IDC_ABOUT_PRODUCT, -2, FW_BOLD},        {IDC_ABOUT_VERSION, -2, FW_BOLD},
    {IDC_ABOUT_COPYRIGHT, 1, FW_NORMAL},     {IDC_ABOUT_THANKS, 0, FW_BOLD},
    {IDC_ABOUT_VISIT, 1, FW_NORMAL},         {IDC_ABOUT_MORE_SOFTWARE_LINK, 1, FW_NORMAL},
    {IDC_ABOUT_MORE_SOFTWARE, 1, FW_NORMAL}, {IDC_ABOUT_USES, 1, FW_NORMAL},
    {IDC_ABOUT_LIBRARY_LINK, 1, FW_NORMAL},  {IDC_ABOUT_USES_END, 1, FW_NORMAL},
};

constexpr int kHelpedControls[] = {
    IDC_ABOUT_PICTURE, IDC_ABOUT_FOCUS_HOLDER,       IDC_ABOUT_PRODUCT,
    IDC_ABOUT_VERSION, IDC_ABOUT_COPYRIGHT,          IDC_ABOUT_THANKS,
    IDC_ABOUT_VISIT,   IDC_ABOUT_MORE_SOFTWARE_LINK, IDC_ABOUT_MORE_SOFTWARE,
    IDC_ABOUT_USES,    IDC_ABOUT_LIBRARY_LINK,       IDC_ABOUT_USES_END,
    IDC_ABOUT_OK,
};

int TextWidth(const Text& text, HWND control) {
    return text.TextExtent(control).cx;
}

void Place(HWND control, int left, int top, int width, int height) {
    SetWindowPos(control, nullptr, left, top, width, height, kPlaceQuietly);
}

} // namespace

CAboutDlg::CAboutDlg(HICON* mainIcon, UserDialogs& dialogs)
    : CDialog(IDD_ABOUT), mainIcon_(mainIcon), listing_(dialogs, *this) {}

CAboutDlg::~CAboutDlg() = default;

const MessageMap& CAboutDlg::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::CtlColor<&CAboutDlg::OnCtlColor>,
        route::Message<WM_DRAWITEM, &CAboutDlg::OnDrawItem>,
        route::Message<WM_SETCURSOR, &CAboutDlg::OnSetCursor>,
        route::Command<IDC_ABOUT_MORE_SOFTWARE_LINK, &CAboutDlg::OnMoreSoftwareLinkClicked>,
        route::Command<IDC_ABOUT_LIBRARY_LINK, &CAboutDlg::OnLibraryLinkClicked>,
        route::Command<IDC_ABOUT_PICTURE, &CAboutDlg::OnPictureClicked>, // STN_CLICKED
        route::OwnMessage<UM_OPEN_URL, &CAboutDlg::OnOpenUrl>,
        route::Message<WM_HELP, &CAboutDlg::OnHelpInfo>,
        route::Command<IDC_ABOUT_OK, &CAboutDlg::OnOkButton>,
        route::Message<WM_CLOSE, &CAboutDlg::OnClose>,
        route::Message<WM_DESTROY, &CAboutDlg::OnDestroy>,
    };
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return map;
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetMenuItemBitmaps(GetSystemMenu(*this, FALSE), menuBitmaps_);
    const HICON icon = mainIcon_ ? *mainIcon_ : nullptr;
    SendMessageW(*this, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(*this, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    ShowPicture();
    SetCaption();
    SetHelpIds();
    SetWindowTextW(GetDlgItem(IDC_ABOUT_MORE_SOFTWARE_LINK), Text::LoadResourceString(IDS_HOME_PAGE).Text());
    RestyleFonts();
    ShowVersionTexts();
    LayOutLinkRow(IDC_ABOUT_VISIT, IDC_ABOUT_MORE_SOFTWARE_LINK, IDC_ABOUT_MORE_SOFTWARE,
                  kMoreSoftwareRowCorrection);
    LayOutLinkRow(IDC_ABOUT_USES, IDC_ABOUT_LIBRARY_LINK, IDC_ABOUT_USES_END, kLibraryRowCorrection);

    // Out of sight, so that no link wears a focus frame until the user tabs to it.
    const HWND focusHolder = GetDlgItem(IDC_ABOUT_FOCUS_HOLDER);
    SetWindowPos(focusHolder, nullptr, -2, -2, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);
    SetFocus(focusHolder);
    return FALSE;
}

// A static control does not delete a picture that it was given, so the box keeps it.
void CAboutDlg::ShowPicture() {
    picture_.Reset(
        static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_ABOUT_PICTURE),
                                        IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
    SendMessageW(GetDlgItem(IDC_ABOUT_PICTURE), STM_SETIMAGE, IMAGE_BITMAP,
                 reinterpret_cast<LPARAM>(picture_.Get()));
}

void CAboutDlg::SetCaption() {
    SetWindowTextW(*this, Text::FormatResource(IDS_ABOUT_ITEM, L"", TheVolarixApp().productName).Text());
}

void CAboutDlg::SetHelpIds() const {
    SetWindowContextHelpId(*this, HelpIds::ForWindow(IDD_ABOUT));
    for (const int id : kHelpedControls) SetWindowContextHelpId(GetDlgItem(id), HelpIds::ForWindow(id));
}

void CAboutDlg::RestyleFonts() {
    static_assert(std::size(kRestyled) == kRestyledCount, "one font holder per restyled control");
    for (std::size_t i = 0; i < std::size(kRestyled); ++i) {
        const Restyle& restyle = kRestyled[i];
        const HWND control = GetDlgItem(restyle.controlId);
        const auto current = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        fonts_[i].Apply(control, current, [&restyle](LOGFONTW& font) {
            font.lfHeight += restyle.heightChange;
            font.lfWeight = restyle.weight;
            font.lfItalic = FALSE;
            font.lfUnderline = FALSE;
            return true;
        });
    }
}

void CAboutDlg::ShowVersionTexts() const {
    MList<VersionString> versions(
        std::make_unique<VersionString>(Text::LoadResourceString(IDS_PRODUCT_NAME_KEY)),
        std::make_unique<VersionString>(Text::LoadResourceString(IDS_PRODUCT_VERSION_KEY)),
        std::make_unique<VersionString>(Text::LoadResourceString(IDS_LEGAL_COPYRIGHT_KEY)));
    ReadVersionStrings(versions);
    SetWindowTextW(GetDlgItem(IDC_ABOUT_PRODUCT), versions.GetAt(0)->second.Text());
    SetWindowTextW(GetDlgItem(IDC_ABOUT_VERSION),
                   Text::FormatResource(IDS_VERSION_FORMAT, versions.GetAt(1)->second).Text());
    SetWindowTextW(GetDlgItem(IDC_ABOUT_COPYRIGHT), versions.GetAt(2)->second.Text());
}

// A row of running text: a static, a link and a static, each as wide as its text. The statics'
// outer blanks are measured but not shown, so the link sits between them with one blank's room;
// `correction` nudges the last static to where the row's font leaves it.
void CAboutDlg::LayOutLinkRow(int firstId, int linkId, int lastId, int correction) const {
    const HWND first = GetDlgItem(firstId), link = GetDlgItem(linkId), last = GetDlgItem(lastId);
    const int blank = TextWidth(Text(L" "), GetDlgItem(IDC_ABOUT_MORE_SOFTWARE));
    const RECT row = ChildRect(first);
    const int left = static_cast<int>(row.left), top = static_cast<int>(row.top), height = Height(row);

    Text firstText = Text::FromWindowText(first);
    const int firstWidth = TextWidth(firstText, first) - blank / 2;
    SetWindowTextW(first, Text(firstText).TrimRight().Text());
    Place(first, left, top, firstWidth, height);

    const int linkLeft = left + firstWidth - 1;
    const int linkWidth = TextWidth(Text::FromWindowText(link), link) + blank + 2 * kLinkTextInset;
    Place(link, linkLeft, top, linkWidth, height);

    Text lastText = Text::FromWindowText(last);
    const int lastWidth = TextWidth(lastText, last);
    SetWindowTextW(last, Text(lastText).TrimLeft().Text());
    Place(last, linkLeft + linkWidth + correction + 1, top, lastWidth, height);
}

HBRUSH CAboutDlg::OnCtlColor(HDC dc, HWND, UINT) {
    Default();
    return WhiteBackground(dc);
}

void CAboutDlg::OnDrawItem(int controlId, DRAWITEMSTRUCT& item) {
    if (controlId == IDC_ABOUT_MORE_SOFTWARE_LINK || controlId == IDC_ABOUT_LIBRARY_LINK) {
        DrawLink(item);
    } else if (controlId == IDC_ABOUT_FOCUS_HOLDER) {
        FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    } else {
        Default();
    }
}

void CAboutDlg::DrawLink(const DRAWITEMSTRUCT& item) const {
    FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const Text text = Text::FromWindowText(item.hwndItem);
    const ScopedSelection font(item.hDC,
                               reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    const COLORREF previous = SetTextColor(item.hDC, kLinkBlue);
    const int mode = SetBkMode(item.hDC, TRANSPARENT);
    RECT textRect = item.rcItem;
    textRect.left += kLinkTextInset;
    DrawTextW(item.hDC, text.Text(), -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(item.hDC, mode);
    SetTextColor(item.hDC, previous);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

BOOL CAboutDlg::OnSetCursor(HWND window, UINT, UINT) {
    if (!IsClickable(window)) return static_cast<BOOL>(Default());
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return TRUE;
}

bool CAboutDlg::IsClickable(HWND window) const noexcept {
    return window &&
           (window == GetDlgItem(IDC_ABOUT_PICTURE) || window == GetDlgItem(IDC_ABOUT_MORE_SOFTWARE_LINK) ||
            window == GetDlgItem(IDC_ABOUT_LIBRARY_LINK));
}

// The links post rather than open, so that the click has ended before a browser starts.
void CAboutDlg::OnMoreSoftwareLinkClicked() {
    OwnMessages::Post(*this, UM_OPEN_URL, 0, IDS_MORE_SOFTWARE_PAGE);
}

void CAboutDlg::OnLibraryLinkClicked() {
    OwnMessages::Post(*this, UM_OPEN_URL, 0, IDS_LIBRARY_PAGE);
}

void CAboutDlg::OnPictureClicked() {
    OwnMessages::Post(*this, UM_OPEN_URL, 0, IDS_HOME_PAGE);
}

// OpenUrl hands on only web addresses, so a string id that names anything else opens nothing.
LRESULT CAboutDlg::OnOpenUrl(WPARAM, LPARAM stringId) {
    const Text address = Text::LoadResourceString(static_cast<std::uint32_t>(stringId));
    OpenUrl(*this, Text::LoadResourceString(IDS_OPEN_VERB).Text(), address, SW_SHOWMAXIMIZED);
    return 1;
}

BOOL CAboutDlg::OnHelpInfo(HELPINFO& help) {
    ShowHelpTopic(static_cast<int>(help.dwContextId));
    return FALSE;
}

void CAboutDlg::OnOkButton() {
    EndDialog(1);
}

void CAboutDlg::OnClose() {
    EndDialog(1);
}

void CAboutDlg::OnDestroy() {
    Default();
    for (ControlFont& font : fonts_) font.Restore();
    SendMessageW(GetDlgItem(IDC_ABOUT_PICTURE), STM_SETIMAGE, IMAGE_BITMAP, 0);
    picture_.Reset();
}
