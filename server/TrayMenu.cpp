// The tray menu and its commands, the menu's context help, the server's help window, and the
// message boxes that worker threads ask for.
#include <windows.h>
// The help viewer's declarations need the system's before them.
#include <htmlhelp.h>
#include <shellapi.h>
#include <shlobj.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "app/shared/Help.h"
#include "app/shared/NamedObjects.h"
#include "library/Lock.h"
#include "library/OwnerDrawMenu.h"
#include "resources/vxserver/TrayIds.h"
#include "resources/vxserver/VXServerIds.h"
#include "server/ModelessDialog.h"
#include "server/ServerMessages.h"
#include "server/TrayIcon.h"
#include "server/VXServer.h"
#include "server/VXServerDlg.h"

namespace {

using Text = MStringEx<wchar_t>;

struct MenuRelease {
    void operator()(HMENU menu) const noexcept { DestroyMenu(menu); }
};
using MenuHolder = std::unique_ptr<std::remove_pointer_t<HMENU>, MenuRelease>;

constexpr LONG kLaunchWeight = 600;
constexpr UINT kShutDownHelpId = ID_TRAY_PROCEED;

// The menu, top to bottom. A zero command is a separator; the submenu stands where its entry has
// the submenu's text.
struct TrayMenuEntry {
    UINT command;
    UINT text;
    int glyph;
    LONG weight = OwnerDrawMenuItem::kNormalWeight;
};
constexpr TrayMenuEntry kSeparator{0, 0, OwnerDrawMenuItem::kNoGlyph};
constexpr TrayMenuEntry kTrayMenu[] = {
    {ID_TRAY_HELP, IDS_TRAY_HELP, IDB_TRAY_HELP},
    kSeparator,
    {ID_TRAY_SYSTEM_SOUND, IDS_TRAY_SYSTEM_SOUND, IDB_TRAY_SYSTEM_SOUND},
    {ID_TRAY_HOT_KEY, IDS_TRAY_HOT_KEY, IDB_TRAY_HOT_KEY},
    kSeparator,
    {ID_TRAY_PROCEED, IDS_TRAY_SHUT_DOWN, IDB_TRAY_SHUT_DOWN}, // the Shut Down submenu
    {ID_TRAY_EXIT_ALL, IDS_TRAY_EXIT_ALL, IDB_TRAY_EXIT_ALL},
    kSeparator,
    {ID_TRAY_LAUNCH, IDS_TRAY_LAUNCH, IDB_TRAY_LAUNCH, kLaunchWeight},
};

// The viewer's control, loaded on first use and kept for the life of the process.
HWND CallHtmlHelp(HWND caller, const wchar_t* file, UINT command, DWORD_PTR data) {
    using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
    static const auto function = [] {
        const HMODULE control = LoadLibraryW(L"hhctrl.ocx");
        return control ? reinterpret_cast<HtmlHelpFunction>(
                             reinterpret_cast<void (*)()>(GetProcAddress(control, "HtmlHelpW")))
                       : nullptr;
    }();
    return function ? function(caller, file, command, data) : nullptr;
}

// The record of the viewer's last error.
struct HelpLastError {
    int cbStruct;
    HRESULT hr;
    BSTR description;
};
static_assert(sizeof(HelpLastError) == 12);

Text GetHtmlHelpErrorText(HWND caller) {
    HelpLastError error{};
    error.cbStruct = sizeof error;
    if (!CallHtmlHelp(caller, nullptr, HH_GET_LAST_ERROR, reinterpret_cast<DWORD_PTR>(&error)))
        return Text::LoadResourceString(IDS_HELP_ERROR_ON_ERROR);
    Text text = FAILED(error.hr) ? Text::FromBstr(error.description)
                                 : Text::LoadResourceString(IDS_HELP_UNKNOWN_ERROR);
    if (error.description) SysFreeString(error.description);
    return text;
}

// The Shut Down entry and its submenu, whose one item shuts the server down. The menu takes the
// submenu over.
void AppendShutDown(MList<OwnerDrawMenuItem>& items, HMENU menu, MenuHolder& shutDown,
                    const TrayMenuEntry& entry) {
    items.Emplace()->Append(0, shutDown.get(), ID_TRAY_PROCEED, IDB_TRAY_PROCEED, OwnerDrawMenuItem::Normal,
                            Text::LoadResourceString(IDS_TRAY_PROCEED).Text());
    const HMENU submenu = shutDown.release();
    items.Emplace()->Append(MF_POPUP, menu, reinterpret_cast<UINT_PTR>(submenu), entry.glyph,
                            OwnerDrawMenuItem::Normal, Text::LoadResourceString(entry.text).Text());
}

// The menu as it stands now, its items' records in `items` for as long as it exists; Exit All is
// offered only while a main program runs. Null when the system has no menu to give.
MenuHolder BuildTrayMenu(MList<OwnerDrawMenuItem>& items, bool mainProgramRuns) {
    MenuHolder menu(CreatePopupMenu());
    MenuHolder shutDown(CreatePopupMenu());
    if (!menu || !shutDown) return {};
    SetMenuContextHelpId(menu.get(), ID_TRAY_SEPARATOR);
    SetMenuContextHelpId(shutDown.get(), kShutDownHelpId);
    for (const TrayMenuEntry& entry : kTrayMenu) {
        if (entry.command == 0) {
            items.Emplace()->Append(MF_SEPARATOR, menu.get(), ID_TRAY_SEPARATOR, entry.glyph,
                                    OwnerDrawMenuItem::Normal, nullptr);
        } else if (entry.command == ID_TRAY_PROCEED) {
            AppendShutDown(items, menu.get(), shutDown, entry);
        } else {
            const bool enabled = entry.command != ID_TRAY_EXIT_ALL || mainProgramRuns;
            items.Emplace()->Append(enabled ? 0 : MF_GRAYED | MF_DISABLED, menu.get(), entry.command,
                                    entry.glyph, OwnerDrawMenuItem::Normal,
                                    Text::LoadResourceString(entry.text).Text(), nullptr, entry.weight);
        }
    }
    return menu;
}

} // namespace

void CVXServerDlg::ShowTrayMenu() {
    MList<OwnerDrawMenuItem> items;
    const MenuHolder menu = BuildTrayMenu(items, IsMainProgramRunning());
    if (!menu) return;
    POINT at{};
    GetCursorPos(&at);
    SetForegroundWindow(*this);
    if (!TrackPopupMenu(menu.get(), 0, at.x, at.y, 0, *this, nullptr) && tray_.newerShell) {
        NOTIFYICONDATAW record = TrayIconRecord(nullptr, {});
        Shell_NotifyIconW(NIM_SETFOCUS, &record);
    }
    // The menu closes properly only once the dialog has had a message after it.
    PostMessageW(*this, WM_NULL, 0, 0);
}

void CVXServerDlg::OnLaunch() {
    LaunchMainProgram({.fromTray = true});
}

// The sound control-panel applet starts on its own; the server does not wait for it.
void CVXServerDlg::OnSystemSound() {
    wchar_t system[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_SYSTEM, nullptr, SHGFP_TYPE_CURRENT, system))) {
        ShowErrorMessage(Text::LoadResourceString(IDS_SYSTEM_SOUND_FAILED));
        return;
    }
    const Text program = Text::FormatResource(IDS_SYSTEM_SOUND_PROGRAM, system);
    const Text arguments = Text::LoadResourceString(IDS_SYSTEM_SOUND_ARGUMENTS);
    std::vector<wchar_t> commandLine(arguments.TextPart().begin(), arguments.TextPart().end());
    commandLine.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.Text(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        ShowErrorMessage(Text::LoadResourceString(IDS_SYSTEM_SOUND_FAILED));
        return;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// No hot key is registered while the dialog is open: the one being chosen may be the one in use.
// The dialog registers one again when it closes.
void CVXServerDlg::OnHotKeyCommand() {
    if (hotKeyDialog_.GetSafeHwnd()) {
        ModelessDialog::BringForward(hotKeyDialog_);
        return;
    }
    if (!hotKeyDialog_.Open()) return;
    UnregisterSavedHotKey();
    hotKeyDialog_.Place();
}

void CVXServerDlg::OnHelpCommand() {
    app_.ShowHelp(IDS_HELP_START_TOPIC);
}

void CVXServerDlg::OnDrawItem(int, DRAWITEMSTRUCT& item) {
    if (item.CtlType != ODT_MENU || !OwnerDrawMenuItem::Draw(item)) Default();
}

void CVXServerDlg::OnMeasureItem(int, MEASUREITEMSTRUCT& item) {
    if (item.CtlType != ODT_MENU || !OwnerDrawMenuItem::Measure(GetSafeHwnd(), item)) Default();
}

LRESULT CVXServerDlg::OnMenuChar(UINT character, UINT menuType, HMENU menu) {
    LRESULT result = 0;
    if (OwnerDrawMenuItem::OnMenuChar(static_cast<wchar_t>(character), menuType, menu, result)) return result;
    return Default();
}

// F1 on a menu item: a command's own topic; a separator or the submenu the topic of the menu
// that holds it. One F1 in the open menu can bring two requests: the menu's own, which names the
// menu that holds the item, and then the window's default answer to the same key, which names
// only the menu's window. The viewer is already on its way for the first; the second is dropped.
BOOL CVXServerDlg::OnHelpInfo(HELPINFO& help) {
    DWORD topic = HelpIds::kOtherMenuItem;
    if (help.iContextType == HELPINFO_MENUITEM) {
        if (!IsMenu(static_cast<HMENU>(help.hItemHandle))) return FALSE;
        const auto id = static_cast<UINT>(help.iCtrlId);
        const auto submenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id));
        if (id >= ID_TRAY_LAUNCH && id <= ID_TRAY_HOT_KEY)
            topic = HelpIds::ForCommand(id);
        else if (id == ID_TRAY_SEPARATOR)
            topic = HelpIds::ForCommand(GetMenuContextHelpId(static_cast<HMENU>(help.hItemHandle)));
        else if (IsMenu(submenu))
            topic = HelpIds::ForCommand(GetMenuContextHelpId(submenu));
    } else {
        topic = static_cast<DWORD>(help.dwContextId);
    }
    ShowHelpTopic(static_cast<int>(topic));
    return FALSE;
}

// One help window: a second request shows the topic in the window that is open.
bool CVXServerApp::ShowHelp(int topicString) {
    if (!trayDialog_) return false;
    CVXServerDlg& owner = *trayDialog_;
    if (helpWindow_ && !IsWindow(helpWindow_)) helpWindow_ = nullptr;
    const Text file = Text::FormatResource(IDS_HELP_FILE_FORMAT, ProgramFolder(), ProductName());
    if (!helpWindow_) TitleHelpWindow(CallHtmlHelp(owner, file.Text(), HH_DISPLAY_TOPIC, 0));
    if (helpWindow_ && IsWindow(helpWindow_)) {
        const Text topic =
            topicString < 0 ? file
                            : Text::FormatResource(IDS_HELP_TOPIC_FORMAT, ProgramFolder(), ProductName(),
                                                   Text::LoadResourceString(static_cast<UINT>(topicString)));
        if (!CallHtmlHelp(owner, topic.Text(), HH_DISPLAY_TOPIC, 0))
            owner.ShowErrorMessage(GetHtmlHelpErrorText(owner));
        return true;
    }
    helpWindow_ = nullptr;
    return false;
}

void CVXServerApp::TitleHelpWindow(HWND window) {
    helpWindow_ = window;
    if (window && IsWindow(window))
        SetWindowTextW(window, (ProductName() + Text::LoadResourceString(IDS_HELP_TITLE_SUFFIX)).Text());
    else if (trayDialog_)
        trayDialog_->ShowErrorMessage(GetHtmlHelpErrorText(*trayDialog_));
}

// One box at a time: a request that comes while one is open is dropped. The text belongs to this
// handler.
LRESULT CVXServerDlg::OnMessageBoxRequest(WPARAM text, LPARAM flags) {
    const std::unique_ptr<Text> message(reinterpret_cast<Text*>(text));
    const SemaphoreLock showing(messageBoxSemaphore_);
    if (showing && message)
        MessageBoxW(GetDesktopWindow(), message->Text(), app_.ProductName().Text(), static_cast<UINT>(flags));
    return 0;
}
