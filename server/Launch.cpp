// Starting the main program: as many times as the server's command line asks, and for the hot
// key. The started program learns from its command line how it was started.
#include "server/VXServerDlg.h"

#include <algorithm>

#include "app/shared/ErrorBox.h"
#include "app/shared/Process.h"
#include "resources/vxserver/VXServerIds.h"
#include "server/ModelessDialog.h"
#include "server/VXServer.h"

namespace {
using Text = MStringEx<wchar_t>;
} // namespace

// Each start waits until the new main program's window is ready.
void CVXServerDlg::LaunchMainProgram(const LaunchOptions& options,
                                     const std::optional<CommandLine::Option>& extra) {
    if (shuttingDown_) {
        MessageBeep(MB_ICONERROR);
        return;
    }
    const Text& folder = app_.ProgramFolder();
    const Text commandLine = BuildLaunchCommandLine(options, folder, extra);
    if (const DWORD error = StartProcess(app_.MainProgramPath().Text(), commandLine.Text(), folder.Text()))
        ShowErrorMessage(Text::FormatResource(IDS_LAUNCH_FAILED, GetProductLiteral(),
                                              Text::FromSystemError(error), app_.ProductName()));
}

LRESULT CVXServerDlg::OnStartMainPrograms(WPARAM count, LPARAM) {
    const WPARAM starts = std::min<WPARAM>(count, kMaxMainProgramStarts);
    for (WPARAM start = 0; start < starts; ++start) LaunchMainProgram({});
    return 1;
}

// One error at a time: while one shows, a further one is dropped. Should the dialog not open, the
// text still reaches the user in a message box.
void CVXServerDlg::ShowErrorMessage(const MStringEx<wchar_t>& text) {
    if (errorDialog_.GetSafeHwnd())
        ModelessDialog::BringForward(errorDialog_);
    else if (errorDialog_.Open())
        errorDialog_.ShowText(text);
    else
        ShowErrorBox(text, app_.ProductName());
}
