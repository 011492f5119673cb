#include <doctest/doctest.h>

#include <set>

#include "app/ServerLaunch.h"
#include "app/shared/NamedObjects.h"
#include "library/Handle.h"
#include "tests/app/AppTestSupport.h"

namespace {

// A window that answers identification requests as a main window does, or wrongly, or not at
// all while its thread sleeps.
class Answerer {
public:
    enum class Mode { Genuine, Wrong };

    explicit Answerer(Mode mode) : mode_(mode) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"VolarixTestAnswerer";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, static_cast<LONG_PTR>(mode_));
    }
    ~Answerer() { DestroyWindow(window_); }
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;

    HWND Window() const { return window_; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == CommunicationMessage && wParam == 0) {
            const DWORD answer = IdentificationAnswer(window, LOWORD(lParam), HIWORD(lParam));
            return static_cast<Mode>(GetWindowLongPtrW(window, GWLP_USERDATA)) == Mode::Genuine ? answer
                                                                                                : answer + 1;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    Mode mode_;
    HWND window_{};
};

// A window whose thread stops answering: it is created on a thread that then waits for the end of
// the test without running its messages.
class HungWindow {
public:
    HungWindow()
        : release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        thread_ = MHandle(CreateThread(nullptr, 0, &Run, this, 0, nullptr));
        WaitForSingleObject(ready_.Get(), 5000);
    }
    ~HungWindow() {
        SetEvent(release_.Get());
        WaitForSingleObject(thread_.Get(), 5000);
    }
    HungWindow(const HungWindow&) = delete;
    HungWindow& operator=(const HungWindow&) = delete;

    HWND Window() const { return window_; }

private:
    static DWORD WINAPI Run(void* parameter) {
        auto& self = *static_cast<HungWindow*>(parameter);
        self.window_ =
            CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        SetEvent(self.ready_.Get());
        WaitForSingleObject(self.release_.Get(), INFINITE);
        DestroyWindow(self.window_);
        return 0;
    }

    MHandle release_;
    MHandle ready_;
    MHandle thread_;
    HWND window_{};
};

} // namespace

TEST_CASE("per-user names carry the user's name and the machine-wide names do not") {
    const MStringEx<wchar_t> user = GetCurrentUserName();
    REQUIRE_FALSE(user.IsEmpty());
    CHECK(Wide(ServerMutexName()) ==
          L"VX4Server{CECC3B3C-F93F-42F8-9326-B3EA51104A2F}SingleInstance" + Wide(user));
    CHECK(Wide(SharedEventName(SharedEvent::InstanceMarker)) ==
          L"VX4{FBA6C6A4-CA01-4DB1-89FF-270ED4012A74}VXInstance" + Wide(user));
    CHECK(Wide(SharedEventName(SharedEvent::QuitAll)) ==
          L"VX4{2303CF2A-C198-4331-A89F-F7A31D6C9297}QuitAllVX" + Wide(user));
    CHECK(Wide(SharedEventName(SharedEvent::TrayIconChange)) ==
          L"VX4{70103187-A399-412A-813F-AA0561500CD9}SNAIconChange" + Wide(user));
    CHECK(Wide(SharedEventName(SharedEvent::UninstallExitAll)) ==
          L"Volarix4{08D2C23D-0ACD-494A-812F-1A424EAA36D8}UninstallExitAll");
    CHECK(Wide(SharedEventName(SharedEvent::InstanceUninstall)) ==
          L"Volarix4{9374E890-0ABC-4F4E-8784-856AB86C4ABE}InstanceUninstall");
    CHECK(Wide(CommunicationMessageName()) ==
          L"VX4{53ED824F-4B1F-448F-852C-2710CB75B2B8}CommunicationUse" + Wide(user));
}

TEST_CASE("the shared events have the kinds that both programs agree on") {
    const MHandle marker = CreateSharedEvent(SharedEvent::InstanceMarker);
    CHECK(WaitForSingleObject(marker.Get(), 0) == WAIT_OBJECT_0); // initially set
    CHECK(WaitForSingleObject(marker.Get(), 0) == WAIT_OBJECT_0); // and stays set: manual reset

    const MHandle trayIcon = CreateSharedEvent(SharedEvent::TrayIconChange);
    CHECK(WaitForSingleObject(trayIcon.Get(), 0) == WAIT_TIMEOUT);
    SetEvent(trayIcon.Get());
    CHECK(WaitForSingleObject(trayIcon.Get(), 0) == WAIT_OBJECT_0);
    CHECK(WaitForSingleObject(trayIcon.Get(), 0) == WAIT_TIMEOUT); // automatic reset

    bool existed = false;
    const MHandle again = CreateSharedEvent(SharedEvent::TrayIconChange, &existed);
    CHECK(existed);
}

TEST_CASE("the probes see the server and the main programs without holding their objects") {
    CHECK(ProbeServer() == ServerState::NotRunning);
    CHECK_FALSE(IsMainProgramRunning());
    {
        const MHandle server(CreateMutexW(nullptr, TRUE, ServerMutexName().Text()));
        const MHandle instance = CreateSharedEvent(SharedEvent::InstanceMarker);
        CHECK(ProbeServer() == ServerState::Running);
        CHECK(IsServerRunning());
        CHECK(IsMainProgramRunning());
    }
    // Had a probe kept its handle, the objects would outlive their owners.
    CHECK(ProbeServer() == ServerState::NotRunning);
    CHECK_FALSE(IsMainProgramRunning());
}

TEST_CASE("only a window that computes the identification answer passes as a peer main window") {
    REQUIRE(CommunicationMessage != 0);
    const Answerer genuine(Answerer::Mode::Genuine);
    const Answerer wrong(Answerer::Mode::Wrong);
    const HWND other =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CHECK(IsPeerMainWindow(genuine.Window()));
    CHECK_FALSE(IsPeerMainWindow(wrong.Window()));
    CHECK_FALSE(IsPeerMainWindow(other));
    CHECK_FALSE(IsPeerMainWindow(nullptr));
    DestroyWindow(other);

    SUBCASE("a window whose thread does not answer holds the request up for a moment only") {
        const HungWindow hung;
        REQUIRE(hung.Window());
        CHECK_FALSE(IsPeerMainWindow(hung.Window()));
    }
}

TEST_CASE("the identification answer depends on both numbers and on the window") {
    const HWND window = reinterpret_cast<HWND>(0x00010046);
    const HWND another = reinterpret_cast<HWND>(0x00010048);
    std::set<DWORD> answers;
    for (WORD low : {WORD{0}, WORD{1}, WORD{0x7FFF}})
        for (WORD high : {WORD{0}, WORD{1}, WORD{0x7FFF}})
            for (HWND w : {window, another}) {
                const DWORD answer = IdentificationAnswer(w, low, high);
                CHECK(answer > 1);
                answers.insert(answer);
            }
    CHECK(answers.size() == 18);
}
