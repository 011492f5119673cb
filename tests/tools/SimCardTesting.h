#pragma once
// Helpers of the simulated card's tests: a window that collects what is posted to it, a second
// process on the card, and the mixer's structures filled in as a careful program fills them, so
// that a test changes only the member it is about.
#include "tests/tools/ListenerProtocol.h"
#include "tools/simcard/SimCardControl.h"

#include <mmsystem.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace simcard_testing {

constexpr DWORD kPatienceMs = 10000;

struct Posted {
    UINT message = 0; // 0: nothing came in time
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// The control interface with a card loaded on construction: the built-in one unless a
// description is given.
struct LoadedCard : SimCardControl {
    LoadedCard() { LoadBuiltInCard(); }
    explicit LoadedCard(const std::wstring& description) { LoadCard(description); }
};

// A hidden top-level window that keeps the mixer notifications, device changes and listener
// reports that reach it, in order of arrival.
class CollectingWindow {
public:
    CollectingWindow() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"SimCardTestWindow";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
        if (!window_) throw std::runtime_error("the test window could not be created");
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~CollectingWindow() { DestroyWindow(window_); }
    CollectingWindow(const CollectingWindow&) = delete;
    CollectingWindow& operator=(const CollectingWindow&) = delete;

    HWND Handle() const { return window_; }

    // Takes the oldest message of a kind that came in, waiting for one as long as it takes a
    // working card; message 0 when none came.
    Posted Next(UINT message) {
        const DWORD start = GetTickCount();
        for (;;) {
            for (auto i = received_.begin(); i != received_.end(); ++i) {
                if (i->message != message) continue;
                const Posted found = *i;
                received_.erase(i);
                return found;
            }
            const DWORD waited = GetTickCount() - start;
            if (waited >= kPatienceMs) return {};
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kPatienceMs - waited, QS_ALLINPUT);
            MSG pending;
            while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&pending);
        }
    }

    // Lets every message already posted arrive, then forgets what came.
    void Forget() {
        MSG pending;
        while (PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&pending);
        received_.clear();
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<CollectingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const bool kept = message == MM_MIXM_CONTROL_CHANGE || message == MM_MIXM_LINE_CHANGE ||
                          message == WM_DEVICECHANGE || (message >= WM_APP && message < WM_APP + 0x100);
        if (self && kept) {
            self->received_.push_back({message, wParam, lParam});
            return message == WM_DEVICECHANGE ? TRUE : 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
    std::deque<Posted> received_;
};

// simcard_listener running beside the test on one device, reporting to a collecting window. It
// inherits this process's environment, with the given variables set on top.
class Listener {
public:
    using Environment = std::vector<std::pair<std::wstring, std::wstring>>;

    Listener(CollectingWindow& report, UINT device, const Environment& environment = {}) {
        wchar_t path[MAX_PATH];
        const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring program(path, length);
        program = program.substr(0, program.find_last_of(L'\\') + 1) + L"simcard_listener.exe";
        std::wstring commandLine = L"\"" + program + L"\" " + std::to_wstring(device) + L" ";
        wchar_t window[16];
        wsprintfW(window, L"%lx", static_cast<DWORD>(reinterpret_cast<UINT_PTR>(report.Handle())));
        commandLine += window;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        std::wstring block = EnvironmentBlock(environment);
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                            CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &startup, &started))
            throw std::runtime_error("simcard_listener.exe could not be started");
        CloseHandle(started.hThread);
        process_ = started.hProcess;
        processId_ = started.dwProcessId;
        const Posted ready = report.Next(kListenerReady);
        if (!ready.message) throw std::runtime_error("simcard_listener.exe did not report");
        window_ = reinterpret_cast<HWND>(ready.wParam);
        opened = static_cast<MMRESULT>(ready.lParam);
        handle = static_cast<DWORD>(report.Next(kListenerHandle).lParam);
        devices = static_cast<UINT>(report.Next(kListenerDevices).lParam);
    }
    ~Listener() {
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            PostMessageW(window_, WM_CLOSE, 0, 0);
            if (!Ended()) TerminateProcess(process_, 1);
        }
        CloseHandle(process_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    DWORD ProcessId() const { return processId_; }
    void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        PostMessageW(window_, message, wParam, lParam);
    }
    // Waits for the process to end; false when it is still running after a working card's time.
    bool Ended() const { return WaitForSingleObject(process_, kPatienceMs) == WAIT_OBJECT_0; }
    void Terminate() const {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, kPatienceMs);
    }

    MMRESULT opened = MMSYSERR_ERROR;
    DWORD handle = 0; // the listener's own mixer handle, as a number
    UINT devices = 0; // what mixerGetNumDevs told the listener

private:
    static std::wstring EnvironmentBlock(const Environment& changes) {
        std::wstring block;
        wchar_t* current = GetEnvironmentStringsW();
        for (const wchar_t* entry = current; *entry; entry += lstrlenW(entry) + 1) {
            const std::wstring text = entry;
            bool replaced = false;
            for (const auto& [name, value] : changes) replaced |= text.rfind(name + L"=", 0) == 0;
            if (!replaced) block += text + L'\0';
        }
        FreeEnvironmentStringsW(current);
        for (const auto& [name, value] : changes) block += name + L"=" + value + L'\0';
        return block + L'\0';
    }

    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    HWND window_ = nullptr;
};

// A mixer handle of this process, closed at the end of its scope.
class OpenMixer {
public:
    explicit OpenMixer(UINT device, HWND window = nullptr) {
        result = mixerOpen(&handle_, device, reinterpret_cast<DWORD_PTR>(window), 0,
                           window ? CALLBACK_WINDOW : CALLBACK_NULL);
    }
    ~OpenMixer() {
        if (result == MMSYSERR_NOERROR) mixerClose(handle_);
    }
    OpenMixer(const OpenMixer&) = delete;
    OpenMixer& operator=(const OpenMixer&) = delete;

    HMIXEROBJ Object() const { return reinterpret_cast<HMIXEROBJ>(handle_); }
    HMIXER Handle() const { return handle_; }
    MMRESULT result;

private:
    HMIXER handle_ = nullptr;
};

inline MIXERLINEW LineQuery() {
    MIXERLINEW line{};
    line.cbStruct = sizeof line;
    return line;
}

// A controls query for `count` controls into `controls`.
inline MIXERLINECONTROLSW ControlsQuery(MIXERCONTROLW* controls, DWORD count = 1) {
    MIXERLINECONTROLSW query{};
    query.cbStruct = sizeof query;
    query.cControls = count;
    query.cbmxctrl = sizeof(MIXERCONTROLW);
    query.pamxctrl = controls;
    return query;
}

inline MIXERCONTROLDETAILS DetailsQuery(DWORD control, DWORD channels, DWORD items, DWORD elementSize,
                                        void* buffer) {
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = control;
    details.cChannels = channels;
    details.cMultipleItems = items;
    details.cbDetails = elementSize;
    details.paDetails = buffer;
    return details;
}

// Reads `channels` × `items` values of a control; empty when the read fails.
inline std::vector<DWORD> ReadValues(HMIXEROBJ mixer, DWORD control, DWORD channels, DWORD items = 0) {
    std::vector<DWORD> values(channels * (items ? items : 1));
    MIXERCONTROLDETAILS details = DetailsQuery(control, channels, items, sizeof(DWORD), values.data());
    if (mixerGetControlDetailsW(mixer, &details, MIXER_GETCONTROLDETAILSF_VALUE)) return {};
    return values;
}

inline MMRESULT WriteValues(HMIXEROBJ mixer, DWORD control, DWORD channels, DWORD items,
                            std::vector<DWORD> values) {
    MIXERCONTROLDETAILS details = DetailsQuery(control, channels, items, sizeof(DWORD), values.data());
    return mixerSetControlDetails(mixer, &details, MIXER_SETCONTROLDETAILSF_VALUE);
}

} // namespace simcard_testing
