#pragma once
// Drives the shipped VXServer.exe from outside. Each test installs it afresh, as a user would, in
// a folder whose name holds a space, beside the simulated sound card's winmm.dll and a stand-in
// for the main program that records how the server started it (stand_in/MainProgramStandIn.cpp).
// The server and its main programs share the test program's simulated card.
//
//     ServerFixture f;
//     ServerProcess server(f.install, L"\"*/S:1*\"");
//     REQUIRE(server.WaitUntilRunning());
//     REQUIRE(WaitUntil([&] { return f.install.Launches().size() == 1; }));
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "library/Handle.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Processes.h"
#include "tools/simcard/SimCardControl.h"

// One start of the main program, as the stand-in recorded it.
struct Launch {
    DWORD processId = 0;
    std::wstring commandLine;
    std::wstring currentDirectory;
    std::wstring endedBy; // "quit-all", "uninstall" or "time-out"; empty while it runs
};

// The server of build/dist/ with the stand-in as its main program, for the life of the object.
class ServerInstallation {
public:
    ServerInstallation();
    ~ServerInstallation();
    ServerInstallation(const ServerInstallation&) = delete;
    ServerInstallation& operator=(const ServerInstallation&) = delete;

    // The folder, ending in a backslash.
    const std::wstring& Folder() const { return folder_; }
    std::wstring ServerPath() const { return folder_ + L"VXServer.exe"; }
    std::wstring MainProgramPath() const { return folder_ + L"Volarix.exe"; }

    void RemoveMainProgram() const;
    // The stand-in for the help viewer beside the server (see HelpViewerStandIn.cpp).
    void AddHelpViewer() const;
    // The stand-ins started from now on do not answer Exit All.
    void MakeMainProgramStubborn() const;

    // The main programs started so far, in no particular order.
    std::vector<Launch> Launches() const;
    // What the stand-ins installed in that subfolder recorded (see Launches).
    std::vector<Launch> LaunchesIn(const std::wstring& subfolder) const;

private:
    std::wstring folder_;
};

// A server that the test starts with a command line of its own choice.
class ServerProcess {
public:
    // `arguments` is the whole command line, as a main program passes it; empty: the quoted path,
    // as the shell passes it. The current directory is the installation's unless one is given.
    ServerProcess(const ServerInstallation& install, const std::wstring& arguments,
                  const wchar_t* directory = nullptr);
    // Ends the server and everything it started, if they still run.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    DWORD Id() const { return id_; }
    HANDLE Handle() const { return process_.Get(); }

    // Until the hidden dialog's message loop runs, the start-up is over (the hot key registered)
    // and what the start-up posted has been handled.
    bool WaitUntilRunning(DWORD timeoutMs = 30000);
    HWND Dialog() const;
    // Posts a command of the tray menu to the hidden dialog.
    void Command(UINT id) const;
    bool WaitForExit(DWORD timeoutMs = 30000) const;
    bool HasExited() const { return WaitForExit(0); }

private:
    MHandle process_;
    DWORD id_ = 0;
};

// The message box of the server, whose caption is the product name.
MessageBoxSeen WaitForServerMessage();
// A window of the process with that caption, once it shows; null when none does within the time.
HWND WaitForShownWindow(DWORD processId, const wchar_t* caption, DWORD timeoutMs = 20000);
// The text of a control of another program's dialog.
std::wstring ControlText(HWND dialog, int controlId);
// The window that has the keyboard focus in the thread of the given window.
HWND FocusOf(HWND window);
// A key typed into the control, as its message loop receives it. Posted, so it reaches the
// program in order with other posted messages.
void PostKey(HWND control, WORD key);

// The server's settings key and its hot-key value.
constexpr const wchar_t* kSettingsKey = L"Software\\Korvanworks\\Volarix\\4";
void StoreHotKeySettings(DWORD bits);
// The start-with-Windows entry, the older version's, and where they live.
constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kRunValue = L"Volarix 4 - {03CA7E57-01E1-4978-BC0A-A39982E37DDA}";
constexpr const wchar_t* kLegacyRunValue = L"Volarix 4";

// What another process was started with, read from its own memory.
struct StartInfo {
    std::wstring commandLine;
    std::wstring currentDirectory;
};
std::optional<StartInfo> ReadStartInfo(DWORD processId);

// Asks every server and main program to end, as an uninstaller does, and waits until they have.
void EndEveryInstance();

// Sends the prefix's web traffic, the server's release check included, to a port on loopback, so
// that no test reaches the maker's host or any other; by default to a port where nobody listens.
// The previous settings come back at the end.
class LoopbackProxy {
public:
    static constexpr unsigned short kNobodyListens = 1;

    LoopbackProxy();
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    // For the processes started from now on.
    void PointAt(unsigned short port) const;

private:
    std::optional<DWORD> enable_;
    std::optional<std::wstring> server_;
};

// What every test needs: a freshly loaded card, a fresh installation, no hot key, settings, Run
// entries or stored compatibility values, and web traffic kept on loopback; at the end nothing of it keeps
// running.
struct ServerFixture {
    ServerFixture();
    ~ServerFixture();

    LoopbackProxy proxy;
    SimCardControl card;
    ServerInstallation install;
};
