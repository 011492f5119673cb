#include "server/ReleaseDlg.h"

// GDI+'s declarations need COM's before them.
#include <objbase.h>
#include <objidl.h>

#include <gdiplus.h>

#include <string>
#include <string_view>
#include <utility>

#include "app/shared/Browser.h"
#include "app/shared/Help.h"
#include "app/shared/WhiteBackground.h"
#include "library/Atom.h"
#include "resources/vxserver/ReleaseDialogIds.h"
#include "resources/vxserver/VXServerIds.h"
#include "server/Icons.h"
#include "server/ModelessDialog.h"

namespace {

using Text = MStringEx<wchar_t>;

constexpr int kHelpedControls[] = {IDC_RELEASE_PICTURE, IDC_RELEASE_TITLE, IDC_RELEASE_CHANGES,
                                   IDC_GET_IT_NOW, IDC_NEXT_TIME};
// The title line stands out from the dialog font: taller by this many pixels (font heights are
// negative character heights), bold, italic and underlined.
constexpr LONG kTitleGrowth = 4;
// What shows through where the picture is transparent.
constexpr Gdiplus::ARGB kOpaqueBlack = 0xFF000000;

// GDI+ for the time of one decoding: the server draws nothing else with it.
class GdiplusSession {
public:
    GdiplusSession() noexcept {
        const Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
    }
    ~GdiplusSession() {
        if (token_) Gdiplus::GdiplusShutdown(token_);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    explicit operator bool() const noexcept { return token_ != 0; }

private:
    ULONG_PTR token_ = 0;
};

// The PNG of the program's resources as a GDI bitmap; null when it does not decode.
HBITMAP DecodePicture() {
    using namespace Gdiplus::DllExports;
    HandleMemory<unsigned char> png;
    png.LoadResource(nullptr, L"PNG", IDB_RELEASE_PICTURE);
    if (!png.Stream()) return nullptr;
    const GdiplusSession gdiplus;
    if (!gdiplus) return nullptr;
    Gdiplus::GpBitmap* image = nullptr;
    if (GdipCreateBitmapFromStream(png.Stream(), &image) != Gdiplus::Ok) return nullptr;
    HBITMAP bitmap = nullptr;
    if (GdipCreateHBITMAPFromBitmap(image, &bitmap, kOpaqueBlack) != Gdiplus::Ok) bitmap = nullptr;
    GdipDisposeImage(image);
    return bitmap;
}

// A release description may write line breaks as the two characters "\r" and "\n"; its real ones
// arrive as line feeds alone, since XML keeps no carriage returns.
Text WithEscapedBreaks(Text changes) {
    changes.ReplaceAll(Text(L"\\r"), Text(L"\r"), true);
    changes.ReplaceAll(Text(L"\\n"), Text(L"\n"), true);
    return changes;
}

// A multi-line edit breaks lines only at a carriage return and a line feed together, so each lone
// one of them becomes that pair.
Text WithEditLineBreaks(std::wstring_view text) {
    std::wstring lines;
    lines.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const wchar_t c = text[at];
        if (c != L'\r' && c != L'\n') {
            lines += c;
            continue;
        }
        lines += L"\r\n";
        if (c == L'\r' && at + 1 < text.size() && text[at + 1] == L'\n') ++at;
    }
    return Text(std::wstring_view(lines));
}

// No selection, the caret at the start and the start in view.
void ShowFromStart(HWND edit) {
    SendMessageW(edit, EM_SETSEL, 0, 0);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

} // namespace

CCheckForNewReleaseDlg::CCheckForNewReleaseDlg(MStringEx<wchar_t> productName)
    : CDialog(IDD_NEW_RELEASE), productName_(std::move(productName)),
      icon_(ServerIcons::LoadSmall(IDI_SPEAKER)), picture_(DecodePicture()) {}

CCheckForNewReleaseDlg::~CCheckForNewReleaseDlg() = default;

const MessageMap& CCheckForNewReleaseDlg::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::Control<IDC_RELEASE_CHANGES, EN_SETFOCUS, &CCheckForNewReleaseDlg::OnTextFocus>,
        route::Command<IDC_GET_IT_NOW, &CCheckForNewReleaseDlg::OnGetItNow>,
        route::Command<IDC_NEXT_TIME, &CCheckForNewReleaseDlg::OnNextTime>,
        route::CtlColor<&CCheckForNewReleaseDlg::OnCtlColor>,
        route::Message<WM_HELP, &CCheckForNewReleaseDlg::OnHelpInfo>,
        route::Message<WM_DESTROY, &CCheckForNewReleaseDlg::OnDestroy>,
        route::Message<WM_CLOSE, &CCheckForNewReleaseDlg::OnNextTime>,
    };
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return map;
}

bool CCheckForNewReleaseDlg::Open() {
    return Create(IDD_NEW_RELEASE) != FALSE;
}

BOOL CCheckForNewReleaseDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ServerIcons::SetWindowIcon(*this, icon_.Get());
    SetHelpIds();
    ShowPicture();
    EmphasiseTitle();
    SetFocus(GetDlgItem(IDC_GET_IT_NOW));
    return FALSE;
}

void CCheckForNewReleaseDlg::SetHelpIds() const {
    SetWindowContextHelpId(*this, HelpIds::ForWindow(IDD_NEW_RELEASE));
    for (const int id : kHelpedControls)
        SetWindowContextHelpId(GetDlgItem(id), HelpIds::ForWindow(static_cast<UINT>(id)));
}

// A static control does not delete a picture that it was given, so the object keeps it.
void CCheckForNewReleaseDlg::ShowPicture() const {
    const HWND control = GetDlgItem(IDC_RELEASE_PICTURE);
    SetWindowLongW(control, GWL_STYLE, (GetWindowLongW(control, GWL_STYLE) & ~SS_TYPEMASK) | SS_BITMAP);
    SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_.Get()));
}

void CCheckForNewReleaseDlg::EmphasiseTitle() {
    const HWND title = GetDlgItem(IDC_RELEASE_TITLE);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(title, WM_GETFONT, 0, 0));
    LOGFONTW look{};
    if (!font || !GetObjectW(font, sizeof look, &look)) return;
    look.lfHeight -= kTitleGrowth;
    look.lfWeight = FW_BOLD;
    look.lfItalic = TRUE;
    look.lfUnderline = TRUE;
    titleFont_.Reset(CreateFontIndirectW(&look));
    if (!titleFont_.IsValid()) return;
    titlePreviousFont_ = font;
    SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(titleFont_.Get()), TRUE);
}

void CCheckForNewReleaseDlg::ShowRelease(const MStringEx<wchar_t>& version, MStringEx<wchar_t> changes,
                                         const MStringEx<wchar_t>& downloadPage) {
    ModelessDialog::BringForward(*this);
    SetDlgItemTextW(*this, IDC_RELEASE_TITLE,
                    Text::FormatResource(IDS_RELEASE_TITLE_FORMAT, productName_, version).Text());
    const HWND edit = GetDlgItem(IDC_RELEASE_CHANGES);
    SetWindowTextW(edit, WithEditLineBreaks(WithEscapedBreaks(std::move(changes)).TextPart()).Text());
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
    ShowFromStart(edit);
    downloadPage_ = downloadPage;
    ModelessDialog::FocusOn(GetDlgItem(IDC_GET_IT_NOW));
}

// A browser that does not start is not reported: the page is a convenience, the dialog closes.
void CCheckForNewReleaseDlg::OnGetItNow() {
    OpenUrl(*this, Text::LoadResourceString(IDS_OPEN_VERB).Text(), downloadPage_, SW_SHOWMAXIMIZED);
    DestroyWindow();
}

void CCheckForNewReleaseDlg::OnNextTime() {
    DestroyWindow();
}

// Tabbing into the changes selects nothing: the reader starts at the top.
void CCheckForNewReleaseDlg::OnTextFocus() {
    ShowFromStart(GetDlgItem(IDC_RELEASE_CHANGES));
}

HBRUSH CCheckForNewReleaseDlg::OnCtlColor(HDC dc, HWND, UINT) {
    Default();
    return WhiteBackground(dc);
}

BOOL CCheckForNewReleaseDlg::OnHelpInfo(HELPINFO& help) {
    ShowHelpTopic(static_cast<int>(help.dwContextId));
    return static_cast<BOOL>(Default());
}

// The title line still exists here: a dialog hears of its destruction before its controls do.
void CCheckForNewReleaseDlg::OnDestroy() {
    Default();
    if (!titleFont_.IsValid()) return;
    SendMessageW(GetDlgItem(IDC_RELEASE_TITLE), WM_SETFONT, reinterpret_cast<WPARAM>(titlePreviousFont_),
                 FALSE);
    titleFont_.Reset();
    titlePreviousFont_ = nullptr;
}
