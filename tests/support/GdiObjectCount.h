#pragma once
// The number of GDI objects this process holds. The system's own count is not to be had here, but
// every GDI handle of the process is a value below 0x10000 that GetObjectType recognises.
#include <windows.h>

inline int CountGdiObjects() {
    int count = 0;
    for (ULONG_PTR value = 1; value < 0x10000; ++value)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(value)) != 0) ++count;
    return count;
}
