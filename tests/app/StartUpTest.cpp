// The application's start-up and end, run with a main window of the test's own: the program's
// CreateMainWindow is defined here.
#include <doctest/doctest.h>

#include <stdexcept>

#include "app/MainWindowFactory.h"
#include "app/Volarix.h"
#include "app/shared/NamedObjects.h"
#include "app/shared/WorkerThreads.h"
#include "framework/Dialog.h"
#include "mixer/MixerMessages.h"
#include "resources/volarix/VolarixIds.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/MessageBoxes.h"

namespace {

enum class Ending { Normally, Prematurely, ByException };

// What the test's main window does while it starts, and what it saw.
struct MainWindowScript {
    Ending ending = Ending::Normally;
    bool wasMainWindow = false;
    bool instanceMarked = false;
    // A worker that runs until the instance is no longer marked, and whether it saw that.
    bool workerWaitsForUnmarking = false;
    bool unmarkedWhileWorkerRan = false;
    HWND owner{};
    bool ownerVisible = true;
    HWND window{};
} script;

class TestMainWindow final : public CDialog {
public:
    explicit TestMainWindow(CWnd* parent) : CDialog(IDD_HIDDEN_PARENT, parent) {}

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        script.window = *this;
        script.wasMainWindow = TheVolarixApp().GetMainWnd() == this;
        script.instanceMarked = IsMainProgramRunning();
        script.owner = GetWindow(*this, GW_OWNER);
        script.ownerVisible = IsWindowVisible(script.owner) != FALSE;
        if (script.workerWaitsForUnmarking)
            StartWorkerThread([] {
                script.unmarkedWhileWorkerRan = PumpUntil([] { return !IsMainProgramRunning(); }, 10000);
                return 0ul;
            });
        switch (script.ending) {
        case Ending::Normally:
            EndDialog(1);
            break;
        case Ending::Prematurely:
            TheVolarixApp().RequestPrematureQuit(IDS_QUIT_REASON_INIT_DEVICE_WINDOW);
            break;
        case Ending::ByException:
            throw std::runtime_error("the window could not start");
        }
        return TRUE;
    }

protected:
    const MessageMap& GetMessageMap() const override {
        static constexpr MessageEntry entries[] = {
            route::Message<VolarixMixer::UM_PREMATURE_QUIT, &TestMainWindow::OnPrematureQuit>,
        };
        static const MessageMap map(entries, CDialog::GetMessageMap());
        return map;
    }

private:
    LRESULT OnPrematureQuit(WPARAM, LPARAM) {
        EndDialog(2);
        return 0;
    }
};

// Answers the first message box with the caption from another thread, as the user would, and
// keeps its text.
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::wstring caption)
        : caption_(std::move(caption)), thread_(CreateThread(nullptr, 0, &Run, this, 0, nullptr)) {}
    ~BoxAnswerer() { WaitForSingleObject(thread_.Get(), INFINITE); }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    std::wstring Text() {
        WaitForSingleObject(thread_.Get(), INFINITE);
        return text_;
    }

private:
    static DWORD WINAPI Run(void* self) {
        static_cast<BoxAnswerer*>(self)->Answer();
        return 0;
    }
    void Answer() {
        const MessageBoxSeen box = WaitForMessageBox(caption_.c_str(), 10000);
        if (!box) return;
        text_ = box.text;
        Dismiss(box);
    }

    std::wstring caption_;
    std::wstring text_;
    MHandle thread_;
};

// Holds the server's mutex as a running server does, so that the start-up goes on.
MHandle PretendServerRuns() {
    return MHandle(CreateMutexW(nullptr, TRUE, ServerMutexName().Text()));
}

} // namespace

std::unique_ptr<CDialog> CreateMainWindow(CWnd& parent, HICON*) {
    return std::make_unique<TestMainWindow>(&parent);
}

TEST_CASE("the start-up runs the main window under a hidden parent while the instance is marked") {
    const MHandle server = PretendServerRuns();
    script = {};
    CVolarixApp app;
    CHECK_FALSE(app.InitInstance()); // the program ends with its main window

    CHECK(Wide(app.productName) == L"Volarix");
    CHECK(Wide(app.productVersion) == L"4.0.0");
    CHECK(Wide(app.settingsKey) == L"Software\\Korvanworks\\Volarix\\4");
    CHECK(script.wasMainWindow);
    CHECK(script.instanceMarked);
    REQUIRE(script.owner);
    CHECK_FALSE(script.ownerVisible);
    CHECK_FALSE(IsWindow(script.owner)); // gone with the main window

    CHECK(app.GetMainWnd() == nullptr);
    CHECK_FALSE(IsMainProgramRunning());
    CHECK(TheWorkerThreadGuard() == nullptr);
}

TEST_CASE("an instance whose window has ended no longer counts as running while it waits for its workers") {
    const MHandle server = PretendServerRuns();
    script = {.workerWaitsForUnmarking = true};
    CVolarixApp app;
    CHECK_FALSE(app.InitInstance());
    CHECK(script.unmarkedWhileWorkerRan);
    CHECK(TheWorkerThreadGuard() == nullptr);
}

TEST_CASE("a premature quit ends the main window and tells the user why the program closes") {
    const MHandle server = PretendServerRuns();
    script = {.ending = Ending::Prematurely};
    CVolarixApp app;
    BoxAnswerer box(L"Volarix 4.0.0");
    CHECK_FALSE(app.InitInstance());
    CHECK(box.Text() == L"Volarix 4.0.0 encountered a severe problem: Initialize Audio Device Window - "
                        L"no further operation is possible under this condition. Volarix 4.0.0 will now "
                        L"close down. Among possible reasons for the problem are:\n"
                        L"\n"
                        L"- The system is overloaded - insufficient resources;\n"
                        L"- Corrupted copy or improper use of Volarix 4.0.0;\n"
                        L"- Improperly operating hardware or hardware driver problem;");
    CHECK_FALSE(IsWindow(script.window));
    CHECK_FALSE(app.IsQuitPending());
    CHECK(app.GetMainWnd() == nullptr);
    CHECK_FALSE(IsMainProgramRunning());
    CHECK(TheWorkerThreadGuard() == nullptr);
}

TEST_CASE("any other failure of the start-up is reported as a general exception") {
    const MHandle server = PretendServerRuns();
    script = {.ending = Ending::ByException};
    CVolarixApp app;
    BoxAnswerer box(L"Volarix");
    CHECK_FALSE(app.InitInstance());
    CHECK(box.Text() == L"Volarix 4.0.0 encountered a general exception and has to close down.");
    CHECK_FALSE(IsWindow(script.window));
    CHECK(app.GetMainWnd() == nullptr);
    CHECK_FALSE(IsMainProgramRunning());
    CHECK(TheWorkerThreadGuard() == nullptr);
}
