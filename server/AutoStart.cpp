// The start-with-Windows entry, checked once when the hidden dialog is first shown.
#include "app/shared/Process.h"
#include "app/shared/RegistryKey.h"
#include "app/shared/RunEntry.h"
#include "framework/OwnMessages.h"
#include "server/ServerMessages.h"
#include "server/VXServer.h"
#include "server/VXServerDlg.h"

using namespace ServerMessages;

namespace {
using Text = MStringEx<wchar_t>;
} // namespace

// The template is visible, so the dialog is shown right after its initialisation.
void CVXServerDlg::OnShowWindow(BOOL show, UINT) {
    Default();
    if (!show || autoStartCheckPosted_) return;
    autoStartCheckPosted_ = true;
    OwnMessages::Post(*this, UM_CHECK_AUTOSTART);
}

// Every registry failure is silent: a key that does not open skips its part. The first-start
// marker is set before the entry is written.
LRESULT CVXServerDlg::OnCheckAutoStart(WPARAM, LPARAM) {
    const RegistryKey run = RegistryKey::Create(HKEY_CURRENT_USER, RunEntry::kRunKey, KEY_ALL_ACCESS);
    // Whatever its type, so that an entry the option shows as on is rewritten as a text.
    const Text current =
        run.ReadString(RunEntry::kValueName, RunEntry::kMaxTextLength, RegistryKey::TextTypes::Any)
            .value_or(Text());
    Text legacy;
    if (const auto stored = run.ReadString(RunEntry::kLegacyValueName, RunEntry::kMaxTextLength)) {
        legacy = RunEntry::TakenOverLegacyPath(*stored);
        if (!legacy.IsEmpty()) run.DeleteValue(RunEntry::kLegacyValueName);
    }
    bool firstStart = false;
    if (const RegistryKey settings =
            RegistryKey::Create(HKEY_CURRENT_USER, app_.SettingsKey().Text(), KEY_ALL_ACCESS)) {
        firstStart = settings.ReadDword(RunEntry::kFirstStartMarker) != 1u;
        if (firstStart) settings.WriteDword(RunEntry::kFirstStartMarker, 1);
    }
    const Text own = Text::Format(L"\"%s\"", GetModulePath());
    if (RunEntry::ShouldWrite(current, legacy, firstStart, own)) run.WriteString(RunEntry::kValueName, own);
    return 0;
}
