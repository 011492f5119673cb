#include "tests/support/Installation.h"

#include <shlwapi.h>

#include <stdexcept>

#include "app/shared/RunEntry.h"

namespace {

// A folder of the build, as the Windows programs see it: Wine maps Z: to the root.
std::wstring BuildFolder(const char* unixPath) {
    std::wstring path = L"Z:";
    for (const char* c = unixPath; *c; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path + L'\\';
}

std::wstring OwnFolder() {
    wchar_t path[MAX_PATH];
    const std::wstring self(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    return self.substr(0, self.find_last_of(L'\\') + 1);
}

void Copy(const std::wstring& from, const std::wstring& to) {
    if (!CopyFileW(from.c_str(), to.c_str(), FALSE))
        throw std::runtime_error("could not install a file of the build");
}

void RemoveFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

const wchar_t* kLayersKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers";

} // namespace

Installation::Installation(const Options& options) {
    RemoveFolder(Folder());
    CreateDirectoryW(Folder().c_str(), nullptr);
    const std::wstring dist = BuildFolder(VX_DIST_DIR);
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((dist + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        throw std::runtime_error("build/dist/ is empty: run scripts/build first");
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::wstring name = found.cFileName;
        bool wanted = true;
        for (const std::wstring& left : options.leaveOut)
            wanted = wanted && lstrcmpiW(left.c_str(), name.c_str()) != 0;
        if (options.standInServer && lstrcmpiW(name.c_str(), L"VXServer.exe") == 0) wanted = false;
        if (wanted) Copy(dist + name, Folder() + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    if (GetFileAttributesW(Path(L"Volarix.exe").c_str()) == INVALID_FILE_ATTRIBUTES)
        throw std::runtime_error("build/dist/ holds no Volarix.exe: run scripts/build first");
    Copy(BuildFolder(VX_SIMCARD_DIR) + L"winmm.dll", Path(L"winmm.dll"));
    if (options.standInServer) Copy(OwnFolder() + L"stand_in_server.exe", Path(L"VXServer.exe"));
}

Installation::~Installation() {
    RemoveFolder(Folder());
    // The server registers itself to start with Windows; an entry naming a removed copy would
    // start nothing, but one naming the next test's copy would start it behind that test's back.
    HKEY run = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RunEntry::kRunKey, 0, KEY_SET_VALUE, &run) == ERROR_SUCCESS) {
        RegDeleteValueW(run, RunEntry::kValueName);
        RegCloseKey(run);
    }
}

std::vector<std::wstring> Installation::StandInServerRecord() const {
    const HANDLE file = CreateFileW(Path(L"StandInServer.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::wstring text(GetFileSize(file, nullptr) / sizeof(wchar_t), L'\0');
    DWORD read = 0;
    ReadFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
    CloseHandle(file);
    std::vector<std::wstring> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return lines;
}

Program::Program(const std::wstring& executable, const std::wstring& commandLine) {
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(executable.c_str(), line.empty() ? nullptr : line.data(), nullptr, nullptr, FALSE, 0,
                       nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        process_ = process.hProcess;
        id_ = process.dwProcessId;
    }
}

Program::Program(DWORD processId)
    : process_(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId)), id_(processId) {}

Program::~Program() {
    if (!process_) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 1);
    CloseHandle(process_);
}

bool Program::WaitForEnd(DWORD timeoutMs) const {
    return process_ && WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0;
}

ReportedWindowsVersion::ReportedWindowsVersion(const wchar_t* program, const wchar_t* version)
    : key_(std::wstring(L"Software\\Wine\\AppDefaults\\") + program) {
    HKEY key{};
    RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                   static_cast<DWORD>((lstrlenW(version) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

ReportedWindowsVersion::~ReportedWindowsVersion() {
    SHDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
}

std::wstring CompatibilityLayerOf(const std::wstring& executable) {
    wchar_t value[64] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    HKEY key{};
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kLayersKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
    const bool read = RegQueryValueExW(key, executable.c_str(), nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read ? value : L"";
}

void RemoveCompatibilityLayer(const std::wstring& executable) {
    HKEY key{};
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kLayersKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, executable.c_str());
    RegCloseKey(key);
}
