#include <doctest/doctest.h>

#include <windows.h>

#include <commctrl.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/dialogs/DeviceNameMapDlg.h"
#include "mixer/AudioDevice.h"
#include "mixer/MixerHost.h"
#include "resources/volarix/dialogs/DialogsIds.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

using Driver::Do;
using Driver::Script;

constexpr const wchar_t* kPlaceholder = L"[OEM name] - enter name";

// What the panes need of the main window here: only where the names are kept.
class NamesHost final : public MixerHost {
public:
    explicit NamesHost(const wchar_t* settingsKey) : key_(settingsKey) { SetMixerHost(this); }
    ~NamesHost() { SetMixerHost(nullptr); }
    NamesHost(const NamesHost&) = delete;
    NamesHost& operator=(const NamesHost&) = delete;

    void RestartAutoExitCountdown() override {}
    HANDLE StopAutoExitCountdown() override { return nullptr; }
    void StartFadeIn(bool) override {}
    void ReleaseHold() override {}
    bool IsFadeRunning() const override { return false; }
    bool CaptureMouse(HWND) override { return false; }
    void ReleaseMouse() override {}
    HWND CapturedWindow() const override { return nullptr; }
    void RequestPrematureQuit(UINT) override {}
    bool IsQuitPending() const override { return false; }
    const wchar_t* SettingsKey() const override { return key_; }
    HWND MainWindow() const override { return nullptr; }
    VolarixMixer::AppearanceMode ViewMode() const override { return VolarixMixer::Standard; }
    VolarixMixer::OperationMode CurrentOperationMode() const override { return VolarixMixer::Fixed; }
    bool SpinAccelerationSystem() const override { return true; }
    bool IsOnTopChecked() const override { return false; }
    SelectionAnimation CurrentSelectionAnimation() const override { return {}; }
    InfoPopup& NamePopup() override { throw std::logic_error("no popups here"); }
    InfoPopup& ValuePopup() override { throw std::logic_error("no popups here"); }
    void ShowContextMenu(HWND, POINT, HWND, bool*) override {}

private:
    const wchar_t* key_;
};

// The main window with two panes, the second of which the user named before.
struct NameMapFixture {
    AppWithMainWindow f;
    NamesHost host{f.settings.Path()};
    MList<CAudioDevice> devices;
    bool useNames = true;

    NameMapFixture() {
        const std::wstring webcam = L"Webcam mic";
        f.settings.SetRaw(L"USB Audio User Name", REG_SZ, webcam.c_str(),
                          static_cast<DWORD>((webcam.size() + 1) * sizeof(wchar_t)));
        devices.Emplace(MStringEx<wchar_t>(L"Realtek HD Audio"), 0UL);
        devices.Emplace(MStringEx<wchar_t>(L"USB Audio"), 1UL);
    }

    std::wstring Stored(const wchar_t* oemName) const {
        wchar_t data[300] = {};
        DWORD size = sizeof data;
        const std::wstring name = std::wstring(oemName) + L" User Name";
        if (RegGetValueW(HKEY_CURRENT_USER, f.settings.Path(), name.c_str(), RRF_RT_REG_SZ, nullptr, data,
                         &size) != ERROR_SUCCESS)
            return L"(none)";
        return data;
    }
};

HWND OpenMap() {
    const HWND map = FindWindowW(L"#32770", L"Assign User Friendly Mixer Names");
    return map && IsWindowVisible(map) ? map : nullptr;
}
HWND List() {
    return GetDlgItem(OpenMap(), IDC_NAME_MAP_LIST);
}
HWND Edit() {
    return reinterpret_cast<HWND>(SendMessageW(List(), LVM_GETEDITCONTROL, 0, 0));
}
bool Opened() {
    return OpenMap() != nullptr;
}
bool Closed() {
    return OpenMap() == nullptr;
}
bool Editing() {
    return Edit() != nullptr && IsWindowVisible(Edit());
}
bool NotEditing() {
    return Edit() == nullptr;
}
void GiveUp() {
    if (const HWND map = FindWindowW(L"#32770", L"Assign User Friendly Mixer Names"))
        PostMessageW(map, WM_CLOSE, 0, 0);
}

std::wstring Cell(int row, int column) {
    wchar_t text[300] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    SendMessageW(List(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// The centre of a row's given name, in the list's client coordinates.
POINT NameOf(int row) {
    RECT rect{};
    rect.left = LVIR_LABEL;
    SendMessageW(List(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Selects a row that is not selected by clicking its name, which starts no edit yet.
Script::Step SelectRow(int row) {
    return Do([row] { Driver::Click(List(), NameOf(row)); });
}
Script::Step Selected(int row) {
    return [row] {
        return SendMessageW(List(), LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) != 0;
    };
}

Script::Step Press(WORD key) {
    return Do([key] { Driver::Key(key); });
}

Script::Step EditHolds(std::wstring text) {
    return [text] { return Edit() && Driver::TextOf(Edit()) == text; };
}

Script::Step Shows(int row, std::wstring text) {
    return [row, text] { return Cell(row, 0) == text; };
}

INT_PTR RunMap(NameMapFixture& fixture, std::vector<Script::Step> steps) {
    const Script script(std::move(steps), GiveUp);
    const CDeviceNameMapDlg map(fixture.f.app.userDialogs, fixture.devices, &fixture.useNames,
                                &fixture.f.window);
    CHECK(script.FailedStep() == 0);
    return map.Result();
}

} // namespace

TEST_CASE("the name map lists each device by its driver's name first, then the name the user gave it") {
    NameMapFixture x;
    CWnd edit;
    edit.CreateEx(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{30, 80, 130, 100}, x.f.window);
    SetFocus(edit);

    const INT_PTR result =
        RunMap(x, {Opened, Do([&] {
                       CHECK(x.f.app.userDialogs.GetCount() == 1);
                       int order[2] = {};
                       SendMessageW(List(), LVM_GETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(order));
                       CHECK(order[0] == 1);
                       CHECK(order[1] == 0);
                       CHECK(SendMessageW(List(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) == LVS_EX_GRIDLINES);
                       CHECK(SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0) == 2);
                       CHECK(Cell(0, 1) == L"Realtek HD Audio");
                       CHECK(Cell(0, 0) == kPlaceholder);
                       CHECK(Cell(1, 1) == L"USB Audio");
                       CHECK(Cell(1, 0) == L"Webcam mic");
                       CHECK(SendMessageW(GetDlgItem(OpenMap(), IDC_NAME_MAP_USE_NAMES), BM_GETCHECK, 0, 0) ==
                             BST_CHECKED);
                   }),
                   Press(VK_RETURN), Press(VK_ESCAPE), Pause(300), Opened,
                   Do([] { Driver::Click(GetDlgItem(OpenMap(), IDC_NAME_MAP_USE_NAMES)); }),
                   Do([] { Driver::Click(GetDlgItem(OpenMap(), IDC_NAME_MAP_OK)); }), Closed});
    CHECK(result == 1);
    CHECK_FALSE(x.useNames);
    CHECK(x.f.app.userDialogs.GetCount() == 0);
    CHECK(GetFocus() == edit.GetSafeHwnd());
}

TEST_CASE("a name given in the map is stored at once, without blanks around it, and the device's own name "
          "for none") {
    NameMapFixture x;
    RunMap(x, {Opened, SelectRow(0), Selected(0), Press(VK_F2), Editing, Do([] {
                   CHECK(Driver::TextOf(Edit()).empty()); // the placeholder is not edited
                   Driver::Type(L"laptop speakers");
               }),
               EditHolds(L"laptop speakers"), Press(VK_RETURN), NotEditing, Shows(0, L"laptop speakers"),
               Opened, Do([&] {
                   CHECK(x.Stored(L"Realtek HD Audio") == L"laptop speakers");
                   CHECK(Wide(x.devices.GetAt(0)->UserName()) == L"laptop speakers");
               }),

               // A double click on the name edits it; blanks around the new one go.
               Do([] {
                   Driver::Click(List(), NameOf(1));
                   Driver::Click(List(), NameOf(1));
               }),
               Editing, Do([] {
                   CHECK(Driver::TextOf(Edit()) == L"Webcam mic");
                   SetWindowTextW(Edit(), L"");
                   Driver::Type(L"  high quality mic  ");
               }),
               EditHolds(L"  high quality mic  "), Press(VK_RETURN), NotEditing,
               Shows(1, L"high quality mic"), Do([&] {
                   CHECK(x.Stored(L"USB Audio") == L"high quality mic");
                   CHECK(Wide(x.devices.GetAt(1)->UserName()) == L"high quality mic");
               }),

               // A right click edits the selected name too; a name of blanks stands for the driver's.
               SelectRow(0), Selected(0), Do([] {
                   POINT at = NameOf(0);
                   ClientToScreen(List(), &at);
                   Mouse::Send(MOUSEEVENTF_RIGHTDOWN, at);
                   Mouse::Send(MOUSEEVENTF_RIGHTUP, at);
               }),
               Editing, Do([] {
                   SetWindowTextW(Edit(), L"");
                   Driver::Type(L"   ");
               }),
               EditHolds(L"   "), Press(VK_RETURN), NotEditing, Shows(0, L"Realtek HD Audio"), Do([&] {
                   CHECK(x.Stored(L"Realtek HD Audio") == L"Realtek HD Audio");
                   CHECK(Wide(x.devices.GetAt(0)->UserName()) == L"Realtek HD Audio");
               }),
               Do([] { PostMessageW(OpenMap(), WM_CLOSE, 0, 0); }), Closed});

    // The panes read the stored names back.
    CHECK(Wide(CAudioDevice(MStringEx<wchar_t>(L"USB Audio"), 1).UserName()) == L"high quality mic");
}

TEST_CASE(
    "the name map refuses a name over 200 characters, starts no edit without a selection, and Esc cancels "
    "only the edit") {
    NameMapFixture x;
    const std::wstring longest(200, L'n');
    RunMap(x, {Opened, Press(VK_F2), Do([] {
                   Driver::Click(List(), POINT{5, 80});
               }),
               Pause(300), NotEditing, SelectRow(1), Selected(1), Press(VK_F2), Editing, Do([] {
                   CHECK(SendMessageW(Edit(), EM_GETLIMITTEXT, 0, 0) == 200);
                   SetWindowTextW(Edit(),
                                  std::wstring(201, L'x').c_str()); // past the limit, as a paste could
               }),
               Press(VK_RETURN), NotEditing, Pause(100), Shows(1, L"Webcam mic"), Opened,
               Do([&] { CHECK(x.Stored(L"USB Audio") == L"Webcam mic"); }),

               Press(VK_F2), Editing, Do([&] { SetWindowTextW(Edit(), longest.c_str()); }), Press(VK_RETURN),
               NotEditing, Shows(1, longest), Do([&] { CHECK(x.Stored(L"USB Audio") == longest); }),

               Press(VK_F2), Editing, Do([] { Driver::Type(L"abc"); }), EditHolds(L"abc"), Press(VK_ESCAPE),
               NotEditing, Pause(300), Opened, Shows(1, longest),

               // A click on the selected name edits it as the list itself starts the edit.
               SelectRow(0), Selected(0), Pause(GetDoubleClickTime() + 100),
               Do([] { Driver::Click(List(), NameOf(0)); }), Editing, Do([] {
                   CHECK(Driver::TextOf(Edit()).empty());
                   CHECK(SendMessageW(Edit(), EM_GETLIMITTEXT, 0, 0) == CDeviceNameMapDlg::kClickEditLimit);
               }),
               Press(VK_ESCAPE), NotEditing, Shows(0, kPlaceholder),

               Do([&] {
                   const auto lock = x.f.app.userDialogs.Lock();
                   (*x.f.app.userDialogs.GetAt(0))->Close();
               }),
               Closed});
    CHECK(x.useNames); // the main window's Close leaves the flag
}
