#include "library/Atom.h"
#include "tests/library/Raises.h"

#include <doctest/doctest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A heap buffer holding the given bytes.
MemoryPH<unsigned char> Bytes(std::vector<unsigned char> values) {
    MemoryPH<unsigned char> buffer(static_cast<std::uint32_t>(values.size()));
    std::copy(values.begin(), values.end(), buffer.begin());
    return buffer;
}

std::vector<unsigned char> Content(const MAtom<unsigned char>& buffer) {
    return {buffer.begin(), buffer.end()};
}

} // namespace

TEST_CASE("the allocator keeps the block only for an unchanged count") {
    MemoryPH<unsigned char> empty;
    CHECK(empty.Data() != nullptr);
    CHECK(empty.Count() == 0);
    unsigned char* const zeroSize = empty.Data();
    empty.Clear();
    CHECK(empty.Data() == zeroSize);

    auto buffer = Bytes({1, 2, 3, 4});
    unsigned char* const block = buffer.Data();
    buffer.Resize(4);
    CHECK(buffer.Data() == block);
    CHECK(Content(buffer) == std::vector<unsigned char>{1, 2, 3, 4});
    buffer.Resize(2);
    CHECK(buffer.Count() == 2);

    SUBCASE("a byte size beyond 32 bits raises 108 and leaves the buffer as it was") {
        MemoryPH<double> doubles(2, 1.5);
        const double* const before = doubles.Data();
        CHECK(CodeOf([&] { doubles.Resize(0x20000000); }) == MUnitException::DoesNotFitDword);
        CHECK(doubles.Data() == before);
        CHECK(doubles.Count() == 2);
        CHECK(doubles[1] == 1.5);
    }
    SUBCASE("a failed allocation leaves no block, which Clear reports and destruction ignores") {
        MemoryPH<unsigned char> huge(8);
        CHECK(FailureOf([&] { huge.Resize(0xFFFFFFF0); }) == AtomFailure{1009, ERROR_NOT_ENOUGH_MEMORY});
        CHECK(huge.Data() == nullptr);
        CHECK(huge.Count() == 0);
        CHECK(CodeOf([&] { huge.Clear(); }) == MAtomException::NoData);
        huge.Resize(3);
        CHECK(huge.Count() == 3);
    }
}

TEST_CASE("heap buffers are built filled, copied, concatenated, assigned and moved") {
    const MemoryPH<wchar_t> filled(3, L'x');
    CHECK(filled.Count() == 3);
    CHECK(filled[2] == L'x');

    MemoryPH<wchar_t> copy(filled);
    CHECK(copy == filled);
    CHECK(copy.Data() != filled.Data());

    const MemoryPH<wchar_t> joined(filled, MemoryPH<wchar_t>(2, L'y'));
    CHECK(std::wstring(joined.begin(), joined.end()) == L"xxxyy");

    copy = joined;
    CHECK(copy == joined);
    copy = copy;
    CHECK(copy == joined);

    MemoryPH<wchar_t> moved(std::move(copy));
    CHECK(moved == joined);
    CHECK(copy.Data() == nullptr);
    copy = moved;
    CHECK(copy == joined);

    copy.Fill(2, L'z');
    CHECK(std::wstring(copy.begin(), copy.end()) == L"zz");
    CHECK(copy.NotEquals(joined));
    CHECK(MemoryPH<wchar_t>() == MemoryPH<wchar_t>());
}

TEST_CASE("copying in checks the destination, then the source, and advances only after the copy") {
    auto target = Bytes({0, 0, 0, 0});
    const auto source = Bytes({7, 8, 9});

    std::uint32_t dest = 1, src = 1;
    target.CopyIn(dest, true, source, src, true, 2);
    CHECK(Content(target) == std::vector<unsigned char>{0, 8, 9, 0});
    CHECK(dest == 3);
    CHECK(src == 3);

    std::uint32_t beyond = 1000, beyondSource = 1000;
    target.CopyIn(beyond, true, source, beyondSource, true, 0);
    CHECK(beyond == 1000);

    dest = 2;
    src = 0;
    target.CopyIn(dest, false, source, src, false, 2);
    CHECK(Content(target) == std::vector<unsigned char>{0, 8, 7, 8});

    struct Case {
        const char* what;
        std::uint32_t dest, src, count, code;
    };
    const Case cases[] = {
        {"one past the destination", 3, 0, 2, MAtomException::DestinationTooSmall},
        {"one past the source", 0, 2, 2, MAtomException::SourceTooSmall},
        {"a position that overflows", 0xFFFFFFFF, 0, 2, MUnitException::AddOverflow},
    };
    for (const auto& c : cases) {
        CAPTURE(c.what);
        std::uint32_t d = c.dest, s = c.src;
        CHECK(CodeOf([&] { target.CopyIn(d, true, source, s, true, c.count); }) == c.code);
        CHECK(d == c.dest);
        CHECK(s == c.src);
    }
    CHECK(Content(target) == std::vector<unsigned char>{0, 8, 7, 8});

    std::uint32_t pos = 1;
    target.CopyIn(pos, true, Bytes({5, 6}));
    CHECK(pos == 3);
    CHECK(CodeOf([&] { target.CopyIn(pos, true, Bytes({5, 6})); }) == MAtomException::DestinationTooSmall);
    target.CopyIn(Bytes({1}));
    target.CopyIn(50, Bytes({}));
    CHECK(Content(target) == std::vector<unsigned char>{1, 5, 6, 8});
}

TEST_CASE("copying a buffer onto itself with overlapping ranges works as through a temporary") {
    auto buffer = Bytes({1, 2, 3, 4, 5});
    buffer.CopyIn(1, buffer, 0, 4);
    CHECK(Content(buffer) == std::vector<unsigned char>{1, 1, 2, 3, 4});
    buffer.CopyIn(0, buffer, 1, 4);
    CHECK(Content(buffer) == std::vector<unsigned char>{1, 2, 3, 4, 4});
}

TEST_CASE("a buffer takes part of its own block as its new content") {
    auto buffer = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
    buffer.AssignFrom(ShellMemory<unsigned char>(buffer, 5, 3));
    CHECK(Content(buffer) == std::vector<unsigned char>{6, 7, 8});
    buffer.AssignFrom(ShellMemory<unsigned char>(buffer));
    CHECK(Content(buffer) == std::vector<unsigned char>{6, 7, 8});

    HandleMemory<unsigned char> global;
    global.AssignFrom(Bytes({1, 2, 3, 4, 5}));
    global.AssignFrom(ShellMemory<unsigned char>(global, 3, 2));
    CHECK(Content(global) == std::vector<unsigned char>{4, 5});
    CHECK(StreamSize(global.Stream()) == 2);
}

TEST_CASE("element access and SetLength stay inside the count") {
    auto buffer = Bytes({1, 2, 3});
    CHECK(*buffer.At(2) == 3);
    CHECK(CodeOf([&] { (void)buffer.At(3); }) == MAtomException::OutOfRange);
    const unsigned char* const block = buffer.Data();
    buffer.SetLength(3);
    CHECK(CodeOf([&] { buffer.SetLength(4); }) == MAtomException::OutOfRange);
    buffer.SetLength(1);
    CHECK(buffer.Count() == 1);
    CHECK(buffer.Data() == block);
    CHECK(CodeOf([] { (void)MemoryPH<unsigned char>().At(0); }) == MAtomException::OutOfRange);
}

TEST_CASE("views see somebody else's memory and never own it") {
    std::array<unsigned char, 4> memory{1, 2, 3, 4};
    ShellMemory<unsigned char> view(memory.data(), 4);
    CHECK(!view.OwnsMemory());
    CHECK(view.GetStorageKind() == StorageKind::View);
    CHECK(FailureOf([] { ShellMemory<unsigned char>(nullptr, 1); }) ==
          AtomFailure{MAtomException::NoData, 0});

    auto owner = Bytes({5, 6, 7});
    CHECK(Content(ShellMemory<unsigned char>(owner, 1, 2)) == std::vector<unsigned char>{6, 7});
    CHECK(ShellMemory<unsigned char>(owner, 3, 0).Count() == 0);
    CHECK(CodeOf([&] { ShellMemory<unsigned char>(owner, 2, 2); }) == MAtomException::SourceTooSmall);

    CHECK(CodeOf([&] { view.AssignFrom(owner); }) == MAtomException::NotSupportedByView);
    CHECK(CodeOf([&] { view.Resize(2); }) == MAtomException::NotSupportedByView);
    view.PointAt(owner);
    CHECK(view.Data() == owner.Data());
    CHECK(view.Count() == 3);
    view.Clear();
    CHECK(view.Data() == nullptr);
    view.Resize(0);
    CHECK(view.Count() == 0);
}

TEST_CASE("a view without memory takes no count, so that nothing reads through its null pointer") {
    ShellMemory<unsigned char> detached;
    REQUIRE(CodeOf([&] { detached.Resize(9); }) == MAtomException::NoData);
    REQUIRE(detached.Count() == 0);
    std::array<unsigned char, 2> memory{1, 2};
    ShellMemory<unsigned char> view(memory.data(), 2);
    REQUIRE(CodeOf([&] { view.SetData(nullptr); }) == MAtomException::NoData);
    REQUIRE(view.Data() == memory.data());

    // Every reader sees an empty buffer.
    auto nine = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9});
    CHECK_FALSE(detached.Equals(nine));
    CHECK(detached.Equals(ShellMemory<unsigned char>()));
    CHECK(CodeOf([&] { detached.CopyIn(nine); }) == MAtomException::DestinationTooSmall);
    nine.CopyIn(detached);
    CHECK(CodeOf([&] { nine.CopyIn(0, detached, 0, 1); }) == MAtomException::SourceTooSmall);
    CHECK(detached.Fingerprint() == 0.0);
    CHECK(MemoryPH<unsigned char>(detached).Count() == 0);
    HandleMemory<unsigned char> global;
    global.AssignFrom(detached);
    CHECK(global.IsEmpty());
}

TEST_CASE("a view slides over memory and is unchanged when a slide fails") {
    std::array<unsigned char, 6> memory{0, 1, 2, 3, 4, 5};
    ShellMemory<unsigned char> view(memory.data() + 1, 3);

    view.Slide(1, true, true);
    CHECK(Content(view) == std::vector<unsigned char>{2, 3, 4});
    view.Slide(2, false, false);
    CHECK(Content(view) == std::vector<unsigned char>{0, 1, 2, 3, 4});
    view.Slide(2, true, false);
    CHECK(Content(view) == std::vector<unsigned char>{2, 3, 4});

    CHECK(CodeOf([&] { view.Slide(4, true, false); }) == MAtomException::OutOfRange);
    CHECK(Content(view) == std::vector<unsigned char>{2, 3, 4});
    view.Slide(3, true, false);
    CHECK(view.Count() == 0);

    auto owner = Bytes({1});
    CHECK(CodeOf([&] { owner.Slide(1, true, false); }) == MAtomException::WrongStorageKind);
    ShellMemory<unsigned char> detached;
    CHECK(CodeOf([&] { detached.Slide(1, true, false); }) == MAtomException::NoData);
}

TEST_CASE("Swap exchanges the blocks of buffers of one storage kind only") {
    auto a = Bytes({1, 2});
    auto b = Bytes({3});
    const unsigned char* const blockOfA = a.Data();
    Swap(a, b);
    CHECK(b.Data() == blockOfA);
    CHECK(Content(a) == std::vector<unsigned char>{3});
    CHECK(Content(b) == std::vector<unsigned char>{1, 2});

    ShellMemory<unsigned char> view(a);
    CHECK(CodeOf([&] { Swap<unsigned char>(a, view); }) == MAtomException::WrongStorageKind);
    HandleMemory<unsigned char> global;
    CHECK(CodeOf([&] { Swap<unsigned char>(a, global); }) == MAtomException::WrongStorageKind);
}

TEST_CASE("byte and typed views re-read a buffer's memory in other units") {
    MemoryPH<wchar_t> words(2);
    words[0] = 0x1A2B;
    words[1] = 0x3C4D;
    auto bytes = ByteView(words);
    CHECK(Content(bytes) == std::vector<unsigned char>{0x2B, 0x1A, 0x4D, 0x3C});
    CHECK(Content(ByteView(words, 1, 2)) == std::vector<unsigned char>{0x4D, 0x3C});
    CHECK(CodeOf([&] { ByteView(words, 1, 3); }) == MUnitException::NotWholeUnits);
    CHECK(CodeOf([&] { ByteView(words, 1, 4); }) == MAtomException::SourceTooSmall);

    auto wide = TypedView<unsigned short>(bytes);
    CHECK(wide.Count() == 2);
    CHECK(wide[1] == 0x3C4D);
    CHECK(TypedView<unsigned short>(bytes, 2, 1)[0] == 0x3C4D);
    CHECK(CodeOf([&] { TypedView<unsigned short>(bytes, 3, 1); }) == MAtomException::SourceTooSmall);
    auto odd = Bytes({1, 2, 3});
    CHECK(CodeOf([&] { TypedView<unsigned short>(odd); }) == MUnitException::NotWholeUnits);
    ShellMemory<unsigned char> detached;
    CHECK(CodeOf([&] { TypedView<unsigned short>(detached); }) == MAtomException::NoData);
}

TEST_CASE("FromWords writes the bytes of 16-bit words as hexadecimal, low byte first") {
    MemoryPH<wchar_t> words(2);
    words[0] = 0x1A2B;
    words[1] = 0x00F0;
    const auto text = MemoryPH<char>::FromWords(words);
    CHECK(std::string(text.begin(), text.end()) == "2B1AF000");

    auto bytes = Bytes({1, 2, 3});
    bytes.Reverse();
    CHECK(Content(bytes) == std::vector<unsigned char>{3, 2, 1});
}

TEST_CASE("a global-memory buffer hands its bytes out as a stream") {
    HandleMemory<unsigned char> image;
    CHECK(image.IsEmpty());
    CHECK(image.Stream() == nullptr);
    CHECK(image.GetStorageKind() == StorageKind::GlobalMemory);

    image.AssignFrom(Bytes({10, 20, 30}));
    REQUIRE(image.Stream() != nullptr);
    CHECK(!image.IsEmpty());
    CHECK(StreamSize(image.Stream()) == 3);
    std::array<unsigned char, 4> read{};
    ULONG got = 0;
    REQUIRE(SUCCEEDED(image.Stream()->Read(read.data(), 4, &got)));
    CHECK(got == 3);
    CHECK(read == std::array<unsigned char, 4>{10, 20, 30, 0});

    HandleMemory<unsigned char> copy(image);
    CHECK(Content(copy) == std::vector<unsigned char>{10, 20, 30});
    CHECK(copy.Handle() != image.Handle());
    copy = copy;
    CHECK(Content(copy) == std::vector<unsigned char>{10, 20, 30});
    CHECK(StreamSize(copy.Stream()) == 3);

    HandleMemory<unsigned char> other;
    other.Resize(1);
    IStream* const streamOfOther = other.Stream();
    Swap<unsigned char>(copy, other);
    CHECK(copy.Stream() == streamOfOther);
    CHECK(copy.Count() == 1);
    CHECK(Content(other) == std::vector<unsigned char>{10, 20, 30});

    other.Clear();
    CHECK(other.IsEmpty());
    CHECK(other.Handle() == nullptr);
    other.Resize(0);
    CHECK(other.Stream() == nullptr);
}
