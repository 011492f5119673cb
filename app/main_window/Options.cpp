// The three options whose state lives outside the main program: whether the server shows its
// icon in the notification area, whether the system's own volume icon shows there, and whether
// the server starts with Windows. Each command flips the state as it finds it; the context menu
// shows the same state through the readers here.
#include <oaidl.h>

#include "app/Volarix.h"
#include "app/dialogs/UseAdvancedNote.h"
#include "app/main_window/CVolarixDlg.h"
#include "app/shared/Process.h"
#include "app/shared/RegistryKey.h"
#include "app/shared/RunEntry.h"
#include "resources/volarix/main_window/CommandsIds.h"

namespace {

using Text = MStringEx<wchar_t>;

constexpr DWORD kVolumeIconShown = 4; // in the tray applet's "Services"

RegistryKey OpenSysTrayKey(REGSAM access) {
    return RegistryKey::Create(HKEY_CURRENT_USER, Text::LoadResourceString(IDS_SYSTRAY_KEY).Text(), access);
}

const Text& ServicesValueName() {
    static const Text name = Text::LoadResourceString(IDS_SYSTRAY_SERVICES_VALUE);
    return name;
}

// The tray applet takes a changed setting up when it starts. It is taken from the system folder
// alone: a program of that name in the current or the program's folder must not run instead.
void RestartTrayApplet() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    Text program(folder);
    program.TrimRightChar(L'\\');
    program.AppendBackslash();
    program += Text::LoadResourceString(IDS_SYSTRAY_PROGRAM);
    StartProcess(program.Text(), Text::LoadResourceString(IDS_SYSTRAY_PROGRAM).Text(), nullptr, 0);
}

// The shell's taskbar properties, where the user finds the volume icon's box. Nothing is
// reported when the shell does not offer them.
void OpenTaskbarProperties() {
    CLSID shell{};
    if (FAILED(CLSIDFromProgID(Text::LoadResourceString(IDS_SHELL_AUTOMATION_OBJECT).Text(), &shell))) return;
    IDispatch* automation = nullptr;
    if (FAILED(CoCreateInstance(shell, nullptr, CLSCTX_SERVER, __uuidof(IDispatch),
                                reinterpret_cast<void**>(&automation))) ||
        !automation)
        return;
    Text method = Text::LoadResourceString(IDS_TRAY_PROPERTIES_METHOD);
    LPOLESTR names[] = {method.FirstElement()};
    DISPID id = DISPID_UNKNOWN;
    if (SUCCEEDED(automation->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
        DISPPARAMS none{};
        automation->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr,
                           nullptr);
    }
    automation->Release();
}

// The entry for the server beside this program, whether or not it is there.
Text ServerEntryBesideThisProgram() {
    return Text::FormatResource(IDS_RUN_ENTRY_FORMAT, GetModulePath().LeftOfLast(L'\\'));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// What the context menu shows

std::optional<bool> IsWindowsVolumeIconShown() {
    const std::optional<DWORD> services =
        OpenSysTrayKey(KEY_QUERY_VALUE).ReadDword(ServicesValueName().Text());
    if (!services) return std::nullopt;
    return (*services & kVolumeIconShown) != 0;
}

bool IsAutoStartOn() {
    const RegistryKey run = RegistryKey::Create(HKEY_CURRENT_USER, RunEntry::kRunKey, KEY_READ);
    if (!run) return false;
    // Any value of the name counts, up to the size that the server reads as well.
    DWORD size = 0;
    return RegQueryValueExW(run.Get(), RunEntry::kValueName, nullptr, nullptr, nullptr, &size) ==
               ERROR_SUCCESS &&
           size <= RunEntry::kMaxDataSize;
}

// ---------------------------------------------------------------------------------------------
// The commands

// Only a stored value is flipped: with none, which icon the server shows is not known here.
void CVolarixDlg::SetTrayIconChoice() {
    const RegistryKey key = RegistryKey::Create(HKEY_CURRENT_USER, settings.Key(), KEY_ALL_ACCESS);
    const std::optional<DWORD> stored = key.ReadDword(Settings::kValueName);
    if (!stored) {
        ShowStorageFailedNote();
        return;
    }
    Settings changed(*stored);
    changed.SetTrayIconHidden(!changed.TrayIconHidden());
    if (!key.WriteDword(Settings::kValueName, changed.Value())) {
        ShowStorageFailedNote();
        return;
    }
    // After the write, so that the server reads the new bit when it wakes.
    SetEvent(events.trayIconChange.Get());
}

void CVolarixDlg::ToggleWindowsVolumeIcon() {
    if (!volumeAppletPresent) {
        const CUseAdvancedNote note(TheVolarixApp().userDialogs, CUseAdvancedNote::WindowsVolumeNote{}, this);
        OpenTaskbarProperties();
        return;
    }
    const RegistryKey key = OpenSysTrayKey(KEY_ALL_ACCESS);
    const std::optional<DWORD> services = key.ReadDword(ServicesValueName().Text());
    if (!services || !key.WriteDword(ServicesValueName().Text(), *services ^ kVolumeIconShown)) {
        ShowStorageFailedNote();
        return;
    }
    RestartTrayApplet();
}

// A failed write leaves the option off, which the menu shows the next time.
void CVolarixDlg::ToggleAutoStart() {
    const RegistryKey run = RegistryKey::Create(HKEY_CURRENT_USER, RunEntry::kRunKey, KEY_ALL_ACCESS);
    if (!run) return;
    if (IsAutoStartOn())
        run.DeleteValue(RunEntry::kValueName);
    else
        run.WriteString(RunEntry::kValueName, ServerEntryBesideThisProgram());
}

void CVolarixDlg::ShowStorageFailedNote() {
    const CUseAdvancedNote note(TheVolarixApp().userDialogs, Notes::kStorageFailed, this);
}
