#include "server/SetHotKeysDlg.h"

#include <commctrl.h>

#include <memory>

#include "app/shared/Help.h"
#include "app/shared/WhiteBackground.h"
#include "resources/vxserver/HotKeyDialogIds.h"
#include "resources/vxserver/VXServerIds.h"
#include "server/Icons.h"
#include "server/ModelessDialog.h"
#include "server/VXServer.h"

namespace {

using Text = MStringEx<wchar_t>;

constexpr BYTE kFallbackKey = 'A';
constexpr int kMinSeconds = 1;
constexpr int kMaxSeconds = 9;

constexpr int kHelpedControls[] = {
    IDC_HOT_KEY_CTRL,         IDC_HOT_KEY_ALT,           IDC_HOT_KEY_SHIFT,     IDC_HOT_KEY_LABEL,
    IDC_HOT_KEY_LIST,         IDC_HOT_KEY_AT_CURSOR,     IDC_HOT_KEY_AUTO_EXIT, IDC_HOT_KEY_SECONDS,
    IDC_HOT_KEY_SECONDS_SPIN, IDC_HOT_KEY_SECONDS_LABEL, IDC_HOT_KEY_OK,        IDC_HOT_KEY_CANCEL,
};

// The box of each modifier.
struct ModifierBox {
    int id;
    UINT modifier;
};
constexpr ModifierBox kModifierBoxes[] = {
    {IDC_HOT_KEY_CTRL, MOD_CONTROL},
    {IDC_HOT_KEY_ALT, MOD_ALT},
    {IDC_HOT_KEY_SHIFT, MOD_SHIFT},
};

// The controls that only mean something with a modifier; the seconds also need the auto-exit box.
constexpr int kNeedAModifier[] = {
    IDC_HOT_KEY_LIST,      IDC_HOT_KEY_LABEL,         IDC_HOT_KEY_AT_CURSOR,
    IDC_HOT_KEY_AUTO_EXIT, IDC_HOT_KEY_SECONDS_LABEL,
};

// Keys named by the text they carry.
struct NamedKey {
    BYTE key;
    const wchar_t* name;
};
constexpr NamedKey kNavigationKeys[] = {
    {VK_SNAPSHOT, L"Print Screen"},
    {VK_SCROLL, L"Scroll Lock"},
    {VK_PAUSE, L"Pause"},
    {VK_INSERT, L"Ins"},
    {VK_DELETE, L"Del"},
    {VK_HOME, L"Home"},
    {VK_END, L"End"},
    {VK_PRIOR, L"Page Up"},
    {VK_NEXT, L"Page Down"},
};
// The keypad's keys other than its digits, named as printed on them.
constexpr NamedKey kKeypadSigns[] = {
    {VK_DIVIDE, L"/"}, {VK_MULTIPLY, L"*"}, {VK_SUBTRACT, L"-"}, {VK_ADD, L"+"}, {VK_DECIMAL, L"."},
};
// The punctuation keys of a US keyboard, by both their characters.
constexpr NamedKey kPunctuationKeys[] = {
    {VK_OEM_PLUS, L"+"}, {VK_OEM_COMMA, L","}, {VK_OEM_MINUS, L"-"}, {VK_OEM_PERIOD, L"."},
    {VK_OEM_1, L";:"},   {VK_OEM_2, L"/?"},    {VK_OEM_3, L"`~"},    {VK_OEM_4, L"[{"},
    {VK_OEM_5, L"\\|"},  {VK_OEM_6, L"]}"},    {VK_OEM_7, L"'\""},   {VK_OEM_8, L"OEM: [various]"},
};
constexpr NamedKey kOtherKeys[] = {
    {VK_BACK, L"Backspace"},
    {VK_SPACE, L"Space"},
    {VK_TAB, L"Tab"},
    {VK_RETURN, L"Enter"},
    {VK_PRINT, L"Print"},
    {VK_SELECT, L"Select"},
    {VK_CLEAR, L"Clear"},
    {VK_EXECUTE, L"Execute"},
    {VK_HELP, L"Help"},
    {VK_APPS, L"Applications"},
    {VK_BROWSER_BACK, L"Browser Back"},
    {VK_BROWSER_FORWARD, L"Browser Forward"},
    {VK_BROWSER_REFRESH, L"Browser Refresh"},
    {VK_BROWSER_STOP, L"Browser Stop"},
    {VK_BROWSER_SEARCH, L"Browser Search"},
    {VK_BROWSER_FAVORITES, L"Browser Favorites"},
    {VK_BROWSER_HOME, L"Browser Home"},
    {VK_VOLUME_MUTE, L"Volume Mute"},
    {VK_VOLUME_DOWN, L"Volume Down"},
    {VK_VOLUME_UP, L"Volume Up"},
    {VK_MEDIA_NEXT_TRACK, L"Media Next Track"},
    {VK_MEDIA_PREV_TRACK, L"Media Previous Track"},
    {VK_MEDIA_STOP, L"Media Stop"},
    {VK_MEDIA_PLAY_PAUSE, L"Media Play/Pause"},
    {VK_LAUNCH_MAIL, L"Launch Mail"},
    {VK_LAUNCH_MEDIA_SELECT, L"Launch Media Select"},
    {VK_LAUNCH_APP1, L"Start Application 1"},
    {VK_LAUNCH_APP2, L"Start Application 2"},
};
// The arrows' names are drawn with characters beyond ASCII, so they live in the string table.
struct TableKey {
    BYTE key;
    UINT text;
};
constexpr TableKey kArrowKeys[] = {
    {VK_LEFT, IDS_KEY_LEFT},
    {VK_UP, IDS_KEY_UP},
    {VK_RIGHT, IDS_KEY_RIGHT},
    {VK_DOWN, IDS_KEY_DOWN},
};

void Add(Dictionary<BYTE, Text>& names, BYTE key, const Text& name) {
    names.Add(std::make_unique<Dictionary<BYTE, Text>::Entry>(key, name));
}

// The keys in the order that the list shows them.
Dictionary<BYTE, Text> BuildKeyNames() {
    Dictionary<BYTE, Text> names;
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit) Add(names, static_cast<BYTE>(digit), Text(digit));
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) Add(names, static_cast<BYTE>(letter), Text(letter));
    Add(names, VK_ESCAPE, L"Esc");
    for (unsigned number = 1; number <= 24; ++number)
        Add(names, static_cast<BYTE>(VK_F1 + number - 1), Text::Format(L"F%u", number));
    for (const NamedKey& named : kNavigationKeys) Add(names, named.key, named.name);
    for (const TableKey& arrow : kArrowKeys) Add(names, arrow.key, Text::LoadResourceString(arrow.text));
    Add(names, VK_NUMLOCK, L"Num Lock");
    const Text keypad = Text::LoadResourceString(IDS_KEY_NUMPAD);
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit)
        Add(names, static_cast<BYTE>(VK_NUMPAD0 + (digit - L'0')), Text::Format(keypad.Text(), Text(digit)));
    for (const NamedKey& sign : kKeypadSigns) Add(names, sign.key, Text::Format(keypad.Text(), sign.name));
    for (const NamedKey& named : kPunctuationKeys) Add(names, named.key, named.name);
    for (const NamedKey& named : kOtherKeys) Add(names, named.key, named.name);
    return names;
}

bool IsChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void Check(HWND dialog, int id, bool checked) {
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace

SetHotKeysDlg::SetHotKeysDlg(const CWnd& owner, HotKey::State& hotKey)
    : CDialog(IDD_SET_HOT_KEYS), owner_(owner), hotKey_(hotKey), app_(TheServerApp()),
      icon_(ServerIcons::LoadDefaultSize(IDI_VXSERVER)), keyNames_(BuildKeyNames()) {}

SetHotKeysDlg::~SetHotKeysDlg() = default;

const MessageMap& SetHotKeysDlg::GetMessageMap() const {
    static constexpr MessageEntry entries[] = {
        route::CtlColor<&SetHotKeysDlg::OnCtlColor>,
        route::Control<IDC_HOT_KEY_CTRL, BN_CLICKED, &SetHotKeysDlg::OnModifierClicked>,
        route::Control<IDC_HOT_KEY_ALT, BN_CLICKED, &SetHotKeysDlg::OnModifierClicked>,
        route::Control<IDC_HOT_KEY_SHIFT, BN_CLICKED, &SetHotKeysDlg::OnModifierClicked>,
        route::Control<IDC_HOT_KEY_OK, BN_CLICKED, &SetHotKeysDlg::OnOkButton>,
        route::Control<IDC_HOT_KEY_CANCEL, BN_CLICKED, &SetHotKeysDlg::OnCancelButton>,
        route::Control<IDC_HOT_KEY_AUTO_EXIT, BN_CLICKED, &SetHotKeysDlg::OnAutoExitClicked>,
    };
    static const MessageMap map(entries, CDialog::GetMessageMap());
    return map;
}

bool SetHotKeysDlg::Open() {
    return Create(IDD_SET_HOT_KEYS) != FALSE;
}

void SetHotKeysDlg::Place() {
    ModelessDialog::BringForward(*this);
    ModelessDialog::FocusOn(GetDlgItem(IDC_HOT_KEY_OK));
}

BOOL SetHotKeysDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ServerIcons::SetWindowIcon(*this, icon_.Get());
    SetWindowTextW(*this, Text::FormatResource(IDS_HOT_KEY_TITLE, app_.ProductName()).Text());
    SetUpControls();
    FillKeyList();
    const HotKeySettings saved = ReadHotKeySettings(app_.SettingsKey().Text());
    hotKey_.TakeOptions(saved);
    ShowChoice(saved);
    EnableChoice();
    SetFocus(GetDlgItem(IDC_HOT_KEY_LIST));
    return FALSE;
}

void SetHotKeysDlg::SetUpControls() {
    for (const int id : kHelpedControls) SetWindowContextHelpId(GetDlgItem(id), HelpIds::ForWindow(id));
    // One pixel lower, the list's text stands on the line of its label's.
    const HWND list = GetDlgItem(IDC_HOT_KEY_LIST);
    RECT frame{};
    GetWindowRect(list, &frame);
    MapWindowPoints(nullptr, *this, reinterpret_cast<POINT*>(&frame), 2);
    SetWindowPos(list, nullptr, frame.left, frame.top + 1, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // The spin box took the edit before it as its buddy and made room for itself in it; setting
    // the buddy again would take that room once more.
    const HWND spin = GetDlgItem(IDC_HOT_KEY_SECONDS_SPIN);
    SendMessageW(spin, UDM_SETRANGE32, kMinSeconds, kMaxSeconds);
    SendDlgItemMessageW(*this, IDC_HOT_KEY_SECONDS, EM_LIMITTEXT, 1, 0);
}

void SetHotKeysDlg::FillKeyList() {
    const HWND list = GetDlgItem(IDC_HOT_KEY_LIST);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const KeyNames::Entry& entry : keyNames_) {
        const LRESULT index =
            SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.second.Text()));
        if (index >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), entry.first);
    }
}

void SetHotKeysDlg::ShowChoice(const HotKeySettings& saved) {
    for (const ModifierBox& box : kModifierBoxes) Check(*this, box.id, (saved.modifiers & box.modifier) != 0);
    Check(*this, IDC_HOT_KEY_AT_CURSOR, hotKey_.atCursor);
    Check(*this, IDC_HOT_KEY_AUTO_EXIT, hotKey_.autoExit);
    SelectKey(keyNames_.ContainsKey(saved.key) ? saved.key : kFallbackKey);
    SetDlgItemTextW(*this, IDC_HOT_KEY_SECONDS, Text::Format(L"%d", int{hotKey_.autoExitSeconds}).Text());
}

// By the key itself rather than by its name: "Print" must not select "Print Screen", which comes
// first and begins with the same text.
void SetHotKeysDlg::SelectKey(BYTE key) {
    const HWND list = GetDlgItem(IDC_HOT_KEY_LIST);
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        if (SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0) == key) {
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            return;
        }
    }
}

HotKeySettings SetHotKeysDlg::ReadChoice() const {
    HotKeySettings choice;
    for (const ModifierBox& box : kModifierBoxes)
        if (IsChecked(*this, box.id)) choice.modifiers |= box.modifier;
    const HWND list = GetDlgItem(IDC_HOT_KEY_LIST);
    const LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (selected >= 0)
        choice.key = static_cast<BYTE>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    return choice;
}

// The options go to the owner before the questions, and stay there whatever the answer.
void SetHotKeysDlg::TakeOptionsFromControls() {
    hotKey_.atCursor = IsChecked(*this, IDC_HOT_KEY_AT_CURSOR);
    hotKey_.autoExit = IsChecked(*this, IDC_HOT_KEY_AUTO_EXIT);
    // An empty box gives 0, which the next reading of the settings takes for the default.
    hotKey_.autoExitSeconds = static_cast<BYTE>(GetDlgItemInt(*this, IDC_HOT_KEY_SECONDS, nullptr, FALSE));
}

bool SetHotKeysDlg::AcceptModifiers(UINT modifiers) const {
    Text question;
    if (modifiers == MOD_CONTROL)
        question = Text::FormatResource(IDS_HOT_KEY_ONE_MODIFIER, L"Ctrl", L"Ctrl", L"Alt");
    else if (modifiers == MOD_ALT)
        question = Text::FormatResource(IDS_HOT_KEY_ONE_MODIFIER, L"Alt", L"Alt", L"Ctrl");
    else if (modifiers == MOD_SHIFT)
        question = Text::LoadResourceString(IDS_HOT_KEY_SHIFT_ALONE);
    else
        return true;
    return MessageBoxW(*this, question.Text(), app_.Title().Text(),
                       MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2) != IDYES;
}

// The stored choice always names the key, also without a modifier, when there is no hot key.
void SetHotKeysDlg::OnOkButton() {
    HotKeySettings choice = ReadChoice();
    TakeOptionsFromControls();
    if (!AcceptModifiers(choice.modifiers)) return;
    // The server may have closed the dialog while the question was open.
    if (!GetSafeHwnd()) return;
    choice.atCursor = hotKey_.atCursor;
    choice.autoExit = hotKey_.autoExit;
    choice.autoExitSeconds = hotKey_.autoExitSeconds;
    if (!choice.HasModifier()) {
        hotKey_.registered = false;
    } else if (!HotKey::Register(owner_, choice, hotKey_)) {
        const DWORD error = GetLastError();
        MessageBoxW(GetDesktopWindow(),
                    Text::FormatResource(IDS_HOT_KEY_NOT_SET, Text::FromSystemError(error)).Text(),
                    app_.Title().Text(), MB_ICONERROR);
        return;
    }
    WriteHotKeySettings(app_.SettingsKey().Text(), choice);
    DestroyWindow();
}

// The saved choice comes back, options and registration; a registration that fails now leaves the
// server without a hot key until the next choice or start, without a word.
void SetHotKeysDlg::OnCancelButton() {
    HotKey::RegisterSaved(owner_, app_.SettingsKey().Text(), hotKey_);
    DestroyWindow();
}

void SetHotKeysDlg::OnModifierClicked() {
    EnableChoice();
}

void SetHotKeysDlg::OnAutoExitClicked() {
    EnableWindow(GetDlgItem(IDC_HOT_KEY_SECONDS), IsChecked(*this, IDC_HOT_KEY_AUTO_EXIT));
}

// Without a modifier there is no hot key, so its key and options mean nothing. The spin box
// keeps its state: it only ever changes the seconds.
void SetHotKeysDlg::EnableChoice() {
    bool anyModifier = false;
    for (const ModifierBox& box : kModifierBoxes) anyModifier = anyModifier || IsChecked(*this, box.id);
    for (const int id : kNeedAModifier) EnableWindow(GetDlgItem(id), anyModifier);
    EnableWindow(GetDlgItem(IDC_HOT_KEY_SECONDS), anyModifier && IsChecked(*this, IDC_HOT_KEY_AUTO_EXIT));
}

HBRUSH SetHotKeysDlg::OnCtlColor(HDC dc, HWND, UINT) {
    Default();
    return WhiteBackground(dc);
}
