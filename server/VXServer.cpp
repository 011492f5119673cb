#include "server/VXServer.h"

#include "app/shared/CompatibilityLayer.h"
#include "app/shared/CrashReport.h"
#include "app/shared/ErrorBox.h"
#include "app/shared/NamedObjects.h"
#include "app/shared/Process.h"
#include "app/shared/VersionInfo.h"
#include "app/shared/WorkerThreads.h"
#include "library/Handle.h"
#include "resources/vxserver/VXServerIds.h"
#include "server/ServerMainWnd.h"
#include "server/VXServerDlg.h"

namespace {

using Text = MStringEx<wchar_t>;

// The numbers that name the start-up's catch site in crash reports: the application's module in
// the table of source modules, and the site within it.
constexpr const char* kStartupModule = "VXServer";
constexpr unsigned kStartupCatchSite = 294;

// The modules of this program that hold catch sites, for crash reports.
constexpr SourceModule kSourceModules[] = {{"VXServerDlg", 1}, {"VXServer", 2}};

Text FromOwnVersion(const wchar_t* key) {
    return Text::FromVersionInfo(key);
}

} // namespace

CVXServerApp& TheServerApp() noexcept {
    return static_cast<CVXServerApp&>(*CWinApp::Current());
}

CVXServerApp::CVXServerApp()
    : startOptions_(Text(GetCommandLineW())), programFolder_(FolderOf(GetModulePath())) {
    SetSourceModules(kSourceModules);
}

MStringEx<wchar_t> CVXServerApp::GetMajorVersion() const {
    return MajorVersionOf(productVersion_);
}

MStringEx<wchar_t> CVXServerApp::MainProgramPath() const {
    return Text::FormatResource(IDS_MAIN_PROGRAM_FILE_FORMAT, programFolder_, productName_);
}

BOOL CVXServerApp::InitInstance() {
    try {
        caption_ = FromOwnVersion(L"ProductName");
        CWinApp::InitInstance();
        ReadOwnVersion();
        settingsKey_ = Text::Format(L"Software\\Korvanworks\\%s\\%s", productName_, GetMajorVersion());
        if (RestartUnderCompatibilityLayer()) return FALSE;
        CreateWorkerThreadGuard(WorkerThreadGuard::kDefaultTimeLimitMs);
        RunAsOnlyServer();
        if (restart_) RestartAfterDeviceChange();
    } catch (...) {
        ReportMajorError();
    }
    DeleteWorkerThreadGuard();
    return FALSE;
}

void CVXServerApp::ReadOwnVersion() {
    MList<VersionString> versions(
        std::make_unique<VersionString>(Text::LoadResourceString(IDS_PRODUCT_NAME_KEY)),
        std::make_unique<VersionString>(Text::LoadResourceString(IDS_COMPANY_NAME_KEY)),
        std::make_unique<VersionString>(Text::LoadResourceString(IDS_PRODUCT_VERSION_KEY)),
        std::make_unique<VersionString>(Text::LoadResourceString(IDS_ORIGINAL_FILENAME_KEY)));
    ReadVersionStrings(versions);
    productName_ = versions.GetAt(0)->second;
    companyName_ = versions.GetAt(1)->second;
    productVersion_ = versions.GetAt(2)->second;
    title_ = Text::FormatResource(IDS_SERVER_TITLE, versions.GetAt(3)->second.LeftOfLast(L'.'));
}

// The layer is the system's to apply, to processes started once the value exists: the server
// writes it for both programs and starts itself again. Every failure leaves the server running
// without it.
bool CVXServerApp::RestartUnderCompatibilityLayer() {
    if (!NeedsCompatibilityLayer()) return false;
    const RegistryKey layers = OpenCompatibilityLayers();
    if (!layers) return false;
    const Text path = GetModulePath();
    // Written at an earlier start and still not in effect: starting again would only loop.
    if (IsCompatibilityLayerSet(layers, path.Text())) {
        ShowErrorBox(Text::FormatResource(IDS_COMPATIBILITY_NOT_ESTABLISHED, productName_, path), caption_);
        return false;
    }
    if (!SetCompatibilityLayer(layers, path.Text())) return false;
    SetCompatibilityLayer(layers, MainProgramPath().Text());
    return StartProcess(path.Text(), GetCommandLineW(), programFolder_.Text()) == 0;
}

void CVXServerApp::RunAsOnlyServer() {
    const Text name = ServerMutexName();
    const MHandle mutex(CreateMutexW(nullptr, TRUE, name.Text()));
    const DWORD error = GetLastError();
    if (!mutex.IsValid()) {
        ShowErrorBox(Text::LoadResourceString(IDS_SYNC_OBJECT_FAILED), caption_);
    } else if (error == ERROR_ALREADY_EXISTS) {
        ShowErrorBox(Text::LoadResourceString(IDS_ALREADY_RUNNING), caption_);
    } else {
        RunTrayDialog();
    }
    // The mutex is gone before a restarted server looks for it.
}

// The dialog is not made the application's main window: the framework would end the message
// loop with it, and a WM_QUIT left waiting would close the boxes shown after it at once.
void CVXServerApp::RunTrayDialog() {
    CVXServerMainWnd owner;
    owner.CreateEx(WS_EX_TOOLWINDOW, nullptr, L"", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                   RECT{0, 0, 20, 20}, nullptr);
    CVXServerDlg dialog(&owner);
    owner.SetTrayDialog(&dialog);
    trayDialog_ = &dialog;
    dialog.DoModal();
    trayDialog_ = nullptr;
    owner.SetTrayDialog(nullptr);
    owner.DestroyWindow();
}

// The new server gets this one's command line and current directory, so a "/S:" count given to
// the first server starts main programs again.
void CVXServerApp::RestartAfterDeviceChange() {
    StartProcess(GetModulePath().Text(), GetCommandLineW(), nullptr);
}

void CVXServerApp::ReportMajorError() noexcept {
    try {
        const Text text = Text::FormatResource(IDS_MAJOR_ERROR, FromOwnVersion(L"OriginalFilename"),
                                               FromOwnVersion(L"ProductVersion"));
        ReportCrash(text, kStartupModule, kStartupCatchSite, FromOwnVersion(L"CompanyName"),
                    FromOwnVersion(L"ProductName"));
        ShowErrorBox(text, caption_);
    } catch (...) {
        MessageBoxA(GetDesktopWindow(), "Super exception 1", "Volarix", MB_ICONERROR);
    }
}

namespace {
// The process-wide objects, constructed in this order before the entry point runs and destroyed in
// the reverse order at exit: the application object, then the end of the worker threads' guard,
// which waits for them when the start-up did not.
CVXServerApp application;
const WorkerThreadGuardAtExit workerThreadGuardAtExit;
} // namespace
