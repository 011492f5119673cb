#include "app/dialogs/UseAdvancedNote.h"
#include "app/dialogs/ControlHelpers.h"
#include "app/dialogs/SystemMenu.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "app/Volarix.h"
#include "app/shared/Help.h"
#include "resources/volarix/VolarixIds.h"

namespace {

using ControlHelpers::ChildRect;
using ControlHelpers::Height;
using ControlHelpers::IsChecked;
using ControlHelpers::SetCheck;
using ControlHelpers::Width;
using Text = MStringEx<wchar_t>;

constexpr UINT kWindowsVolumeHelp = 526;
constexpr int kHelpImageSize = 14;
constexpr UINT kMoveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
constexpr UINT kSizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;

HWND menuInfoPopup = nullptr;

bool IsMenuInfoPopupShowing() noexcept {
    return menuInfoPopup && IsWindowVisible(menuInfoPopup);
}

void MoveChild(HWND child, int x, int y) {
    SetWindowPos(child, nullptr, x, y, 0, 0, kMoveOnly);
}

void MoveChildBy(HWND child, int dy) {
    const RECT rect = ChildRect(child);
    MoveChild(child, rect.left, rect.top + dy);
}

void MakeOwnerDrawn(HWND control) {
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    SetWindowLongW(control, GWL_STYLE, (style & ~SS_TYPEMASK) | SS_OWNERDRAW);
}

} // namespace

void CUseAdvancedNote::SetMenuInfoPopup(HWND popup) noexcept {
    menuInfoPopup = popup;
}

CUseAdvancedNote::CUseAdvancedNote(UserDialogs& dialogs, Form form, CWnd* parent)
    : CDialog(IDD_NOTE, parent), form_(std::move(form)),
      appIcon_(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAIN),
                                             IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR))),
      listing_(dialogs, *this) {
    if (form_.noteClass == 0) DoModal();
}

CUseAdvancedNote::CUseAdvancedNote(UserDialogs& dialogs, DWORD noteClass, int textId, UINT helpNumber,
                                   CWnd* parent)
    : CUseAdvancedNote(dialogs, Form{.noteClass = noteClass, .textId = textId, .helpNumber = helpNumber},
                       parent) {}

CUseAdvancedNote::CUseAdvancedNote(UserDialogs& dialogs, DisplayResolutionNote, const Text& text)
    : CUseAdvancedNote(dialogs,
                       Form{.noteClass = Settings::kNoteDisplayResolution,
                            .text = text,
                            .helpButton = false,
                            .plain = true},
                       nullptr) {}

CUseAdvancedNote::CUseAdvancedNote(UserDialogs& dialogs, WindowsVolumeNote, CWnd* parent)
    : CUseAdvancedNote(
          dialogs,
          Form{.textId = IDS_NOTE_WINDOWS_VOLUME, .helpNumber = kWindowsVolumeHelp, .information = true},
          parent) {}

CUseAdvancedNote::CUseAdvancedNote(UserDialogs& dialogs, const Text& text, UINT helpNumber, bool helpButton,
                                   CWnd* parent)
    : CUseAdvancedNote(dialogs, Form{.text = text, .helpNumber = helpNumber, .helpButton = helpButton},
                       parent) {}

CUseAdvancedNote::~CUseAdvancedNote() = default;

const MessageMap& CUseAdvancedNote::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Message<WM_DRAWITEM, &CUseAdvancedNote::OnDrawItem>,
        route::Message<WM_SHOWWINDOW, &CUseAdvancedNote::OnShowWindow>,
        route::Message<UM_ACTIVATE_MAIN, &CUseAdvancedNote::OnActivateMain>,
        route::Command<IDC_NOTE_OK, &CUseAdvancedNote::OnOkButton>,
        route::Message<WM_CLOSE, &CUseAdvancedNote::OnClose>,
        route::Command<IDC_NOTE_HELP, &CUseAdvancedNote::OnHelpButton>,
        route::Message<WM_HELP, &CUseAdvancedNote::OnHelpInfo>,
        route::Message<WM_MOVE, &CUseAdvancedNote::OnMove>,
        route::Message<WM_DESTROY, &CUseAdvancedNote::OnDestroy>,
    };
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return map;
}

bool CUseAdvancedNote::ShouldShow() {
    const Settings settings = ReadSettingsOr(TheVolarixApp().settingsKey.Text());
    classEnabled_ = settings.IsNoteEnabled(form_.noteClass);
    return classEnabled_;
}

BOOL CUseAdvancedNote::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!form_.plain) SetMenuItemBitmaps(GetSystemMenu(*this, FALSE), menuBitmaps_);
    SendMessageW(*this, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(appIcon_.Get()));
    SendMessageW(*this, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(appIcon_.Get()));
    SetCaption();
    BindControls();
    SetHelpIds();
    SetHelpButtonImage();
    SetUpCheckBox();
    ArrangeForNoteClass();
    MakeOwnerDrawn(iconArea_);
    MakeOwnerDrawn(textArea_);
    systemIcon_ = LoadIconW(nullptr, ShowsInformation() ? IDI_ASTERISK : IDI_HAND);
    textFont_.Apply(textArea_, reinterpret_cast<HFONT>(SendMessageW(textArea_, WM_GETFONT, 0, 0)),
                    [](LOGFONTW& font) { return MakeTaller(font, 1); });
    PlaceIconBesideText();
    SetFocus(textArea_);
    return FALSE;
}

void CUseAdvancedNote::SetCaption() {
    const Text word =
        Text::LoadResourceString(ShowsInformation() ? IDS_NOTE_CAPTION_NOTE : IDS_NOTE_CAPTION_ERROR);
    SetWindowTextW(*this, Text::Format(L"%s - %s", word, TheVolarixApp().productName).Text());
}

void CUseAdvancedNote::BindControls() {
    iconArea_ = GetDlgItem(IDC_NOTE_ICON);
    textArea_ = GetDlgItem(IDC_NOTE_TEXT);
    hint_ = GetDlgItem(IDC_NOTE_HINT);
    checkBox_ = GetDlgItem(IDC_NOTE_DONT_SHOW);
    helpButton_ = GetDlgItem(IDC_NOTE_HELP);
    okButton_ = GetDlgItem(IDC_NOTE_OK);
}

void CUseAdvancedNote::SetHelpIds() const {
    SetWindowContextHelpId(*this, form_.helpNumber);
    for (const HWND control : {iconArea_, textArea_, hint_, checkBox_, helpButton_, okButton_})
        SetWindowContextHelpId(control, form_.helpNumber);
}

void CUseAdvancedNote::SetHelpButtonImage() const {
    const auto image =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_NOTE_HELP), IMAGE_ICON,
                                      kHelpImageSize, kHelpImageSize, LR_SHARED));
    SendMessageW(helpButton_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(image));
}

void CUseAdvancedNote::SetUpCheckBox() {
    EnableWindow(checkBox_, TRUE);
    EnableWindow(hint_, TRUE);
    SetWindowTextW(checkBox_, Text::LoadResourceString(IDS_NOTE_DONT_SHOW).Text());
    SetCheck(checkBox_, !classEnabled_);
}

// A note of a class offers its box with the hint in a smaller font; a note without one has neither,
// and its buttons stand in the middle.
void CUseAdvancedNote::ArrangeForNoteClass() {
    if (!form_.helpButton) ShowWindow(helpButton_, SW_HIDE);
    if (form_.noteClass != 0) {
        hintFont_.Apply(hint_, reinterpret_cast<HFONT>(SendMessageW(hint_, WM_GETFONT, 0, 0)),
                        [](LOGFONTW& font) { return MakeTaller(font, -2); });
        return;
    }
    ShowWindow(checkBox_, SW_HIDE);
    ShowWindow(hint_, SW_HIDE);
    CentreButtons();
}

void CUseAdvancedNote::CentreButtons() const {
    RECT client{};
    GetClientRect(*this, &client);
    const RECT ok = ChildRect(okButton_);
    const int left = form_.helpButton ? ChildRect(helpButton_).left : ok.left;
    const int shift = (client.right - (ok.right - left)) / 2 - left;
    for (const HWND button : {helpButton_, okButton_}) {
        const RECT rect = ChildRect(button);
        MoveChild(button, rect.left + shift, rect.top);
    }
}

void CUseAdvancedNote::PlaceIconBesideText() {
    if (!systemIcon_) {
        ShowWindow(iconArea_, SW_HIDE);
        return;
    }
    const int iconWidth = GetSystemMetrics(SM_CXICON), iconHeight = GetSystemMetrics(SM_CYICON);
    const RECT text = ChildRect(textArea_);
    const int textHeight = Height(text);
    SetWindowPos(iconArea_, nullptr, text.left, text.top + std::max(0, (textHeight - iconHeight) / 2),
                 iconWidth, iconHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(textArea_, nullptr, 2 * text.left + iconWidth, text.top,
                 text.right - 2 * text.left - iconWidth - 1, textHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUseAdvancedNote::OnDrawItem(int controlId, DRAWITEMSTRUCT& item) {
    if (controlId == IDC_NOTE_ICON) {
        // The icon's edges blend with what lies under them, so that is made the dialog's face.
        FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
        DrawIcon(item.hDC, 0, 0, systemIcon_);
    } else if (controlId == IDC_NOTE_TEXT) {
        if (layout_)
            DrawJustifiedText(item);
        else
            LayOutText(item);
    } else {
        Default();
    }
}

// The first drawing only measures: the note then takes the height its text needs and draws
// again.
void CUseAdvancedNote::LayOutText(const DRAWITEMSTRUCT& item) {
    const int width = Width(item.rcItem);
    const ScopedSelection font(item.hDC, reinterpret_cast<HFONT>(SendMessageW(textArea_, WM_GETFONT, 0, 0)));
    const auto measure = [dc = item.hDC](std::wstring_view piece) {
        RECT rect{};
        DrawTextW(dc, piece.data(), static_cast<int>(piece.size()), &rect, DT_CALCRECT | DT_NOPREFIX);
        return SIZE{rect.right - rect.left, rect.bottom - rect.top};
    };
    const Text text =
        form_.textId != -1 ? Text::LoadResourceString(static_cast<std::uint32_t>(form_.textId)) : form_.text;
    layout_ = LayOutNoteText(text.TextPart(), width, measure);
    wordStarts_ = JustifyNoteText(*layout_, width);
    FitHeightToText(layout_->Height());
}

void CUseAdvancedNote::FitHeightToText(int textHeight) {
    const RECT text = ChildRect(textArea_);
    const RECT icon = ChildRect(iconArea_);
    const int iconHeight = Height(icon);
    const int height = std::max(iconHeight, textHeight);
    SetWindowPos(textArea_, nullptr, 0, 0, Width(text), height, kSizeOnly);
    const int shrink = Height(text) - height;
    MoveChild(iconArea_, icon.left, text.top + (height - iconHeight) / 2);
    for (const HWND control : {checkBox_, hint_, okButton_, helpButton_}) MoveChildBy(control, -shrink);

    RECT window{};
    GetWindowRect(*this, &window);
    window.top += shrink / 2;
    window.bottom -= shrink - shrink / 2;
    MoveWindow(*this, window.left, window.top, Width(window), Height(window), TRUE);
    InvalidateRect(*this, nullptr, TRUE);
}

void CUseAdvancedNote::DrawJustifiedText(const DRAWITEMSTRUCT& item) const {
    const RECT& area = item.rcItem;
    const ScopedSelection font(item.hDC, reinterpret_cast<HFONT>(SendMessageW(textArea_, WM_GETFONT, 0, 0)));
    SetTextColor(item.hDC, GetSysColor(COLOR_INFOTEXT));
    SetBkMode(item.hDC, TRANSPARENT);
    FillRect(item.hDC, &area, GetSysColorBrush(COLOR_INFOBK));
    const int lineHeight = layout_->lineHeight;
    int y = area.top + (Height(area) - lineHeight * static_cast<int>(layout_->lines.size())) / 2;
    for (std::size_t l = 0; l < layout_->lines.size(); ++l, y += lineHeight) {
        const std::vector<NoteWord>& words = layout_->lines[l];
        for (std::size_t w = 0; w < words.size(); ++w) {
            const NoteWord& word = words[w];
            const int x = area.left + wordStarts_[l][w];
            RECT rect{x, y, x + word.size.cx, y + word.size.cy};
            DrawTextW(item.hDC, word.text.c_str(), static_cast<int>(word.text.size()), &rect, DT_NOPREFIX);
        }
    }
}

void CUseAdvancedNote::OnShowWindow(BOOL show, UINT) {
    Default();
    if (!show) return;
    if (!std::exchange(beeped_, true)) MessageBeep(ShowsInformation() ? MB_ICONASTERISK : MB_ICONHAND);
    if (!form_.plain && IsMenuInfoPopupShowing()) {
        SetWindowPos(*this, menuInfoPopup, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
        PostMessageW(*this, UM_ACTIVATE_MAIN, 0, 0);
    }
}

// The main window keeps its context menu going while the note stands under the menu's popup.
LRESULT CUseAdvancedNote::OnActivateMain(WPARAM, LPARAM) {
    if (IsMenuInfoPopupShowing()) SetActiveWindow(TheVolarixApp().MainWindowHandle());
    return 1;
}

void CUseAdvancedNote::OnOkButton() {
    Acknowledge();
}

void CUseAdvancedNote::OnClose() {
    Acknowledge();
}

// A note of a class keeps its bit in "VX" as its box says: set while the box is unchecked.
void CUseAdvancedNote::Acknowledge() {
    if (form_.noteClass != 0) {
        const bool dontShowAgain = IsChecked(checkBox_);
        UpdateSettings(TheVolarixApp().settingsKey.Text(), Settings(),
                       [&](Settings& s) { s.SetNoteEnabled(form_.noteClass, !dontShowAgain); });
    }
    EndDialog(1);
}

void CUseAdvancedNote::OnHelpButton() {
    if (form_.helpButton) ShowHelpTopic(static_cast<int>(HelpIds::ForWindow(form_.helpNumber)));
}

BOOL CUseAdvancedNote::OnHelpInfo(HELPINFO&) {
    OnHelpButton();
    return FALSE;
}

void CUseAdvancedNote::OnMove(int, int) {
    Default();
    RedrawWindow(*this, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

void CUseAdvancedNote::OnDestroy() {
    Default();
    textFont_.Restore();
    hintFont_.Restore();
}
