#include "app/shared/WorkerThreads.h"

namespace {
WorkerThreadGuard* processGuard = nullptr;
constexpr DWORD kPollMs = 50;
} // namespace

bool WaitForWorkerThreads(const WorkerThreadGuard& guard) noexcept {
    // Unsigned differences of tick counts stay right across the counter's wrap.
    const DWORD start = GetTickCount();
    for (;;) {
        if (GetTickCount() - start > guard.TimeLimit()) return guard.RunningCount() == 0;
        Sleep(kPollMs);
        if (guard.RunningCount() == 0) return true;
    }
}

WorkerThreadGuard* TheWorkerThreadGuard() noexcept {
    return processGuard;
}

void CreateWorkerThreadGuard(DWORD timeLimitMs) {
    DeleteWorkerThreadGuard();
    processGuard = new WorkerThreadGuard(timeLimitMs);
}

void DeleteWorkerThreadGuard() noexcept {
    WorkerThreadGuard* const guard = std::exchange(processGuard, nullptr);
    if (guard && WaitForWorkerThreads(*guard)) delete guard;
}

MHandle DuplicateForThread(HANDLE handle) noexcept {
    HANDLE duplicate{};
    const HANDLE process = GetCurrentProcess();
    if (!DuplicateHandle(process, handle, process, &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return MHandle();
    return MHandle(duplicate);
}
