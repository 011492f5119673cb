#pragma once
// What a call raises, for checks on the library's exception codes:
//   CHECK(CodeOf([&] { buffer.At(3); }) == MAtomException::OutOfRange);
#include "library/Exceptions.h"

#include <cstdint>
#include <ostream>
#include <utility>

// The code of the MUnitException (or derived) that the call raises; 0 when it raises none.
template <class Call>
std::uint32_t CodeOf(Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (const MUnitException& e) {
        return e.code;
    }
    return 0;
}

struct AtomFailure {
    std::uint32_t code = 0;
    std::uint32_t error = 0;
    bool operator==(const AtomFailure&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const AtomFailure& failure) {
        return out << '{' << failure.code << ", " << failure.error << '}';
    }
};

// The code and system error of the MAtomException that the call raises; {0, 0} when none.
template <class Call>
AtomFailure FailureOf(Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (const MAtomException& e) {
        return {e.code, e.error};
    }
    return {};
}
