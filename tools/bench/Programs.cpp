#include "tools/bench/Programs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <stdexcept>

namespace {

std::wstring FolderOf(const std::wstring& path) {
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

struct WindowSearch {
    DWORD processId;
    int controlId;
    HWND found;
};

BOOL CALLBACK MatchShownWindow(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !IsWindowVisible(window)) return TRUE;
    if (search.controlId && !GetDlgItem(window, search.controlId)) return TRUE;
    search.found = window;
    return FALSE;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

std::string ReadWholeFile(const std::wstring& path) {
    const MHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
    std::string text;
    if (!file.IsValid()) return text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read) text.append(buffer, read);
    return text;
}

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

// The host's process ids, from the names of its process table's folders.
std::vector<std::wstring> HostProcessFolders() {
    std::vector<std::wstring> folders;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return folders;
    do {
        if (std::iswdigit(found.cFileName[0]))
            folders.push_back(std::wstring(L"Z:\\proc\\") + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return folders;
}

unsigned long long CountAfter(const std::string& status, const char* label) {
    const std::size_t at = status.find(label);
    return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + std::strlen(label), nullptr, 10);
}

// The file offset of a relative virtual address of a mapped executable; 0 outside its sections.
DWORD FileOffset(const IMAGE_NT_HEADERS32& headers, DWORD rva) {
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(&headers);
    for (WORD i = 0; i < headers.FileHeader.NumberOfSections; ++i, ++section)
        if (rva >= section->VirtualAddress && rva < section->VirtualAddress + section->SizeOfRawData)
            return rva - section->VirtualAddress + section->PointerToRawData;
    return 0;
}

bool IsSystemDll(const std::string& dll) {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    const std::wstring path = std::wstring(folder) + L"\\" + std::wstring(dll.begin(), dll.end());
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

Program::Program(const std::wstring& executable, const std::wstring& arguments) {
    std::wstring line = L"\"" + executable + L"\"" + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(executable.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        FolderOf(executable).c_str(), &startup, &started))
        throw std::runtime_error("a program did not start");
    CloseHandle(started.hThread);
    process_ = MHandle(started.hProcess);
    id_ = started.dwProcessId;
}

Program::~Program() {
    if (!WaitForEnd(0)) {
        TerminateProcess(process_.Get(), 1);
        WaitForEnd(10000);
    }
}

bool Program::WaitForEnd(DWORD timeoutMs) const {
    return WaitForSingleObject(process_.Get(), timeoutMs) == WAIT_OBJECT_0;
}

void Program::Close(HWND window) const {
    constexpr DWORD kCloseTimeoutMs = 20000;
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (WaitForEnd(kCloseTimeoutMs)) return;
    TerminateProcess(process_.Get(), 1);
    WaitForEnd(kCloseTimeoutMs);
}

HWND ShownWindowOf(DWORD processId, int controlId) {
    WindowSearch search{processId, controlId, nullptr};
    EnumWindows(&MatchShownWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool Responds(HWND window, DWORD timeoutMs) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

std::vector<HWND> Descendants(HWND window) {
    std::vector<HWND> windows;
    EnumChildWindows(window, &CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND DescendantWithText(HWND window, int controlId, const std::wstring& text) {
    for (const HWND child : Descendants(window)) {
        if (GetDlgCtrlID(child) != controlId) continue;
        wchar_t shown[256] = {};
        GetWindowTextW(child, shown, 256);
        if (text == shown) return child;
    }
    return nullptr;
}

RECT ScreenRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

std::vector<HostThread> HostThreadsOf(const std::wstring& executable) {
    std::vector<HostThread> threads;
    const std::wstring wanted = Lower(executable);
    for (const std::wstring& folder : HostProcessFolders()) {
        const std::string commandLine = ReadWholeFile(folder + L"\\cmdline");
        if (Lower(std::wstring(commandLine.begin(), commandLine.end())).find(wanted) == std::wstring::npos)
            continue;
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((folder + L"\\task\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            if (!std::iswdigit(found.cFileName[0])) continue;
            const std::wstring task = folder + L"\\task\\" + found.cFileName;
            // The first number of schedstat is the time spent running, in nanoseconds.
            const std::string schedule = ReadWholeFile(task + L"\\schedstat");
            const std::string status = ReadWholeFile(task + L"\\status");
            threads.push_back({std::wcstoul(found.cFileName, nullptr, 10),
                               static_cast<double>(std::strtoull(schedule.c_str(), nullptr, 10)) / 1e6,
                               CountAfter(status, "\nvoluntary_ctxt_switches:")});
        } while (FindNextFileW(search, &found));
        FindClose(search);
        break;
    }
    return threads;
}

double ProcessorMsOf(const std::wstring& executable) {
    double total = 0;
    for (const HostThread& thread : HostThreadsOf(executable)) total += thread.processorMs;
    return total;
}

DWORD HeapInUseOf(HANDLE process, const std::wstring& probe) {
    const HMODULE local = LoadLibraryW(probe.c_str());
    const auto count = reinterpret_cast<const BYTE*>(GetProcAddress(local, "HeapInUse"));
    const auto load = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
    const auto unload = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "FreeLibrary")));
    if (!local || !count) return 0;
    const std::size_t bytes = (probe.size() + 1) * sizeof(wchar_t);
    void* path = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
    DWORD result = 0;
    // Each step runs as a thread of the watched process; its exit code is the step's result.
    const auto runThere = [&](LPTHREAD_START_ROUTINE routine, void* argument) {
        const MHandle thread(CreateRemoteThread(process, nullptr, 0, routine, argument, 0, nullptr));
        DWORD code = 0;
        if (thread.IsValid() && WaitForSingleObject(thread.Get(), 10000) == WAIT_OBJECT_0)
            GetExitCodeThread(thread.Get(), &code);
        return code;
    };
    if (path && WriteProcessMemory(process, path, probe.c_str(), bytes, nullptr)) {
        if (const DWORD remote = runThere(load, path)) {
            const auto offset = static_cast<DWORD>(count - reinterpret_cast<const BYTE*>(local));
            result = runThere(
                reinterpret_cast<LPTHREAD_START_ROUTINE>(static_cast<UINT_PTR>(remote + offset)), nullptr);
            runThere(unload, reinterpret_cast<void*>(static_cast<UINT_PTR>(remote)));
        }
    }
    if (path) VirtualFreeEx(process, path, 0, MEM_RELEASE);
    FreeLibrary(local);
    return result;
}

std::vector<Import> ImportsOf(const std::wstring& executable) {
    std::vector<Import> imports;
    const MHandle file(
        CreateFileW(executable.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.IsValid()) return imports;
    const MHandle mapping(CreateFileMappingW(file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping.Get()) return imports;
    const auto* base = static_cast<const BYTE*>(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
    if (!base) return imports;
    const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto& headers = *reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos.e_lfanew);
    const DWORD table = FileOffset(
        headers, headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + table); table && entry->Name;
         ++entry) {
        const std::string dll = reinterpret_cast<const char*>(base + FileOffset(headers, entry->Name));
        imports.push_back({dll, IsSystemDll(dll)});
    }
    UnmapViewOfFile(base);
    return imports;
}

DWORD FileSizeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
}
