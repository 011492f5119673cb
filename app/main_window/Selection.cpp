// Which device, line and view the window shows, and the options of the device shown: switching
// them, remembering them in the settings and giving the window the place and size stored for the
// new combination. Also the system's sounds applet.
#include <shlobj.h>

#include "app/Volarix.h"
#include "app/dialogs/ControlHelpers.h"
#include "app/dialogs/UseAdvancedNote.h"
#include "app/main_window/CVolarixDlg.h"
#include "app/main_window/Messages.h"
#include "mixer/DestinationLine.h"
#include "mixer/DestinationLineEntries.h"
#include "resources/volarix/main_window/WindowOptionsIds.h"

using namespace VolarixMixer;
using namespace ControlHelpers;
using namespace MainWindow;

// ---------------------------------------------------------------------------------------------
// The device

// Shows the device selected in the device list with its stored line and options, at the size
// stored for it; unless `force`, only when it is not the one shown already. Nothing changes when
// the settings cannot be opened.
void CVolarixDlg::SelectDevice(bool force) {
    const int selection = settings.Selection();
    if (selection < 0 || static_cast<std::uint32_t>(selection) >= devices.GetCount()) return;
    const auto index = static_cast<unsigned>(selection);
    const std::optional<DeviceFlags> stored = settings.StoreSelectedDevice(index);
    if (!stored) return;
    const DeviceFlags flags = *stored;
    if (!force && selection == currentDevice) return;

    CAudioDevice& device = *devices.GetAt(index);
    RestoreDeviceOptions(device, flags);
    if (currentDevice >= 0 && static_cast<std::uint32_t>(currentDevice) < devices.GetCount())
        devices.GetAt(static_cast<std::uint32_t>(currentDevice))->ShowAll(SW_HIDE);
    device.FillLineCombo(controls.lineCombo);
    device.SelectLine(flags.Line());
    LayoutDeviceArea(device, RestoreWindowPlacement(device, false));
    device.ShowAll(SW_SHOW);
    device.ShowLinesForView();
    ShowTitleForView(index);
    Relayout();
    currentDevice = selection;
    SelectAutoExitIndicator();
}

void CVolarixDlg::ShowTitleForView(unsigned device) {
    const MStringEx<wchar_t> title = TitleForView(device);
    SetWindowTextW(*this, title.Text());
    FaceWindow().SetTitle(title);
}

void CVolarixDlg::OnDeviceComboSelEndOk() {
    StopAttentionAnimation();
    SelectDevice(false);
}

LRESULT CVolarixDlg::OnEntriesCreated(WPARAM, LPARAM) {
    SelectDevice(true);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The line

// A line picked in the line list becomes the device's line, and the window takes that line's
// own size.
void CVolarixDlg::OnLineComboSelEndOk() {
    CAudioDevice* device = SelectedDevice();
    const LRESULT line = SendMessageW(controls.lineCombo, CB_GETCURSEL, 0, 0);
    if (!device || line < 0) return;
    device->SelectLine(static_cast<unsigned long>(line));
    OnLineChosen(0, line);
    SelectDevice(true);
}

// The line is stored with the device's options; in the Standard view, which shows every line, a
// wave shows which one was chosen.
LRESULT CVolarixDlg::OnLineChosen(WPARAM, LPARAM line) {
    const int selection = settings.Selection();
    if (selection >= 0)
        settings.WriteDeviceFlags(static_cast<unsigned>(selection),
                                  GetDeviceFlagsFromBoxes().WithLine(static_cast<unsigned>(line)));
    if (view.mode == Standard) StartAttentionAnimation();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The view

void CVolarixDlg::SetViewMode(AppearanceMode mode) {
    StopAttentionAnimation();
    ApplyViewModeLayout(mode, false);
    SetViewModeButtonText();
    const int selection = settings.Selection();
    if (selection < 0 || static_cast<std::uint32_t>(selection) >= devices.GetCount()) return;
    const auto index = static_cast<unsigned>(selection);
    settings.Update([this](Settings& s) { s.SetViewMode(view.mode); });

    CAudioDevice& device = *devices.GetAt(index);
    device.ShowLinesForView();
    ShowTitleForView(index);
    HintPopup().Hide();
    LayoutDeviceArea(device, RestoreWindowPlacement(device, false));
    Relayout();
    if (view.mode == Standard) return;
    FocusCurrentEntries(device);
    ShowNoteIfEnabled(Notes::kMinimalView);
}

void CVolarixDlg::FocusCurrentEntries(CAudioDevice& device) {
    MList<CDestinationLine>& lines = device.Lines();
    if (lines.IsEmpty()) return;
    lines.GetAt(std::min<std::uint32_t>(device.SelectedLine(), lines.GetCount() - 1))
        ->Entries()
        .SetInitialFocus();
}

// A note of a class shows while its class is enabled; the focus goes back where it was.
void CVolarixDlg::ShowNoteIfEnabled(const NoteKind& kind) {
    CUseAdvancedNote note(TheVolarixApp().userDialogs, kind, this);
    if (note.ShouldShow()) note.DoModal();
}

// ---------------------------------------------------------------------------------------------
// The device's options

void CVolarixDlg::OnAdvancedClicked() {
    CAudioDevice* device = SelectedDevice();
    if (!device) return;
    if (IsChecked(controls.advanced)) OfferAdvancedNote();
    EnableWindow(controls.extended, IsOn(controls.advanced) && device->HasExtendedEntries());
    device->ShowAdvancedEntries(IsOn(controls.advanced), IsOn(controls.extended));
    ApplyDeviceOptions(*device);
}

void CVolarixDlg::OnExtendedClicked() {
    CAudioDevice* device = SelectedDevice();
    if (!device) return;
    if (IsChecked(controls.advanced) && IsChecked(controls.extended)) OfferAdvancedNote();
    device->ShowExtendedEntries(IsChecked(controls.extended));
    ApplyDeviceOptions(*device);
}

// Before the window shows, the note waits for it.
void CVolarixDlg::OfferAdvancedNote() {
    const NoteKind& note = Notes::kAdvancedEntries;
    if (IsWindowVisible(*this))
        ShowNoteIfEnabled(note);
    else
        QueueDeferred(UM_SHOW_DEFERRED_NOTE, note.noteClass,
                      static_cast<LPARAM>(MAKELONG(note.helpNumber, note.textId)));
}

// The options are stored with the device's line, and the window, where it stands, takes the size
// stored for them.
void CVolarixDlg::ApplyDeviceOptions(CAudioDevice& device) {
    settings.WriteDeviceFlags(static_cast<unsigned>(settings.Selection()),
                              GetDeviceFlagsFromBoxes().WithLine(device.SelectedLine()));
    const RECT rect = RestoreWindowPlacement(device, false);
    SetWindowPos(*this, nullptr, 0, 0, Width(rect), Height(rect), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Relayout();
}

// ---------------------------------------------------------------------------------------------
// The system's sounds applet

// Started and left to itself; when it cannot be, the user hears how to find it.
void CVolarixDlg::OpenSoundsApplet() {
    wchar_t systemFolder[MAX_PATH] = {};
    bool started = false;
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_SYSTEM, nullptr, SHGFP_TYPE_CURRENT, systemFolder))) {
        const MStringEx<wchar_t> program =
            MStringEx<wchar_t>::FormatResource(IDS_SOUNDS_APPLET_PROGRAM, systemFolder);
        MStringEx<wchar_t> arguments = MStringEx<wchar_t>::LoadResourceString(IDS_SOUNDS_APPLET_ARGUMENTS);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWNORMAL;
        PROCESS_INFORMATION process{};
        started = CreateProcessW(program.Text(), arguments.FirstElement(), nullptr, nullptr, FALSE, 0,
                                 nullptr, nullptr, &startup, &process) != FALSE;
        if (started) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    if (started) return;
    const CUseAdvancedNote failed(TheVolarixApp().userDialogs,
                                  MStringEx<wchar_t>::LoadResourceString(IDS_NOTE_SOUNDS_APPLET_FAILED), 0,
                                  false, this);
}
