#include <doctest/doctest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <new>
#include <utility>

#include "library/StructArray.h"

namespace {

using Bytes = MMemoryPH<unsigned char, HEAP_ZERO_MEMORY>;
using Words = MMemoryPH<DWORD, HEAP_GENERATE_EXCEPTIONS>;

template <class Array>
void Fill(Array& array, std::initializer_list<unsigned char> bytes) {
    array.CopyFrom(bytes.begin(), typename Array::MemUnits(static_cast<std::uint32_t>(bytes.size())));
}

bool Holds(const Bytes& array, std::initializer_list<unsigned char> bytes) {
    return array.ByteSize() == bytes.size() && std::memcmp(array.Data(), bytes.begin(), bytes.size()) == 0;
}

// Counts its instances, so that the holder's deletions can be seen.
struct Tracked {
    explicit Tracked(int& alive_) : alive(alive_) { ++alive; }
    virtual ~Tracked() { --alive; }
    int& alive;
};

} // namespace

TEST_CASE("a structure array counts bytes and derives its element count") {
    Words words(Words::MemUnits(3));
    CHECK(words.ByteSize() == 12);
    CHECK(words.GetUnits() == Words::MemUnits(3));
    words.Reallocate(7);
    CHECK(words.GetUnits().count == 1);
}

TEST_CASE("resizing discards the content, and a zero-filling array comes back zeroed") {
    Bytes bytes;
    Fill(bytes, {1, 2, 3});
    bytes.Resize(Bytes::MemUnits(3));
    CHECK(Holds(bytes, {0, 0, 0}));
}

TEST_CASE("cleared and reset arrays are empty, with a block, and equal each other") {
    Bytes a, b;
    Fill(a, {1, 2});
    Fill(b, {3});
    a.Clear();
    b.Reset();
    for (const Bytes* array : {&a, &b}) {
        CHECK(array->ByteSize() == 0);
        CHECK(array->Data() != nullptr);
        CHECK(array->IsEmpty());
    }
    CHECK(a.Equals(b));
}

TEST_CASE("assigning keeps the block for an equal size and replaces it for another") {
    Bytes target, same, other;
    Fill(target, {1, 2, 3});
    Fill(same, {4, 5, 6});
    Fill(other, {7, 8});
    const unsigned char* block = target.Data();
    target.Assign(same);
    CHECK(target.Data() == block);
    CHECK(Holds(target, {4, 5, 6}));
    target.Assign(other);
    CHECK(Holds(target, {7, 8}));
    target.Assign(target);
    CHECK(Holds(target, {7, 8}));
}

TEST_CASE("arrays of different byte size are unequal even when one starts the other") {
    Bytes whole, start;
    Fill(whole, {1, 2, 3});
    Fill(start, {1, 2});
    CHECK(whole.NotEquals(start));
    start.AppendRepeated(Bytes(Bytes::MemUnits(1)), 1);
    CHECK(Holds(start, {1, 2, 0}));
    CHECK(whole != start);
}

TEST_CASE("appending repeated copies") {
    Bytes piece, array;
    Fill(piece, {9, 8});
    SUBCASE("three copies onto an empty array") {
        array.AppendRepeated(piece, 3);
        CHECK(Holds(array, {9, 8, 9, 8, 9, 8}));
    }
    SUBCASE("no copy keeps the content") {
        Fill(array, {1});
        array.AppendRepeated(piece, 0);
        CHECK(Holds(array, {1}));
    }
    SUBCASE("an array appended to itself doubles") {
        piece.AppendRepeated(piece, 2);
        CHECK(Holds(piece, {9, 8, 9, 8, 9, 8}));
    }
}

TEST_CASE("shrinking and setting the count leave the block alone") {
    Bytes bytes;
    Fill(bytes, {5, 6, 7});
    bytes.ShrinkUnits(Bytes::MemUnits(3));
    CHECK(bytes.IsEmpty());
    bytes.SetUnits(Bytes::MemUnits(3));
    CHECK(Holds(bytes, {5, 6, 7}));
}

TEST_CASE("a clone is an independent copy on the process heap") {
    MMemoryPH<unsigned char, HEAP_GENERATE_EXCEPTIONS | HEAP_ZERO_MEMORY> original;
    const unsigned char five[] = {1, 2, 3, 4, 5};
    original.CopyFrom(five, decltype(original)::MemUnits(5));
    const auto clone = original.Clone();
    REQUIRE(clone);
    CHECK(clone->Equals(original));
    CHECK(clone->Data() != original.Data());
    original[0] = 42;
    CHECK((*clone)[0] == 1);
}

TEST_CASE("copying from the array's own block keeps the copied records") {
    Bytes bytes;
    Fill(bytes, {1, 2, 3, 4});
    bytes.CopyFrom(bytes.Data() + 1, Bytes::MemUnits(2));
    CHECK(Holds(bytes, {2, 3}));
}

TEST_CASE("a byte size beyond 32 bits raises 108 and leaves the array as it was") {
    Words words(Words::MemUnits(2));
    words[0] = 11;
    words[1] = 22;
    const auto tooMany = Words::MemUnits(0x40000000); // 4 GiB of DWORDs
    CHECK_THROWS_AS(words.Resize(tooMany), MUnitException);
    CHECK_THROWS_AS(words.SetUnits(tooMany), MUnitException);
    CHECK_THROWS_AS(words.CopyFrom(words.Data(), tooMany), MUnitException);
    CHECK_THROWS_AS(words.AppendRepeated(words, 0x20000000), MUnitException);
    try {
        words.Resize(tooMany);
    } catch (const MUnitException& e) {
        CHECK(e.code == 108);
    }
    REQUIRE(words.ByteSize() == 8);
    CHECK(words[0] == 11);
    CHECK(words[1] == 22);
}

TEST_CASE("a failed allocation raises or leaves no block, as the heap flags say") {
    constexpr std::uint32_t kHuge = 0xFFFFFF00; // no 32-bit heap has this much in one block
    Bytes quiet;
    Fill(quiet, {1});
    CHECK(quiet.Reallocate(kHuge) == nullptr);
    CHECK(quiet.ByteSize() == 0);
    CHECK(quiet.IsEmpty());
    quiet.Clear();
    CHECK(quiet.Data() != nullptr);

    Words loud;
    CHECK_THROWS_AS(loud.Reallocate(kHuge), std::bad_alloc);
    CHECK(loud.ByteSize() == 0);
}

TEST_CASE("records are reached by position and by range-for") {
    using Steps = MMemoryPH<UDACCEL, HEAP_GENERATE_EXCEPTIONS>;
    Steps steps(Steps::MemUnits(3));
    UINT seconds = 0;
    for (UDACCEL& step : steps) step = {seconds++, 5};
    CHECK(steps[2].nSec == 2);
    UINT increments = 0;
    for (const UDACCEL& step : std::as_const(steps)) increments += step.nInc;
    CHECK(increments == 15);
}

TEST_CASE("an object holder owns at most one object") {
    int alive = 0;
    SUBCASE("built empty") {
        MPointerMemory<Tracked> holder{nullptr};
        CHECK(holder.IsEmpty());
        holder.Clear();
        CHECK(holder.ByteSize() == 0);
    }
    SUBCASE("reset keeps the object, clear deletes it") {
        MPointerMemory<Tracked> holder(std::make_unique<Tracked>(alive));
        CHECK_FALSE(holder.IsEmpty());
        CHECK(holder.ByteSize() == sizeof(void*));
        holder.Reset();
        CHECK(alive == 1);
        CHECK(holder.Clone() == nullptr);
        holder.Clear();
        CHECK(alive == 0);
        CHECK(holder.IsEmpty());
    }
    SUBCASE("a new object replaces the old one, and destruction deletes the last") {
        {
            MPointerMemory<Tracked> holder(std::make_unique<Tracked>(alive));
            holder = std::make_unique<Tracked>(alive);
            CHECK(alive == 1);
        }
        CHECK(alive == 0);
    }
    SUBCASE("an object handed out survives the holder") {
        std::unique_ptr<Tracked> kept;
        {
            MPointerMemory<Tracked> holder(std::make_unique<Tracked>(alive));
            kept = holder.Release();
            CHECK(holder.IsEmpty());
        }
        CHECK(alive == 1);
    }
}
