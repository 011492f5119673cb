#include "library/Exceptions.h"
#include "library/CheckedCount.h"

#include "tests/library/Raises.h"

#include <doctest/doctest.h>

#include <cstdint>
#include <functional>

namespace {

constexpr std::uint32_t kMax = 0xFFFFFFFF;

} // namespace

TEST_CASE("checked arithmetic yields the result up to the limit and raises beyond it") {
    CHECK(CheckedAdd(kMax, 0) == kMax);
    CHECK(CheckedSubtract(3, 3) == 0);
    CHECK(CheckedMultiply<9>(0x1C71C71C) == 0xFFFFFFFC);
    CHECK(CheckedMultiply<2>(0) == 0);
    CHECK(MinUnits(4, 4) == 4);
    CHECK(MinUnits(7, 2) == 2);
    CHECK(BytesToWideCount(0) == 0);
    CHECK(BytesToUnits<16>(48) == 3);
    CHECK(BytesToUnits(12, 3) == 4);
    CHECK(CheckWideByteSize(0x7FFFFFFF) == 0xFFFFFFFE);
    CHECK(ConvertUnits<wchar_t, unsigned short>(0x7FFFFFFF) == 0x7FFFFFFF);

    struct Case {
        const char* what;
        std::function<void()> call;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"add max and 1", [] { (void)CheckedAdd(kMax, 1); }, 103},
        {"add 1 and max", [] { (void)CheckedAdd(1, kMax); }, 103},
        {"add one to max", [] { (void)CheckedAddOne(kMax); }, 103},
        {"subtract below zero", [] { (void)CheckedSubtract(3, 4); }, 105},
        {"subtract one from zero", [] { (void)CheckedSubtractOne(0); }, 105},
        {"multiply just beyond", [] { (void)CheckedMultiply<9>(0x1C71C71D); }, 104},
        {"multiply far beyond", [] { (void)CheckedMultiply<9>(0x20000000); }, 104},
        {"odd bytes as wide units", [] { (void)BytesToWideCount(5); }, 106},
        {"bytes not a multiple of 8", [] { (void)BytesToUnits<8>(12); }, 106},
        {"general size 0, even for 0 bytes", [] { (void)BytesToUnits(0, 0); }, 107},
        {"general size not dividing", [] { (void)BytesToUnits(7, 3); }, 106},
        {"wide byte size beyond 32 bits", [] { (void)CheckWideByteSize(0x80000000); }, 108},
        {"64-bit value beyond 32 bits", [] { (void)CheckDwordFit(std::uint64_t{1} << 32); }, 108},
        {"count whose bytes do not fit", [] { (void)ConvertUnits<double, std::int64_t>(0x20000000); }, 108},
    };
    for (const auto& c : cases) {
        CAPTURE(c.what);
        CHECK(CodeOf(c.call) == c.code);
    }
}

TEST_CASE("increments and decrements come in two forms and keep the wrapped value on failure") {
    std::uint32_t counter = 5;
    CHECK(CheckedIncrement(counter, Postfix) == 5);
    CHECK(counter == 6);
    CHECK(CheckedIncrement(counter) == 7);
    CHECK(CheckedDecrement(counter, Postfix) == 7);
    CHECK(CheckedDecrement(counter) == 5);

    counter = kMax;
    CHECK(CodeOf([&] { CheckedIncrement(counter); }) == 101);
    CHECK(counter == 0);
    CHECK(CodeOf([&] { CheckedDecrement(counter, Postfix); }) == 102);
    CHECK(counter == kMax);
}

TEST_CASE("a handler for a base class receives the derived exceptions with their code and error") {
    try {
        throw MStringException(MStringException::UnsupportedRadix, MStringException::NoSystemError);
    } catch (const MUnitException& e) {
        CHECK(e.code == 10007);
    }
    try {
        throw MStringException(MStringException::ResourceNotFound, 1813);
    } catch (const MAtomException& e) {
        CHECK(e.code == 10002);
        CHECK(e.error == 1813);
    }
    CHECK(CodeOf([] { throw MAtomException(MAtomException::NoData, 0); }) == 1001);
}
