#include "library/WipingMemory.h"
#include "tests/library/Raises.h"

#include <doctest/doctest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using WipingBuffer = SecureMemory<MemoryPH<unsigned char>, unsigned char>;
using WipingView = SecureMemory<ShellMemory<wchar_t>, wchar_t>;

// A wiping buffer that records each block as it is about to be freed, after the wipe.
class ObservedBuffer : public WipingBuffer {
public:
    explicit ObservedBuffer(const Bytes& content) : WipingBuffer(static_cast<std::uint32_t>(content.size())) {
        std::copy(content.begin(), content.end(), begin());
    }
    ~ObservedBuffer() override = default;

    std::vector<Bytes> freed;

protected:
    void BeforeFree() noexcept override {
        WipingBuffer::BeforeFree();
        freed.emplace_back(begin(), end());
    }
};

// A wiping string that records each block it hands over when it takes a new one.
class ObservedString : public MSecureString<wchar_t> {
public:
    using MSecureString::MSecureString;
    using MSecureString::operator=;
    ~ObservedString() override = default;

    std::vector<std::wstring> givenAway;

protected:
    void GiveBlockTo(MStringEx<wchar_t>& other) noexcept override {
        MSecureString::GiveBlockTo(other);
        givenAway.emplace_back(other.begin(), other.end());
    }
};

Bytes Content(const MAtom<unsigned char>& buffer) {
    return {buffer.begin(), buffer.end()};
}

} // namespace

TEST_CASE("a wiping buffer zeroes a shortened tail in place and every block before it is freed") {
    ObservedBuffer buffer({1, 2, 3, 4});
    const unsigned char* const block = buffer.Data();
    buffer.SetLength(1);
    CHECK(buffer.Data() == block);
    CHECK(std::vector<unsigned char>(block, block + 4) == Bytes{1, 0, 0, 0});
    buffer.SetLength(0);
    CHECK(std::vector<unsigned char>(block, block + 4) == Bytes{0, 0, 0, 0});
    CHECK(CodeOf([&] { buffer.SetLength(1); }) == MAtomException::OutOfRange);

    ObservedBuffer secret({5, 6, 7});
    secret.Clear();
    secret.Fill(2, 9);
    secret.Resize(5);
    secret.AssignFrom(MemoryPH<unsigned char>(1, 8));
    REQUIRE(secret.freed.size() == 4);
    CHECK(secret.freed[0] == Bytes{0, 0, 0});
    CHECK(secret.freed[1].empty());
    CHECK(secret.freed[2] == Bytes{0, 0});
    CHECK(secret.freed[3] == Bytes(5, 0));
    CHECK(Content(secret) == Bytes{8});

    ObservedBuffer empty({});
    const unsigned char* const zeroSize = empty.Data();
    empty.Clear();
    CHECK(empty.Data() == zeroSize);
    CHECK(empty.freed.empty());
}

TEST_CASE("a wiping buffer assigns, appends and keeps its content when assigned to itself") {
    WipingBuffer buffer(3, 7);
    buffer.Assign(buffer);
    CHECK(Content(buffer) == Bytes{7, 7, 7});
    buffer = buffer;
    CHECK(Content(buffer) == Bytes{7, 7, 7});

    ObservedBuffer part({1, 2, 3, 4});
    part.Assign(ShellMemory<unsigned char>(part, 2, 2));
    CHECK(Content(part) == Bytes{3, 4});
    REQUIRE(part.freed.size() == 1);
    CHECK(part.freed[0] == Bytes(4, 0));
    part.Assign(ShellMemory<unsigned char>(part));
    CHECK(Content(part) == Bytes{3, 4});

    WipingBuffer other(2, 1);
    buffer.Assign(other);
    CHECK(Content(buffer) == Bytes{1, 1});

    const unsigned char* const before = buffer.Data();
    buffer.Append(MemoryPH<unsigned char>());
    CHECK(buffer.Data() != before);
    CHECK(Content(buffer) == Bytes{1, 1});
    buffer.Append(MemoryPH<unsigned char>(1, 2));
    buffer.Append(buffer);
    CHECK(Content(buffer) == Bytes{1, 1, 2, 1, 1, 2});

    WipingBuffer moved(std::move(buffer));
    CHECK(Content(moved) == Bytes{1, 1, 2, 1, 1, 2});
    CHECK(buffer.Data() == nullptr);
}

TEST_CASE("a wiping view zeroes what it views when it ends, is cleared, shortened or re-pointed") {
    std::array<wchar_t, 4> caller{L'a', L'b', L'c', L'd'};
    { WipingView view(caller.data(), 4); }
    CHECK(caller == std::array<wchar_t, 4>{});

    caller = {L'a', L'b', L'c', L'd'};
    MemoryPH<wchar_t> other(2, L'x');
    WipingView view(caller.data(), 4);
    view.SetLength(3);
    CHECK(caller == std::array<wchar_t, 4>{L'a', L'b', L'c', 0});
    view.Repoint(other);
    CHECK(caller == std::array<wchar_t, 4>{});
    CHECK(view.Data() == other.Data());
    view.PointAt(other);
    CHECK(other[1] == L'x');
    view.Clear();
    CHECK(std::wstring(other.begin(), other.end()) == std::wstring(2, L'\0'));
    CHECK(view.Data() == nullptr);

    SUBCASE("a view cannot grow, so appending anything raises 1007 and two empty sides detach it") {
        std::array<wchar_t, 2> more{L'y', L'z'};
        WipingView target(more.data(), 2);
        CHECK(CodeOf([&] { target.Append(other); }) == MAtomException::DestinationTooSmall);
        CHECK(target.Count() == 2);
        std::array<wchar_t, 1> none{};
        WipingView empty(none.data(), 0);
        empty.Append(ShellMemory<wchar_t>(none.data(), 0));
        CHECK(empty.Data() == nullptr);
    }
}

TEST_CASE("a wiping string zeroes the blocks it lets go of and keeps what it receives") {
    ObservedString secret(L"hunter2");
    secret = L"swordfish";
    CHECK(secret == L"swordfish");
    REQUIRE(secret.givenAway.size() == 1);
    CHECK(secret.givenAway[0] == std::wstring(8, L'\0'));

    secret += MStringEx<wchar_t>(L"!");
    CHECK(secret == L"swordfish!");
    CHECK(secret.givenAway.back() == std::wstring(10, L'\0'));

    const wchar_t* const block = secret.Data();
    secret.SetLength(3);
    CHECK(std::wstring(block, block + 11) == std::wstring(L"swo") + std::wstring(8, L'\0'));

    MSecureString<wchar_t> copy(L"copy");
    MSecureString<wchar_t> moved(std::move(copy));
    CHECK(moved == L"copy");
    MSecureString<wchar_t> assigned;
    assigned = moved;
    CHECK(assigned == L"copy");
    CHECK(moved == L"copy");

    MStringEx<wchar_t> plain(L"plain");
    assigned = std::move(plain);
    CHECK(assigned == L"plain");
    CHECK(std::wstring(plain.begin(), plain.end()) == std::wstring(5, L'\0'));

    // Swap exchanges the contents either way round; what a plain string receives is its own.
    MStringEx<wchar_t> other(L"other");
    Swap<wchar_t>(assigned, other);
    CHECK(assigned == L"other");
    CHECK(other == L"plain");
}

TEST_CASE("a double-zero list is empty with its two zeros alone and is built from a string") {
    const MStringEx2Z<wchar_t> empty;
    CHECK(empty.Count() == 2);
    CHECK(empty.IsEmpty());
    CHECK_FALSE(MStringEx<wchar_t>(L"a").IsEmpty());

    MStringEx2Z<wchar_t> list(MStringEx<wchar_t>(L"ab"));
    CHECK(std::wstring(list.begin(), list.end()) == std::wstring(L"ab\0\0", 4));
    CHECK_FALSE(list.IsEmpty());
    list.Clear();
    CHECK(list.IsEmpty());
    CHECK(std::wstring(list.begin(), list.end()) == std::wstring(2, L'\0'));

    MStringEx<wchar_t> nothing;
    nothing.SetLength(0);
    CHECK(MStringEx2Z<wchar_t>(nothing).IsEmpty());
}
