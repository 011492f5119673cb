#include <doctest/doctest.h>

#include "app/shared/WorkerThreads.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Makes the process's guard for one test and ends it afterwards.
struct GuardScope {
    explicit GuardScope(DWORD timeLimitMs = WorkerThreadGuard::kDefaultTimeLimitMs) {
        CreateWorkerThreadGuard(timeLimitMs);
    }
    ~GuardScope() { DeleteWorkerThreadGuard(); }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;
};

MHandle ManualEvent() {
    return MHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

} // namespace

TEST_CASE("a worker is counted from before its thread runs until after its last step") {
    const GuardScope scope;
    WorkerThreadGuard& guard = *TheWorkerThreadGuard();
    MHandle go = ManualEvent();
    MHandle done = ManualEvent();
    LONG countInside = -1;
    REQUIRE(StartWorkerThread([&guard, &countInside, workerGo = DuplicateForThread(go.Get()),
                               workerDone = DuplicateForThread(done.Get())] {
        WaitForSingleObject(workerGo.Get(), INFINITE);
        countInside = guard.RunningCount();
        SetEvent(workerDone.Get());
        return 1ul;
    }));
    CHECK(guard.RunningCount() == 1); // though the thread may not have begun

    // The worker owns the handles it waits on: the starter's may go first.
    const HANDLE goForWorker = go.Get();
    SetEvent(goForWorker);
    go.Close();
    REQUIRE(WaitForSingleObject(done.Get(), 5000) == WAIT_OBJECT_0);
    CHECK(countInside == 1);
    CHECK(WaitForWorkerThreads(guard));
    CHECK(guard.RunningCount() == 0);
}

TEST_CASE("a worker that fails still leaves the count") {
    const GuardScope scope;
    REQUIRE(StartWorkerThread([]() -> DWORD { throw 7; }));
    CHECK(WaitForWorkerThreads(*TheWorkerThreadGuard()));
}

TEST_CASE("without a guard no worker starts") {
    DeleteWorkerThreadGuard();
    bool ran = false;
    CHECK_THROWS_AS(StartWorkerThread([&ran] {
                        ran = true;
                        return 0ul;
                    }),
                    MSmartPtrError);
    CHECK_FALSE(ran);
}

TEST_CASE("ending the guard waits for its workers, at most its time limit") {
    MHandle release = ManualEvent();
    CreateWorkerThreadGuard(200);
    WorkerThreadGuard* const guard = TheWorkerThreadGuard();
    REQUIRE(StartWorkerThread([workerRelease = DuplicateForThread(release.Get())] {
        WaitForSingleObject(workerRelease.Get(), INFINITE);
        return 0ul;
    }));
    DeleteWorkerThreadGuard(); // gives up after the time limit
    CHECK(TheWorkerThreadGuard() == nullptr);
    CHECK(guard->RunningCount() == 1);

    // The worker outlived the wait; its record is still there for it to leave.
    SetEvent(release.Get());
    CHECK(PumpUntil([guard] { return guard->RunningCount() == 0; }));
}
