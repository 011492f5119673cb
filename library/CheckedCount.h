#pragma once
// Arithmetic on the library's counts, positions and sizes. They are all unsigned 32-bit values
// (elements, not bytes, unless a name says bytes); a result that would wrap raises
// MUnitException instead, so that no buffer is ever sized or indexed by a wrapped number.

#include "library/Exceptions.h"

#include <concepts>
#include <cstdint>
#include <limits>

inline constexpr std::uint32_t kMaxCount = std::numeric_limits<std::uint32_t>::max();

[[nodiscard]] constexpr std::uint32_t CheckedAdd(std::uint32_t a, std::uint32_t b) {
    if (b > kMaxCount - a) throw MUnitException(MUnitException::AddOverflow);
    return a + b;
}

// Adding one to a position or length is an addition, so it raises 103, not 101.
[[nodiscard]] constexpr std::uint32_t CheckedAddOne(std::uint32_t a) {
    return CheckedAdd(a, 1);
}

[[nodiscard]] constexpr std::uint32_t CheckedSubtract(std::uint32_t a, std::uint32_t b) {
    if (a < b) throw MUnitException(MUnitException::SubtractUnderflow);
    return a - b;
}

// Element count minus the terminator and the like: a subtraction, so it raises 105, not 102.
[[nodiscard]] constexpr std::uint32_t CheckedSubtractOne(std::uint32_t a) {
    return CheckedSubtract(a, 1);
}

// Selects the postfix form of CheckedIncrement and CheckedDecrement: CheckedIncrement(i, Postfix).
inline constexpr struct PostfixTag {
} Postfix;

// Prefix form: yields the new value. When the counter wraps it keeps the wrapped value.
constexpr std::uint32_t CheckedIncrement(std::uint32_t& counter) {
    if (++counter == 0) throw MUnitException(MUnitException::IncrementOverflow);
    return counter;
}

constexpr std::uint32_t CheckedIncrement(std::uint32_t& counter, PostfixTag) {
    const std::uint32_t old = counter;
    CheckedIncrement(counter);
    return old;
}

constexpr std::uint32_t CheckedDecrement(std::uint32_t& counter) {
    if (--counter == kMaxCount) throw MUnitException(MUnitException::DecrementUnderflow);
    return counter;
}

constexpr std::uint32_t CheckedDecrement(std::uint32_t& counter, PostfixTag) {
    const std::uint32_t old = counter;
    CheckedDecrement(counter);
    return old;
}

template <std::uint32_t Factor>
[[nodiscard]] constexpr std::uint32_t CheckedMultiply(std::uint32_t count) {
    static_assert(Factor > 0);
    if (count > kMaxCount / Factor) throw MUnitException(MUnitException::MultiplyOverflow);
    return count * Factor;
}

// Raises 108 unless the value fits a 32-bit parameter.
template <std::unsigned_integral U>
[[nodiscard]] constexpr std::uint32_t CheckDwordFit(U value) {
    if (value > kMaxCount) throw MUnitException(MUnitException::DoesNotFitDword);
    return static_cast<std::uint32_t>(value);
}

// The byte size of count elements of T. It is formed in 64 bits, so it never wraps; whoever
// hands it to a 32-bit parameter checks it with CheckDwordFit.
template <class T>
[[nodiscard]] constexpr std::uint64_t UnitsToBytes(std::uint32_t count) noexcept {
    return std::uint64_t{count} * sizeof(T);
}

// The byte size of a count of 16-bit units, which must fit 32 bits (108 otherwise).
[[nodiscard]] constexpr std::uint32_t CheckWideByteSize(std::uint32_t count) {
    return CheckDwordFit(std::uint64_t{count} * 2);
}

// Bytes to elements of a power-of-two size; raises 106 for a byte count that is not a multiple.
template <std::uint32_t Size>
[[nodiscard]] constexpr std::uint32_t BytesToUnits(std::uint32_t bytes) {
    static_assert(Size == 1 || Size == 2 || Size == 4 || Size == 8 || Size == 16);
    if (bytes & (Size - 1)) throw MUnitException(MUnitException::NotWholeUnits);
    return bytes / Size;
}

// General form: 107 for an element size of 0 (tested first), then 106 as above.
[[nodiscard]] constexpr std::uint32_t BytesToUnits(std::uint32_t bytes, std::uint32_t size) {
    if (size == 0) throw MUnitException(MUnitException::ZeroUnitSize);
    if (bytes % size != 0) throw MUnitException(MUnitException::NotWholeUnits);
    return bytes / size;
}

[[nodiscard]] constexpr std::uint32_t BytesToWideCount(std::uint32_t bytes) {
    return BytesToUnits<2>(bytes);
}

// Re-expresses a count of From as a count of To, an element type of the same size. A count
// whose byte size does not fit 32 bits raises 108 rather than coming back wrapped.
template <class From, class To>
[[nodiscard]] constexpr std::uint32_t ConvertUnits(std::uint32_t count) {
    static_assert(sizeof(From) == sizeof(To));
    return static_cast<std::uint32_t>(CheckDwordFit(UnitsToBytes<From>(count)) / sizeof(To));
}

[[nodiscard]] constexpr std::uint32_t MinUnits(std::uint32_t a, std::uint32_t b) noexcept {
    return b < a ? b : a;
}
