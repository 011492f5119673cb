#pragma once
// Locks held for a scope: a critical section, a semaphore tried once, and the count of running
// worker threads. Each guard gives back what it took in its destructor.
#include <windows.h>

#include <memory>
#include <utility>

#include "library/Exceptions.h"
#include "library/Handle.h"

// A critical section for the life of its owner. It is re-entrant: a thread that holds it may enter
// it again, so an operation that locks may be called by a caller that holds the lock already.
class MLockCS {
public:
    MLockCS() noexcept { InitializeCriticalSection(&section_); }
    ~MLockCS() { DeleteCriticalSection(&section_); }
    MLockCS(const MLockCS&) = delete;
    MLockCS& operator=(const MLockCS&) = delete;

    void Enter() noexcept { EnterCriticalSection(&section_); }
    void Leave() noexcept { LeaveCriticalSection(&section_); }
    CRITICAL_SECTION* Native() noexcept { return &section_; }

private:
    CRITICAL_SECTION section_{};
};

// Holds an MLockCS from construction to destruction.
class MLock {
public:
    explicit MLock(MLockCS& section) noexcept : section_(&section) { section_->Enter(); }
    MLock(MLock&& other) noexcept : section_(std::exchange(other.section_, nullptr)) {}
    MLock(const MLock&) = delete;
    MLock& operator=(const MLock&) = delete;
    MLock& operator=(MLock&&) = delete;
    ~MLock() {
        if (section_) section_->Leave();
    }

private:
    MLockCS* section_;
};

// The lock and the guard of containers that one thread uses: both do nothing.
struct MNoLock {
    MNoLock() noexcept = default;
    explicit MNoLock(const MNoLock&) noexcept {}
    MNoLock& operator=(const MNoLock&) = delete;
};

// Tries a semaphore and, when it got it, gives it back by one at the end of the scope. With the
// default wait of 0 an action guarded this way never runs twice at once: a second request finds
// the semaphore taken and is dropped, not queued.
//     const SemaphoreLock lock(aboutBoxSemaphore);
//     if (!lock) return;
class SemaphoreLock {
public:
    explicit SemaphoreLock(const MRefHandle& semaphore, DWORD waitMs = 0) noexcept
        : semaphore_(semaphore.Get()), acquired_(WaitForSingleObject(semaphore_, waitMs) == WAIT_OBJECT_0) {}
    SemaphoreLock(SemaphoreLock&& other) noexcept
        : semaphore_(other.semaphore_), acquired_(std::exchange(other.acquired_, false)) {}
    SemaphoreLock(const SemaphoreLock&) = delete;
    SemaphoreLock& operator=(const SemaphoreLock&) = delete;
    SemaphoreLock& operator=(SemaphoreLock&&) = delete;
    ~SemaphoreLock() { Release(); }

    bool IsAcquired() const noexcept { return acquired_; }
    explicit operator bool() const noexcept { return acquired_; }

    // Gives the semaphore back now, when it was acquired; the destructor then does nothing.
    void Release() noexcept {
        if (std::exchange(acquired_, false)) ReleaseSemaphore(semaphore_, 1, nullptr);
    }

    // For a lock kept across calls in a member: gives the semaphore back and drops the lock.
    static void Delete(std::unique_ptr<SemaphoreLock>& lock) noexcept { lock.reset(); }

private:
    HANDLE semaphore_;
    bool acquired_;
};

// What a process-wide record of running worker threads offers to the threads it counts: Enter and
// Leave change its count with interlocked operations.
template <class Record>
concept WorkerThreadRecord = requires(Record& record) {
    record.Enter();
    record.Leave();
};

// Counts the calling worker thread in the process-wide record for the whole life of the scope, so
// that shutdown can wait until no worker runs. The record must outlive every worker; a missing
// record raises MSmartPtrError.
template <WorkerThreadRecord Record>
class WorkerThreadScope {
public:
    explicit WorkerThreadScope(Record* record) : record_(record) {
        if (!record_) throw MSmartPtrError{};
        record_->Enter();
    }
    WorkerThreadScope(const WorkerThreadScope&) = delete;
    WorkerThreadScope& operator=(const WorkerThreadScope&) = delete;
    ~WorkerThreadScope() { record_->Leave(); }

private:
    Record* record_;
};
