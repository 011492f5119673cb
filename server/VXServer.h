#pragma once
// CVXServerApp: the resident server's application object, one static instance for the life of the
// process. It holds what the hidden dialog and its worker threads share: the version strings, the
// settings key, the program folder and the parsed command line. Its start-up puts both programs
// under the compatibility layer where Windows asks for it, makes sure that one server runs per
// user, and runs the hidden dialog modally; when that dialog ended because the number of sound
// devices changed, the server starts itself again. The process ends when the start-up returns.
#include <windows.h>

#include "app/shared/CommandLine.h"
#include "framework/WinApp.h"
#include "library/String.h"

class CVXServerDlg;

class CVXServerApp final : public CWinApp {
public:
    CVXServerApp();

    BOOL InitInstance() override;

    // The product version up to its first "."; the whole version when it has none.
    [[nodiscard]] MStringEx<wchar_t> GetMajorVersion() const;

    [[nodiscard]] const MStringEx<wchar_t>& ProductName() const noexcept { return productName_; }
    [[nodiscard]] const MStringEx<wchar_t>& CompanyName() const noexcept { return companyName_; }
    [[nodiscard]] const MStringEx<wchar_t>& ProductVersion() const noexcept { return productVersion_; }
    // "Volarix Server (VXServer)": the caption of the server's questions.
    [[nodiscard]] const MStringEx<wchar_t>& Title() const noexcept { return title_; }
    // "Software\Korvanworks\<product>\<major version>" under HKEY_CURRENT_USER.
    [[nodiscard]] const MStringEx<wchar_t>& SettingsKey() const noexcept { return settingsKey_; }
    // The folder of the server's executable with one trailing backslash; the main program lies there.
    [[nodiscard]] const MStringEx<wchar_t>& ProgramFolder() const noexcept { return programFolder_; }
    // The main program's executable beside the server.
    [[nodiscard]] MStringEx<wchar_t> MainProgramPath() const;
    // The options of the server's own command line.
    [[nodiscard]] const CommandLine& StartOptions() const noexcept { return startOptions_; }

    // Asks for a new server, with this one's command line, once this one has ended.
    void RequestRestart() noexcept { restart_ = true; }

    // The help file at a topic (a string id of its page, or -1 for its start page), in one help
    // window owned by the tray dialog; true when the help window exists afterwards.
    bool ShowHelp(int topicString);
    // Keeps the help window that the viewer gave, or says why there is none.
    void TitleHelpWindow(HWND window);

private:
    void ReadOwnVersion();
    // True when this instance ends because a new one starts under the layer.
    bool RestartUnderCompatibilityLayer();
    void RunAsOnlyServer();
    void RunTrayDialog();
    void RestartAfterDeviceChange();
    void ReportMajorError() noexcept;

    // While it runs: it owns the help window and shows the help's errors.
    CVXServerDlg* trayDialog_ = nullptr;
    HWND helpWindow_ = nullptr;
    CommandLine startOptions_;
    MStringEx<wchar_t> productName_;
    MStringEx<wchar_t> companyName_;
    MStringEx<wchar_t> productVersion_;
    MStringEx<wchar_t> title_;
    MStringEx<wchar_t> settingsKey_;
    MStringEx<wchar_t> programFolder_;
    // The caption of the start-up's messages, read before anything else can fail.
    MStringEx<wchar_t> caption_;
    bool restart_ = false;
};

// The application object of this process.
[[nodiscard]] CVXServerApp& TheServerApp() noexcept;
