#pragma once
// Small aids of the application tests: a registry key of their own that starts and ends empty,
// strings shown in failed checks, and running messages until a condition holds.
#include <windows.h>

#include <functional>
#include <string>

#include "library/String.h"
#include "tests/support/ScratchKey.h"
#include "tests/support/StringTestSupport.h"
#include "tests/support/WideText.h"

inline std::wstring Wide(const MStringEx<wchar_t>& s) {
    return std::wstring(s.TextPart());
}

// Dispatches this thread's messages until `condition` holds; its final value after `timeoutMs`.
inline bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (condition()) return true;
        if (GetTickCount() - start > timeoutMs) return condition();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}
