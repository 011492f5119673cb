#include "app/ServerLaunch.h"

#include <cstdlib>

#include "app/Volarix.h"
#include "app/shared/CommandLine.h"
#include "app/shared/ErrorBox.h"
#include "app/shared/NamedObjects.h"
#include "app/shared/Process.h"
#include "resources/volarix/VolarixIds.h"

namespace {
constexpr UINT kIdentifyTimeoutMs = 1000;
using Text = MStringEx<wchar_t>;
} // namespace

UINT CommunicationMessage = RegisterWindowMessageW(CommunicationMessageName().Text());

bool EnsureServerRunning(CVolarixApp& app) {
    using Label = CommandLine::CommandLabel;
    switch (ProbeServer()) {
    case ServerState::Running:
        return true;
    case ServerState::Unknown:
        ShowErrorBox(Text::LoadResourceString(IDS_SYNC_OBJECT_FAILED), app.productName);
        return false;
    case ServerState::NotRunning:
        break;
    }
    MList<CommandLine::Option> options;
    options.Emplace(Label::StartCount, L"1");
    options.Emplace(Label::HomeFolder, app.homeFolder);
    const Text commandLine = CommandLine().Build(std::move(options));
    const Text server = Text::FormatResource(IDS_SERVER_FILE_FORMAT, app.homeFolder, app.serverName);
    if (const DWORD error = StartProcess(server.Text(), commandLine.Text(), app.homeFolder.Text())) {
        Text message = Text::FormatResource(IDS_SERVER_LAUNCH_FAILED, Text::FromSystemError(error));
        message.Remove(L'\n').Remove(L'\r');
        ShowErrorBox(message, app.productName);
    }
    return false;
}

bool IsPeerMainWindow(HWND window) {
    if (!CommunicationMessage) return false;
    const auto low = static_cast<WORD>(std::rand() & 0x7FFF);
    const auto high = static_cast<WORD>(std::rand() & 0x7FFF);
    DWORD_PTR answer = 0;
    // A hung or slow window cannot hold up the caller: it is simply not a peer.
    if (!SendMessageTimeoutW(window, CommunicationMessage, 0, MAKELPARAM(low, high), SMTO_ABORTIFHUNG,
                             kIdentifyTimeoutMs, &answer))
        return false;
    return static_cast<DWORD>(answer) == IdentificationAnswer(window, low, high);
}
