// Stands in for the server: writes the command line it was given and the folder it was started
// in, one per line, to "StandInServer.txt" beside itself, and ends.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t path[MAX_PATH];
    std::wstring record(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    record.replace(record.find_last_of(L'\\') + 1, std::wstring::npos, L"StandInServer.txt");
    wchar_t directory[MAX_PATH];
    const std::wstring text = std::wstring(GetCommandLineW()) + L"\n" +
                              std::wstring(directory, GetCurrentDirectoryW(MAX_PATH, directory));
    const HANDLE file = CreateFileW(record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
    return 0;
}
