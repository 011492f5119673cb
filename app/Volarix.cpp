#include "app/Volarix.h"

#include <objbase.h>
#include <objidl.h>

#include <gdiplus.h>

#include <cwchar>

#include "app/MainWindowFactory.h"
#include "app/ServerLaunch.h"
#include "app/shared/CommandLine.h"
#include "app/shared/CompatibilityLayer.h"
#include "app/shared/CrashReport.h"
#include "app/shared/ErrorBox.h"
#include "app/shared/Help.h"
#include "app/shared/NamedObjects.h"
#include "app/shared/Process.h"
#include "app/shared/VersionInfo.h"
#include "app/shared/WorkerThreads.h"
#include "framework/Dialog.h"
#include "framework/OwnMessages.h"
#include "mixer/MixerMessages.h"
#include "resources/volarix/VolarixIds.h"

namespace {

// The numbers that name the start-up's catch site in crash reports: the application's module in
// the table of source modules, and the site within it.
constexpr const char* kStartupModule = "Volarix";
constexpr unsigned kStartupCatchSite = 1090;
constexpr WORD kPrematureQuitEventId = 2;

// The auto-exit delays that /D: may choose, in seconds.
constexpr unsigned long kShortestAutoExitSeconds = 1;
constexpr unsigned long kLongestAutoExitSeconds = 9;
constexpr DWORD kMsPerSecond = 1000;

// The modules of this program that hold catch sites, for crash reports.
constexpr SourceModule kSourceModules[] = {{"VolarixDlg", 1}, {"AboutDlg", 2}, {"Volarix", 3}};

using Text = MStringEx<wchar_t>;

Text FromOwnVersion(const wchar_t* key) {
    return Text::FromVersionInfo(key);
}

// A WM_QUIT that waits in the queue would end a message box at once; it is held back while the
// box shows and posted again after it.
int ShowErrorBoxKeepingQuit(const Text& text, const Text& caption) {
    MSG quit{};
    const bool heldBack = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    const int result = ShowErrorBox(text, caption);
    if (heldBack) PostQuitMessage(static_cast<int>(quit.wParam));
    return result;
}

} // namespace

CVolarixApp& TheVolarixApp() noexcept {
    return static_cast<CVolarixApp&>(*CWinApp::Current());
}

CVolarixApp::CVolarixApp()
    : menuSemaphore(CreateSemaphoreW(nullptr, 1, 1, nullptr)),
      serverName(Text::LoadResourceString(IDS_SERVER_NAME)), comResult_(E_FAIL),
      prematureQuitReason_(IDS_QUIT_REASON_UNKNOWN) {
    const LaunchOptions options = ParseLaunchOptions(Text(GetCommandLineW()));
    placeAtCursor = options.placeAtCursor;
    autoExit = options.autoExit;
    autoExitDelayMs = options.autoExitDelayMs;
    comResult_ = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (SUCCEEDED(comResult_))
        CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                             RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    homeFolder = HomeFolderFrom(options.homeFolder);
    SetCurrentDirectoryW(homeFolder.Text());
    const Gdiplus::GdiplusStartupInput gdiplusInput;
    Gdiplus::GdiplusStartup(&gdiplusToken_, &gdiplusInput, nullptr);
    SetHelpFileNameFormat(IDS_HELP_FILE_FORMAT);
    SetSourceModules(kSourceModules);
}

CVolarixApp::~CVolarixApp() {
    if (gdiplusToken_) Gdiplus::GdiplusShutdown(gdiplusToken_);
    if (SUCCEEDED(comResult_)) CoUninitialize();
}

LaunchOptions ParseLaunchOptions(const MStringEx<wchar_t>& commandLine) {
    using Label = CommandLine::CommandLabel;
    const CommandLine parsed(commandLine);
    LaunchOptions options;
    options.homeFolder = parsed.GetValue(Label::HomeFolder);
    options.placeAtCursor = parsed.GetValue(Label::Placement).EqualsNoCase(CommandLine::kPlaceAtCursor);
    options.autoExit = parsed.GetValue(Label::ExitMode).EqualsNoCase(CommandLine::kExitAuto);
    // wcstoul stops at the first non-digit, so "5s" is five seconds; anything outside 1 to 9 (a
    // sign and a value too large for 32 bits included) gives the default.
    const unsigned long seconds = std::wcstoul(parsed.GetValue(Label::AutoExitSeconds).Text(), nullptr, 10);
    if (seconds >= kShortestAutoExitSeconds && seconds <= kLongestAutoExitSeconds)
        options.autoExitDelayMs = static_cast<DWORD>(seconds) * kMsPerSecond;
    return options;
}

MStringEx<wchar_t> HomeFolderFrom(const MStringEx<wchar_t>& given) {
    Text folder = given.IsEmpty() ? GetModulePath().LeftOfLast(L'\\') : given;
    if (folder.IsEmpty() || folder.At(folder.Length() - 1) != L'\\') folder.AppendBackslash();
    return folder;
}

MStringEx<wchar_t> CVolarixApp::GetMajorVersion() const {
    return MajorVersionOf(productVersion);
}

HWND CVolarixApp::MainWindowHandle() const noexcept {
    const CWnd* const window = GetMainWnd();
    return window ? window->GetSafeHwnd() : nullptr;
}

BOOL CVolarixApp::PreTranslateMessage(MSG* message) {
    if (prematureQuit_ && message->message != VolarixMixer::UM_PREMATURE_QUIT) return TRUE;
    return CWinApp::PreTranslateMessage(message);
}

void CVolarixApp::RequestPrematureQuit(UINT reason) {
    if (prematureQuit_) return;
    prematureQuit_ = true;
    prematureQuitReason_ = reason;
    const HWND window = MainWindowHandle();
    if (!window || !IsWindow(window)) throw ExceptionPrematureQuit{};
    OwnMessages::Post(window, VolarixMixer::UM_PREMATURE_QUIT);
}

BOOL CVolarixApp::InitInstance() {
    try {
        return Start();
    } catch (const ExceptionPrematureQuit&) {
        ReportSafely(&CVolarixApp::ReportPrematureQuit);
    } catch (...) {
        ReportSafely(&CVolarixApp::ReportGeneralException);
    }
    DeleteWorkerThreadGuard();
    return FALSE;
}

void CVolarixApp::ReportSafely(void (CVolarixApp::*report)()) {
    try {
        (this->*report)();
    } catch (...) {
        // Even the report failed: the one message that needs nothing.
        MessageBoxA(GetDesktopWindow(), "Super exception 1", "Volarix", MB_ICONERROR);
    }
}

BOOL CVolarixApp::Start() {
    CWinApp::InitInstance();
    CreateWorkerThreadGuard(WorkerThreadGuard::kDefaultTimeLimitMs);

    MList<VersionString> versions(
        std::make_unique<VersionString>(Text::LoadResourceString(IDS_PRODUCT_NAME_KEY)),
        std::make_unique<VersionString>(Text::LoadResourceString(IDS_PRODUCT_VERSION_KEY)));
    ReadVersionStrings(versions);
    productName = versions.GetAt(0)->second;
    productVersion = versions.GetAt(1)->second;
    settingsKey = Text::Format(L"Software\\Korvanworks\\%s\\%s", productName, GetMajorVersion());
    mainIcon = LoadIconW(GetInstanceHandle(), MAKEINTRESOURCEW(IDI_MAIN));

    if (!EnsureServerRunning(*this)) return FALSE;
    if (NeedsCompatibilityLayer()) {
        EnforceCompatibilityLayer();
        return FALSE;
    }

    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    {
        // An instance whose window has ended no longer counts for Exit All, while it waits for
        // its worker threads below.
        const MHandle instanceMarker = CreateSharedEvent(SharedEvent::InstanceMarker);
        RunMainWindow();
    }
    DeleteWorkerThreadGuard();
    return FALSE;
}

void CVolarixApp::RunMainWindow() {
    CDialog hiddenParent(IDD_HIDDEN_PARENT);
    hiddenParent.Create(IDD_HIDDEN_PARENT);
    ShowWindow(hiddenParent, SW_HIDE);

    const std::unique_ptr<CDialog> mainWindow = CreateMainWindow(hiddenParent, &mainIcon);
    // However the window ends, the application forgets it before the window object goes.
    struct MainWindowScope {
        CVolarixApp& app;
        MainWindowScope(CVolarixApp& a, CWnd* window) : app(a) { app.SetMainWnd(window); }
        ~MainWindowScope() { app.SetMainWnd(nullptr); }
    };
    {
        const MainWindowScope scope(*this, mainWindow.get());
        mainWindow->DoModal();
    }
    const bool quitEarly = std::exchange(prematureQuit_, false);
    if (faceWindow && IsWindow(*faceWindow)) faceWindow->DestroyWindow();
    if (quitEarly) throw ExceptionPrematureQuit{};
}

void CVolarixApp::EnforceCompatibilityLayer() {
    const Text path = GetModulePath();
    const Text caption = productName + L" " + GetMajorVersion();
    const auto fail = [&](UINT message, const Text& detail) {
        ShowErrorBox(Text::FormatResource(message, productName, detail), caption);
    };
    const RegistryKey layers = OpenCompatibilityLayers();
    if (!layers) return fail(IDS_COMPATIBILITY_FAILED, path);
    // Set but not in effect: the system did not apply it, and starting again would not help.
    if (IsCompatibilityLayerSet(layers, path.Text()))
        return fail(IDS_NOT_IN_COMPATIBILITY_MODE, GetMajorVersion());
    if (!SetCompatibilityLayer(layers, path.Text())) return fail(IDS_COMPATIBILITY_FAILED, path);
    // Started again without the options of this start: the layer applies from the new process on.
    if (const DWORD error = StartProcess(path.Text(), nullptr, homeFolder.Text()))
        fail(IDS_RESTART_FAILED, Text::FromSystemError(error));
}

void CVolarixApp::ReportPrematureQuit() {
    prematureQuit_ = false;
    const Text product = FromOwnVersion(L"ProductName");
    const Text version = FromOwnVersion(L"ProductVersion");
    const Text reason = Text::LoadResourceString(prematureQuitReason_);
    const Text text = Text::FormatResource(IDS_SEVERE_PROBLEM, version, reason, version, version);
    // The user learns why the program ends even where the event log cannot record it.
    const HANDLE source = RegisterEventSourceW(nullptr, product.Text());
    ShowErrorBoxKeepingQuit(text, product + L" " + version);
    if (!source) return;
    const Text logged = Text(L"\n\n") + text;
    const wchar_t* strings[] = {logged.Text()};
    ReportEventW(source, EVENTLOG_ERROR_TYPE, 0, kPrematureQuitEventId, nullptr, 1, 0, strings, nullptr);
    DeregisterEventSource(source);
}

void CVolarixApp::ReportGeneralException() {
    const Text text = Text::FormatResource(IDS_GENERAL_EXCEPTION, FromOwnVersion(L"ProductName"),
                                           FromOwnVersion(L"ProductVersion"));
    ReportCrash(text, kStartupModule, kStartupCatchSite, FromOwnVersion(L"CompanyName"),
                FromOwnVersion(L"ProductName"));
    ShowErrorBox(text, productName);
}
