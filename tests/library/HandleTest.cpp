#include <doctest/doctest.h>
#include <windows.h>

#include <memory>

#include "library/Handle.h"
#include "library/Lock.h"

namespace {

HANDLE NewEvent() {
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

bool IsOpen(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

// The count a semaphore has now, learnt by taking and giving back.
LONG CountOf(HANDLE semaphore) {
    LONG count = 0;
    while (WaitForSingleObject(semaphore, 0) == WAIT_OBJECT_0) ++count;
    if (count) ReleaseSemaphore(semaphore, count, nullptr);
    return count;
}

DWORD WINAPI TryEnter(void* section) {
    auto* cs = static_cast<MLockCS*>(section);
    if (!TryEnterCriticalSection(cs->Native())) return 0;
    cs->Leave();
    return 1;
}

bool OtherThreadCanEnter(MLockCS& section) {
    MHandle thread(CreateThread(nullptr, 0, TryEnter, &section, 0, nullptr));
    WaitForSingleObject(thread.Get(), INFINITE);
    DWORD entered = 0;
    GetExitCodeThread(thread.Get(), &entered);
    return entered == 1;
}

// A holder of plain numbers that counts what it releases.
struct CountingTraits {
    using Handle = UINT_PTR;
    static inline int releases = 0;
    static void Release(Handle) noexcept { ++releases; }
};
using CountingHolder = HandleHolder<CountingTraits>;

struct Workers {
    void Enter() { InterlockedIncrement(&running); }
    void Leave() { InterlockedDecrement(&running); }
    volatile LONG running = 0;
};

} // namespace

TEST_CASE("a kernel handle is closed by its owner once, and only forgotten by a reference") {
    const HANDLE event = NewEvent();
    SUBCASE("the owner closes it when it ends") {
        { const MHandle owner(event); }
        CHECK_FALSE(IsOpen(event));
    }
    SUBCASE("an early close leaves nothing for the destructor") {
        MHandle owner(event);
        owner.Close();
        CHECK_FALSE(IsOpen(event));
        CHECK(owner.Get() == INVALID_HANDLE_VALUE);
        owner.Close();
        CHECK(owner.Get() == INVALID_HANDLE_VALUE);
    }
    SUBCASE("a reference lets it be") {
        { MRefHandle reference(event); }
        MRefHandle reference(event);
        reference.Close();
        CHECK(reference.Get() == INVALID_HANDLE_VALUE);
        CHECK(IsOpen(event));
        CloseHandle(event);
    }
    SUBCASE("a holder reached as a reference still closes what it owns") {
        MHandle owner(event);
        MRefHandle& holder = owner;
        holder.Reset(NewEvent());
        CHECK_FALSE(IsOpen(event));
        CHECK(IsOpen(owner.Get()));
    }
    SUBCASE("moving hands the ownership on") {
        MHandle first(event);
        MHandle second(std::move(first));
        CHECK(first.Get() == INVALID_HANDLE_VALUE);
        CHECK(IsOpen(event));
        MHandle third;
        third = std::move(second);
        second.Close();
        CHECK(IsOpen(event));
        third.Close();
        CHECK_FALSE(IsOpen(event));
    }
}

TEST_CASE("neither 0 nor INVALID_HANDLE_VALUE is a handle, and closing 0 leaves 0") {
    MHandle none(nullptr);
    CHECK_FALSE(none.IsValid());
    none.Close();
    CHECK(none.Get() == nullptr);
    CHECK_FALSE(MHandle().IsValid());
    CHECK(MHandle(NewEvent()).IsValid());
}

TEST_CASE("registry keys and modules are released by their holders") {
    SUBCASE("a key") {
        RegistryKeyHolder key;
        REQUIRE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.Receive()) == ERROR_SUCCESS);
        const HKEY raw = key.Get();
        CHECK(RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr) == ERROR_SUCCESS);
        key.Close();
        CHECK_FALSE(key);
        CHECK(RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr) != ERROR_SUCCESS);
    }
    SUBCASE("a module") {
        REQUIRE(GetModuleHandleW(L"msimg32.dll") == nullptr);
        {
            const ModuleHolder module(LoadLibraryW(L"msimg32.dll"));
            CHECK(module);
            CHECK(GetModuleHandleW(L"msimg32.dll") == module.Get());
        }
        CHECK(GetModuleHandleW(L"msimg32.dll") == nullptr);
    }
    SUBCASE("an empty holder releases nothing, a full one once") {
        CountingTraits::releases = 0;
        {
            CountingHolder empty;
            empty.Close();
            CountingHolder moved(std::move(empty));
            moved = CountingHolder();
        }
        CHECK(CountingTraits::releases == 0);
        {
            CountingHolder held(7);
            held.Close();
            CHECK(held.Get() == 0);
        }
        CHECK(CountingTraits::releases == 1);
    }
}

TEST_CASE("a semaphore lock takes the semaphore only when it is free and gives it back once") {
    const MHandle semaphore(CreateSemaphoreW(nullptr, 1, 1, nullptr));
    {
        const SemaphoreLock first(semaphore);
        CHECK(first);
        const SemaphoreLock second(semaphore);
        CHECK_FALSE(second);
        CHECK(CountOf(semaphore.Get()) == 0);
    }
    CHECK(CountOf(semaphore.Get()) == 1);

    auto held = std::make_unique<SemaphoreLock>(semaphore, INFINITE);
    CHECK(held->IsAcquired());
    SemaphoreLock::Delete(held);
    CHECK(held == nullptr);
    CHECK(CountOf(semaphore.Get()) == 1);
    SemaphoreLock::Delete(held);
}

TEST_CASE("a critical section is held for exactly the life of its lock") {
    MLockCS section;
    CHECK(OtherThreadCanEnter(section));
    {
        const MLock lock(section);
        CHECK_FALSE(OtherThreadCanEnter(section));
        const MLock again(section); // re-entrant on the same thread
    }
    CHECK(OtherThreadCanEnter(section));
}

TEST_CASE("a worker thread is counted while its scope lives, and needs the record") {
    Workers workers;
    {
        const WorkerThreadScope scope(&workers);
        CHECK(workers.running == 1);
    }
    CHECK(workers.running == 0);
    CHECK_THROWS_AS(WorkerThreadScope<Workers>(nullptr), MSmartPtrError);
}
