#pragma once
// The worker threads of a program and the one process-wide record of them, so that the program
// can wait for them before it ends. A worker is counted from before its thread exists until
// after its last step, and owns every handle it waits on, so it never touches a closed handle, a
// destroyed window object or a record that is gone:
//     StartWorkerThread([quit = DuplicateForThread(quitEvent), window = GetSafeHwnd()] {
//         if (WaitForSingleObject(quit.Get(), INFINITE) == WAIT_OBJECT_0) PostMessageW(window, ...);
//         return 1ul;
//     });
#include <windows.h>

#include <memory>
#include <utility>

#include "library/Handle.h"
#include "library/Lock.h"

class WorkerThreadGuard {
public:
    static constexpr DWORD kDefaultTimeLimitMs = 20000;

    explicit WorkerThreadGuard(DWORD timeLimitMs = kDefaultTimeLimitMs) noexcept
        : timeLimitMs_(timeLimitMs) {}
    WorkerThreadGuard(const WorkerThreadGuard&) = delete;
    WorkerThreadGuard& operator=(const WorkerThreadGuard&) = delete;

    // For WorkerThreadScope, which each worker holds for its whole run.
    void Enter() noexcept { InterlockedIncrement(&running_); }
    void Leave() noexcept { InterlockedDecrement(&running_); }
    [[nodiscard]] LONG RunningCount() const noexcept {
        return InterlockedCompareExchange(const_cast<volatile LONG*>(&running_), 0, 0);
    }
    [[nodiscard]] DWORD TimeLimit() const noexcept { return timeLimitMs_; }

private:
    DWORD timeLimitMs_;
    volatile LONG running_ = 0;
};

// Sleeps in steps of 50 ms until no worker runs or the guard's time limit has passed; true when
// none runs.
bool WaitForWorkerThreads(const WorkerThreadGuard& guard) noexcept;

// The process's guard, null while there is none.
[[nodiscard]] WorkerThreadGuard* TheWorkerThreadGuard() noexcept;
// Makes the process's guard; an existing one is ended first, with its wait.
void CreateWorkerThreadGuard(DWORD timeLimitMs = WorkerThreadGuard::kDefaultTimeLimitMs);
// Waits for the workers and ends the guard. A guard whose workers outlast the wait is left in
// memory for the rest of the process, since they still leave it when they end.
void DeleteWorkerThreadGuard() noexcept;

// A duplicate of a handle of this process for a worker to own.
[[nodiscard]] MHandle DuplicateForThread(HANDLE handle) noexcept;

namespace WorkerThreadDetail {
// The scope is made by the starter and ends with the thread's last step, so the thread counts
// from before it exists; the work's handles are closed before the scope leaves the count.
template <class Work>
struct Job {
    Job(WorkerThreadGuard* guard, Work&& task) : scope(guard), work(std::move(task)) {}

    WorkerThreadScope<WorkerThreadGuard> scope;
    Work work;
};

// Exceptions cannot leave a thread: a worker that fails simply ends.
template <class Work>
DWORD WINAPI Run(void* parameter) {
    const std::unique_ptr<Job<Work>> job(static_cast<Job<Work>*>(parameter));
    try {
        return job->work();
    } catch (...) {
        return 0;
    }
}
} // namespace WorkerThreadDetail

// Runs `work` (a callable returning the thread's exit code) on a new thread counted in the
// process's guard. False, with nothing left running, when the thread cannot be created; a
// missing guard raises MSmartPtrError.
template <class Work>
bool StartWorkerThread(Work work) {
    auto job = std::make_unique<WorkerThreadDetail::Job<Work>>(TheWorkerThreadGuard(), std::move(work));
    const MHandle thread(CreateThread(nullptr, 0, &WorkerThreadDetail::Run<Work>, job.get(), 0, nullptr));
    if (!thread.IsValid()) return false;
    static_cast<void>(job.release()); // the thread owns it now
    return true;
}

// Among a program's process-wide objects: ends at exit a guard that the start-up left.
struct WorkerThreadGuardAtExit {
    WorkerThreadGuardAtExit() = default;
    WorkerThreadGuardAtExit(const WorkerThreadGuardAtExit&) = delete;
    WorkerThreadGuardAtExit& operator=(const WorkerThreadGuardAtExit&) = delete;
    ~WorkerThreadGuardAtExit() { DeleteWorkerThreadGuard(); }
};
