#pragma once
// What the stress tests share: the seed and length of the run, which the environment may give,
// and the log lines that let a failed run be replayed.
#include <windows.h>

#include <cstdint>
#include <string>

// VX_STRESS_SEED, or one from the clock; printed once per run.
std::uint32_t StressSeed();
// VX_STRESS_SECONDS, 35 by default.
DWORD StressSeconds();

std::string Narrow(const std::wstring& text);
// A line of the run's log, on the standard output.
void Say(const std::wstring& text);
