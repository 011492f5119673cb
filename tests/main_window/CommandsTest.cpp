// The main window's commands as its menus send them: what each group stores in the settings,
// what Restore All Settings leaves, the options kept outside the program, and which help topic
// each context-help request leads to.
#include <doctest/doctest.h>

#include <memory>
#include <string>

#include "app/main_window/CVolarixDlg.h"
#include "app/shared/NamedObjects.h"
#include "app/shared/RegistryKey.h"
#include "app/shared/RunEntry.h"
#include "resources/volarix/dialogs/PopupsIds.h"
#include "resources/volarix/main_window/MenuIds.h"
#include "tests/main_window/ProgramRun.h"
#include "tools/simcard/SimCardControl.h"

namespace {

constexpr DWORD kDefault = 0x180FE000;
constexpr DWORD kWithoutNotes = 0x18000000; // title bar and taskbar, no note enabled
constexpr DWORD kAbsent = 0xDEADBEEF;
constexpr DWORD kOnTop = 1u << 21;
constexpr DWORD kSpinSystem = 1u << 22;
constexpr DWORD kTrayIconHidden = 1u << 26;
constexpr DWORD kTaskbar = 1u << 27;
constexpr DWORD kTitleBar = 1u << 28;

std::wstring Device(const std::wstring& name) {
    return L"device \"" + name +
           L"\"\n"
           L"  destination out \"Speakers\" type=speakers\n"
           L"    volume = 40000\n"
           L"    source wave \"Wave\" type=waveout\n"
           L"      volume = 30000\n"
           L"    source cd \"CD\" type=compactdisc\n"
           L"      volume = 30000\n";
}

// The program on a card of two devices, its window shown, with "VX" stored beforehand.
struct Fixture {
    explicit Fixture(DWORD stored = kWithoutNotes, const std::wstring& options = L"") {
        if (stored != kAbsent) settings.SetDword(L"VX", stored);
        card.LoadCard(Device(L"First") + Device(L"Second"));
        run = std::make_unique<ProgramRun>(options);
        window = run->WaitForWindow();
        REQUIRE(window);
    }
    // Sent, so that the command has run when this returns; not for commands that open a note.
    void Command(UINT id) const {
        DWORD_PTR result = 0;
        REQUIRE(SendMessageTimeoutW(window, WM_COMMAND, id, 0, SMTO_ABORTIFHUNG, 10000, &result));
    }
    DWORD Stored() const { return settings.Dword(L"VX", kAbsent); }
    void Forget() const {
        HKEY key{};
        REQUIRE(RegOpenKeyExW(HKEY_CURRENT_USER, ProgramSettings::kKey, 0, KEY_SET_VALUE, &key) ==
                ERROR_SUCCESS);
        RegDeleteValueW(key, L"VX");
        RegCloseKey(key);
    }
    void SelectDevice(int device) const {
        const HWND combo = run->Control(IDC_DEVICE_COMBO);
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(device), 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_DEVICE_COMBO, CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(combo));
    }
    // A note of the program, once it shows; null when none does.
    HWND WaitForNote() const {
        HWND note{};
        WaitUntil([&] { return (note = ShownWindowWith(run->ProcessId(), IDC_NOTE_OK)) != nullptr; });
        return note;
    }

    ProgramSettings settings;
    SimCardControl card;
    std::unique_ptr<ProgramRun> run;
    HWND window{};
};

void Dismiss(HWND note) {
    PostMessageW(GetDlgItem(note, IDC_NOTE_OK), BM_CLICK, 0, 0);
    WaitUntil([&] { return !IsWindow(note); });
}

std::wstring CaptionOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

} // namespace

TEST_CASE("each view command stores its view; the Mixers view offers the device list only while the boxes "
          "are free") {
    const struct {
        UINT command;
        DWORD view;
    } views[] = {{ID_VIEW_MINIMAL_2, 1},        {ID_VIEW_MINIMAL_1, 2},        {ID_VIEW_MINIMAL_1_LINES, 3},
                 {ID_VIEW_MINIMAL_1_MIXERS, 4}, {ID_VIEW_MINIMAL_1_FADERS, 5}, {ID_VIEW_STANDARD, 0}};
    const Fixture f;
    for (const auto& view : views) {
        CAPTURE(view.command);
        f.Command(view.command);
        CHECK((f.Stored() >> 29) == view.view);
        CHECK((f.Stored() & ~0xE0000000) == kWithoutNotes);
    }
    f.Command(ID_MODE_AGILE);
    f.Command(ID_VIEW_MINIMAL_1_MIXERS);
    CHECK_FALSE(IsWindowEnabled(f.run->Control(IDC_DEVICE_COMBO)));
    f.Command(ID_VIEW_STANDARD);
    CHECK(IsWindowEnabled(f.run->Control(IDC_DEVICE_COMBO)));
}

TEST_CASE("the operation modes store their codes; the Agile ones keep the window on top and off the taskbar "
          "until a Fixed one frees the boxes") {
    const struct {
        UINT command;
        DWORD code;
        bool agile;
    } modes[] = {{ID_MODE_FIXED_FADE, 0x1000, false}, {ID_MODE_AGILE, 0x1800, true},
                 {ID_MODE_AGILE_FADE, 0x0400, true},  {ID_MODE_FIXED_HIDE, 0x0800, false},
                 {ID_MODE_AGILE_HIDE, 0x1400, true},  {ID_MODE_FIXED, 0x0000, false}};
    const Fixture f;
    const HWND onTop = f.run->Control(IDC_ON_TOP);
    const HWND taskbar = f.run->Control(IDC_TASKBAR);
    for (const auto& mode : modes) {
        CAPTURE(mode.command);
        f.Command(mode.command);
        CHECK((f.Stored() & 0x1C00) == mode.code);
        CHECK((IsWindowEnabled(onTop) != FALSE) == !mode.agile);
        CHECK((IsWindowEnabled(taskbar) != FALSE) == !mode.agile);
        // A Fixed mode keeps what the Agile one left.
        CHECK(IsChecked(onTop) == (mode.command != ID_MODE_FIXED_FADE));
        CHECK(IsChecked(taskbar) == (mode.command == ID_MODE_FIXED_FADE));
    }
    CHECK((f.Stored() & (kOnTop | kTaskbar)) == kOnTop);
}

TEST_CASE("an instance started for auto-exit keeps its operation mode") {
    const Fixture f(kWithoutNotes, L"\"*/E:Auto*\"\"*/D:9*\"");
    f.Command(ID_MODE_AGILE_HIDE);
    CHECK(f.Stored() == kWithoutNotes);
    CHECK(IsWindowEnabled(f.run->Control(IDC_ON_TOP)));
    CHECK(IsChecked(f.run->Control(IDC_TASKBAR)));
}

TEST_CASE("On top, Title bar and Taskbar flip their boxes and what is stored, both ways") {
    const struct {
        UINT command;
        int box;
        DWORD bit;
    } toggles[] = {{ID_TOGGLE_ON_TOP, IDC_ON_TOP, kOnTop},
                   {ID_TOGGLE_TITLE_BAR, IDC_TITLE_BAR, kTitleBar},
                   {ID_TOGGLE_TASKBAR, IDC_TASKBAR, kTaskbar}};
    const Fixture f;
    for (const auto& toggle : toggles) {
        CAPTURE(toggle.command);
        const bool before = IsChecked(f.run->Control(toggle.box));
        for (const bool after : {!before, before}) {
            f.Command(toggle.command);
            CHECK(IsChecked(f.run->Control(toggle.box)) == after);
            CHECK(((f.Stored() & toggle.bit) != 0) == after);
        }
    }
    CHECK(f.Stored() == kWithoutNotes);
}

TEST_CASE("spin acceleration stores the device shown where no value is, the Minimal 1 margins do not") {
    const Fixture f;
    f.SelectDevice(1);
    REQUIRE(WaitUntil([&] { return (f.Stored() & 0xFF) == 1; }));

    f.Forget();
    f.Command(ID_MARGIN_FIRST + 3);
    CHECK(f.Stored() == (kDefault | 3u << 23));
    f.Command(ID_MARGIN_LAST);
    CHECK(f.Stored() == (kDefault | 7u << 23));

    f.Forget();
    f.Command(ID_SPIN_ACCELERATION_SYSTEM);
    CHECK(f.Stored() == (kDefault | kSpinSystem | 1));
    f.Command(ID_SPIN_ACCELERATION_NONE);
    CHECK(f.Stored() == (kDefault | 1));
}

TEST_CASE("Enable Notification Dialogs enables every note, and stores nothing where no value is") {
    const Fixture f;
    f.Command(ID_ENABLE_NOTIFICATION_DIALOGS);
    CHECK(f.Stored() == (kWithoutNotes | 0xFE000));
    f.Forget();
    f.Command(ID_ENABLE_NOTIFICATION_DIALOGS);
    CHECK(f.Stored() == kAbsent);
}

TEST_CASE("Restore All Settings takes every value away and stores the default, its own note switched off") {
    const Fixture f;
    for (const wchar_t* name : {L"HKDD", L"VXSWSSQA", L"AD1F", L"Second DL0 AM0 F0"})
        f.settings.SetDword(name, 7);
    f.Command(ID_RESTORE_ALL_SETTINGS);
    CHECK(f.Stored() == (kDefault & ~0x4000u));
    for (const wchar_t* name : {L"HKDD", L"VXSWSSQA", L"AD1F", L"Second DL0 AM0 F0"}) {
        CAPTURE(std::string(name, name + wcslen(name)));
        CHECK(f.settings.Dword(name, kAbsent) == kAbsent);
    }
}

TEST_CASE("deleting every value passes over those that cannot go, and ends") {
    const ProgramSettings settings;
    for (const wchar_t* name : {L"A", L"B", L"C"}) settings.SetDword(name, 1);
    const RegistryKey readOnly = RegistryKey::Open(HKEY_CURRENT_USER, ProgramSettings::kKey, KEY_QUERY_VALUE);
    REQUIRE(readOnly);
    CHECK_FALSE(readOnly.DeleteAllValues());
    CHECK(settings.Dword(L"B", kAbsent) == 1);
    CHECK(RegistryKey::Open(HKEY_CURRENT_USER, ProgramSettings::kKey, KEY_ALL_ACCESS).DeleteAllValues());
    for (const wchar_t* name : {L"A", L"B", L"C"}) CHECK(settings.Dword(name, kAbsent) == kAbsent);
}

TEST_CASE("Restore All Settings explains itself first while its note is enabled, then restores") {
    const Fixture f(kWithoutNotes | 0x4000);
    PostMessageW(f.window, WM_COMMAND, ID_RESTORE_ALL_SETTINGS, 0);
    const HWND note = f.WaitForNote();
    REQUIRE(note);
    CHECK(f.Stored() == (kWithoutNotes | 0x4000));
    Dismiss(note);
    CHECK(WaitUntil([&] { return f.Stored() == (kDefault & ~0x4000u); }));
}

TEST_CASE("the tray icon command flips what the server reads and wakes it; without a value it fails openly") {
    const MHandle changed = CreateSharedEvent(SharedEvent::TrayIconChange);
    REQUIRE(changed.Get() != nullptr);
    const Fixture f;
    for (const DWORD expected : {kWithoutNotes | kTrayIconHidden, kWithoutNotes}) {
        f.Command(ID_TRAY_ICON);
        CHECK(f.Stored() == expected);
        CHECK(WaitForSingleObject(changed.Get(), 0) == WAIT_OBJECT_0);
    }

    f.Forget();
    PostMessageW(f.window, WM_COMMAND, ID_TRAY_ICON, 0);
    const HWND note = f.WaitForNote();
    REQUIRE(note);
    CHECK(CaptionOf(note).starts_with(L"Error"));
    Dismiss(note);
    CHECK(f.Stored() == kAbsent);
    CHECK(WaitForSingleObject(changed.Get(), 0) == WAIT_TIMEOUT);
}

TEST_CASE("start with Windows names the server beside the program, and takes the entry away again") {
    HKEY run{};
    REQUIRE(RegCreateKeyExW(HKEY_CURRENT_USER, RunEntry::kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &run, nullptr) == ERROR_SUCCESS);
    RegDeleteValueW(run, RunEntry::kValueName);
    const auto entry = [&] {
        wchar_t data[1024] = {};
        DWORD size = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        if (RegQueryValueExW(run, RunEntry::kValueName, nullptr, &type, reinterpret_cast<BYTE*>(data),
                             &size) != ERROR_SUCCESS)
            return std::wstring(L"(none)");
        return (type == REG_SZ ? L"" : L"(not text) ") + std::wstring(data);
    };
    const Fixture f;
    wchar_t self[MAX_PATH] = {};
    const std::wstring program(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\'));

    f.Command(ID_START_WITH_WINDOWS);
    CHECK(entry() == L"\"" + folder + L"\\VXServer.exe\"");
    f.Command(ID_START_WITH_WINDOWS);
    CHECK(entry() == L"(none)");
    // Whatever the entry holds, it counts as on.
    const DWORD odd = 1;
    RegSetValueExW(run, RunEntry::kValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&odd), sizeof odd);
    f.Command(ID_START_WITH_WINDOWS);
    CHECK(entry() == L"(none)");
    RegCloseKey(run);
}

TEST_CASE("without the system's volume control the Windows Volume command explains where the box is") {
    const Fixture f;
    PostMessageW(f.window, WM_COMMAND, ID_SYSTEM_VOLUME_ICON, 0);
    const HWND note = f.WaitForNote();
    REQUIRE(note);
    CHECK(CaptionOf(note).starts_with(L"Note"));
    Dismiss(note);
}

TEST_CASE("context help: windows keep their own topic, menu items map to their command or their menu") {
    const HMENU menu = CreatePopupMenu();
    const HMENU submenu = CreatePopupMenu();
    SetMenuContextHelpId(menu, 404);
    SetMenuContextHelpId(submenu, 410);
    const auto item = [](UINT id, HMENU handle = nullptr) {
        HELPINFO help{};
        help.cbSize = sizeof help;
        help.iContextType = HELPINFO_MENUITEM;
        help.iCtrlId = static_cast<int>(id);
        help.hItemHandle = handle;
        return help;
    };
    const struct {
        const char* what;
        HELPINFO help;
        DWORD topic;
    } cases[] = {
        {"Restore All Settings", item(ID_RESTORE_ALL_SETTINGS), 0x1012D},
        {"Stop auto-exit", item(ID_STOP_AUTO_EXIT), 0x10164},
        {"an entries window's item", item(345), 0x10159},
        {"About", item(ID_SYSTEM_ABOUT), 0x10020},
        {"Help", item(ID_SYSTEM_HELP), 0x10030},
        {"a separator", item(ID_INERT, menu), 0x10194},
        {"Size", item(SC_SIZE), 0x10134},
        {"Move", item(SC_MOVE), 0x10133},
        {"Minimize", item(SC_MINIMIZE), 0x10131},
        {"Maximize", item(SC_MAXIMIZE), 0x10132},
        {"Close", item(SC_CLOSE), 0x10136},
        {"a submenu", item(static_cast<UINT>(reinterpret_cast<UINT_PTR>(submenu))), 0x1019A},
        {"a device's line", item(ID_DEVICE_LINE_FIRST + 1), 0x10066},
        {"an unknown item", item(299), 0x10066},
        {"a control", HELPINFO{sizeof(HELPINFO), HELPINFO_WINDOW, 1009, nullptr, 0x203F1, {}}, 0x203F1},
    };
    for (const auto& c : cases) {
        CAPTURE(c.what);
        CHECK(HelpTopicOf(c.help) == c.topic);
    }
    DestroyMenu(submenu);
    DestroyMenu(menu);
}
