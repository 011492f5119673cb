// Loaded into a running program by the bench, which then starts HeapInUse there as a thread:
// the bytes of every busy block of every heap of the process, which the thread returns as its
// exit code. Each heap is locked while it is walked, so that the program's own threads cannot
// change it under the walk.
#include <windows.h>

#include <array>

extern "C" __declspec(dllexport) DWORD WINAPI HeapInUse(LPVOID) {
    std::array<HANDLE, 256> heaps{};
    const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    DWORD inUse = 0;
    for (DWORD i = 0; i < count && i < heaps.size(); ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) inUse += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return inUse;
}
