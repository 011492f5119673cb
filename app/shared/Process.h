#pragma once
// Paths of the running program, and starting another program.
#include <windows.h>

#include "library/String.h"

// The full path of a module of this process; null: the program's own executable.
[[nodiscard]] MStringEx<wchar_t> GetModulePath(HMODULE module = nullptr);
// The folder of a path with exactly one trailing backslash: the text before its last backslash
// (the whole text when it has none), trailing backslashes dropped, one appended.
[[nodiscard]] MStringEx<wchar_t> FolderOf(const MStringEx<wchar_t>& path);

// Starts `application` with `commandLine` alone as its command line (null or empty: none), in
// `directory`, and waits up to `idleWaitMs` until it waits for input. Returns 0 when it started,
// else the system's error code.
DWORD StartProcess(const wchar_t* application, const wchar_t* commandLine, const wchar_t* directory,
                   DWORD idleWaitMs = INFINITE);
