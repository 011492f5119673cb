#pragma once
// The shipped programs installed as a user installs them, and the means of watching them from
// outside: their processes, their message boxes and what they leave in the registry.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/MessageBoxes.h"

// The files of build/dist/ in "C:\Program Files\Volarix Test\" beside the simulated sound card,
// for the life of the object.
class Installation {
public:
    struct Options {
        // Files of build/dist/ that are not installed.
        std::vector<std::wstring> leaveOut;
        // Install the stand-in that records how it was started in place of the server.
        bool standInServer = false;
    };

    explicit Installation(const Options& options);
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    static std::wstring Folder() { return L"C:\\Program Files\\Volarix Test\\"; }
    static std::wstring Path(const wchar_t* file) { return Folder() + file; }
    // The command line and the current directory that the stand-in server was started with;
    // empty when it was not started.
    std::vector<std::wstring> StandInServerRecord() const;
};

// A process started by a test, ended by it when it still runs at the end.
class Program {
public:
    Program(const std::wstring& executable, const std::wstring& commandLine = L"");
    // A process of another's making, by its id.
    explicit Program(DWORD processId);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return process_ != nullptr; }
    DWORD Id() const { return id_; }
    bool WaitForEnd(DWORD timeoutMs = 20000) const;

private:
    HANDLE process_{};
    DWORD id_ = 0;
};

// Makes Wine report this Windows version to a program ("win7", "winxp"), for the life of the object.
class ReportedWindowsVersion {
public:
    ReportedWindowsVersion(const wchar_t* program, const wchar_t* version);
    ~ReportedWindowsVersion();
    ReportedWindowsVersion(const ReportedWindowsVersion&) = delete;
    ReportedWindowsVersion& operator=(const ReportedWindowsVersion&) = delete;

private:
    std::wstring key_;
};

// The compatibility layer value for an executable, or empty when there is none.
std::wstring CompatibilityLayerOf(const std::wstring& executable);
void RemoveCompatibilityLayer(const std::wstring& executable);
