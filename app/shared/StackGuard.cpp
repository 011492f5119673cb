// The stack protector's canary and its failure handler, in place of the compiler runtime's. That
// runtime draws the canary from a cryptographic service provider, which loads and unloads three
// DLLs at every start of a program to read four random bytes; the system's random source gives
// the same bytes at no cost. Every function of ours that the protector guards refers to the
// canary, so a program that links this library takes these definitions rather than the runtime's.
#include <windows.h>

#include <ntsecapi.h>

extern "C" {

void* __stack_chk_guard = nullptr;

// A guarded function found its canary overwritten: the stack can no longer be trusted, not even
// to report it, so the process ends at once, as the runtime's handler ends it.
[[noreturn]] void __stack_chk_fail() {
    __builtin_trap();
}
}

namespace {

// Runs before every other constructor, so before any function that the canary guards. Unguarded
// itself: it changes the value that a guard of its own frame would be checked against. Without
// random bytes it takes the terminator canary (a zero, a line feed and 0xFF), which string
// functions cannot copy past.
[[gnu::constructor(101), gnu::no_stack_protector]] void DrawCanary() {
    void* canary = nullptr;
    if (!RtlGenRandom(&canary, sizeof canary) || !canary) {
        auto* bytes = reinterpret_cast<unsigned char*>(&canary);
        bytes[0] = 0;
        bytes[sizeof canary - 2] = '\n';
        bytes[sizeof canary - 1] = 0xFF;
    }
    __stack_chk_guard = canary;
}

} // namespace
