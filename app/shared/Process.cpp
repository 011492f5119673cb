#include "app/shared/Process.h"

#include <string_view>
#include <vector>

#include "library/Handle.h"

MStringEx<wchar_t> GetModulePath(HMODULE module) {
    // Paths with the "\\?\" prefix may be this long.
    std::vector<wchar_t> path(50000, L'\0');
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return {};
    return MStringEx<wchar_t>(std::wstring_view(path.data(), length));
}

MStringEx<wchar_t> FolderOf(const MStringEx<wchar_t>& path) {
    MStringEx<wchar_t> folder = path.LeftOfLast(L'\\');
    folder.TrimRightChar(L'\\');
    return folder.AppendBackslash();
}

DWORD StartProcess(const wchar_t* application, const wchar_t* commandLine, const wchar_t* directory,
                   DWORD idleWaitMs) {
    // CreateProcessW may write into its command line.
    std::wstring_view given = commandLine ? commandLine : L"";
    std::vector<wchar_t> text(given.begin(), given.end());
    text.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application, given.empty() ? nullptr : text.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, directory, &startup, &process))
        return GetLastError();
    const MHandle processHandle(process.hProcess);
    const MHandle threadHandle(process.hThread);
    WaitForInputIdle(process.hProcess, idleWaitMs);
    return 0;
}
