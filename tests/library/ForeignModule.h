#pragma once
// Marks a copy of a program as built for another processor. The system then refuses to load it
// as a program or a library; only a load as data, which runs none of its code, still opens it.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstddef>
#include <string>

inline void MarkForAnotherProcessor(const std::wstring& path) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    REQUIRE(file != INVALID_HANDLE_VALUE);
    IMAGE_DOS_HEADER dos{};
    DWORD done = 0;
    ReadFile(file, &dos, sizeof dos, &done, nullptr);
    const auto machineAt = static_cast<LONG>(dos.e_lfanew + offsetof(IMAGE_NT_HEADERS32, FileHeader.Machine));
    SetFilePointer(file, machineAt, nullptr, FILE_BEGIN);
    const WORD machine = IMAGE_FILE_MACHINE_R4000;
    WriteFile(file, &machine, sizeof machine, &done, nullptr);
    CloseHandle(file);
    const HMODULE loaded = LoadLibraryW(path.c_str());
    if (loaded) FreeLibrary(loaded);
    REQUIRE(loaded == nullptr);
}
