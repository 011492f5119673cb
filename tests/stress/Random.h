#pragma once
// The one source of chance of a stress run: everything it does follows from the seed, so that the
// seed a failed run printed replays it (as far as the timing of two processes allows).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}

    // 0 to count - 1.
    std::uint32_t Below(std::uint32_t count) {
        return count ? std::uniform_int_distribution<std::uint32_t>(0, count - 1)(engine_) : 0;
    }
    // low to high, both included.
    long long Between(long long low, long long high) {
        return std::uniform_int_distribution<long long>(low, high)(engine_);
    }
    bool Chance(std::uint32_t perCent) { return Below(100) < perCent; }
    std::uint32_t Bits() { return static_cast<std::uint32_t>(engine_()); }

    template <class T>
    const T& Pick(const std::vector<T>& from) {
        return from[Below(static_cast<std::uint32_t>(from.size()))];
    }
    template <class T, std::size_t N>
    const T& Pick(const T (&from)[N]) {
        return from[Below(N)];
    }

private:
    std::mt19937 engine_;
};
