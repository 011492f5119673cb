#include "tests/stress/StressRun.h"

#include <cstdio>
#include <cwchar>

namespace {

constexpr DWORD kDefaultSeconds = 35;

std::uint32_t EnvironmentNumber(const wchar_t* name, std::uint32_t otherwise) {
    wchar_t text[32] = {};
    const DWORD length = GetEnvironmentVariableW(name, text, 32);
    if (length == 0 || length >= 32) return otherwise;
    return static_cast<std::uint32_t>(std::wcstoul(text, nullptr, 0));
}

} // namespace

std::uint32_t StressSeed() {
    static const std::uint32_t seed = [] {
        const std::uint32_t chosen =
            EnvironmentNumber(L"VX_STRESS_SEED", GetTickCount() ^ GetCurrentProcessId());
        Say(L"stress run: VX_STRESS_SEED=" + std::to_wstring(chosen) + L" VX_STRESS_SECONDS=" +
            std::to_wstring(StressSeconds()));
        return chosen;
    }();
    return seed;
}

DWORD StressSeconds() {
    return EnvironmentNumber(L"VX_STRESS_SECONDS", kDefaultSeconds);
}

std::string Narrow(const std::wstring& text) {
    std::string narrow(text.size() * 3 + 1, '\0');
    narrow.resize(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, narrow.data(),
                                                     static_cast<int>(narrow.size()), nullptr, nullptr)) -
        1);
    return narrow;
}

void Say(const std::wstring& text) {
    std::printf("%s\n", Narrow(text).c_str());
    std::fflush(stdout);
}
