// 8-bit strings and the conversions between UTF-8 and UTF-16.
#include "library/String.h"

#include "tests/support/StringTestSupport.h"

#include <doctest/doctest.h>

#include <string>

using Narrow = MStringEx<char>;
using Wide = MStringEx<wchar_t>;

namespace {

Narrow Bytes(std::string_view bytes) {
    return Narrow(Narrow::StringView(bytes));
}

} // namespace

TEST_CASE("8-bit strings are built, formatted and cut as the wide ones") {
    CHECK(Narrow().Count() == 1);
    CHECK(Narrow(static_cast<const char*>(nullptr)).IsEmpty());
    CHECK(Narrow('\0').IsEmpty());
    CHECK(Narrow("crash") + ".cpp" == "crash.cpp");
    CHECK(Narrow::Format("%s:%u %I64u", "Volarix.cpp", 120u, 5000000000ull) == "Volarix.cpp:120 5000000000");
    CHECK(Narrow::Format(nullptr).IsEmpty());

    const Narrow abc("abc");
    CHECK(abc.Left(2) == "ab");
    CHECK(abc.Right(5) == "abc");
    CHECK(abc.Mid(1, 1) == "b");
    CHECK(abc.Mid(3, 1) == "");
    CHECK(Narrow("abc").Reverse() == "cba");
    CHECK(Narrow(abc).TextView().Count() == 3);

    MemoryPH<char> buffer(3);
    buffer[0] = 'a', buffer[1] = 0, buffer[2] = 'b';
    CHECK(Narrow(buffer, true) == "a");
    CHECK(Narrow(buffer, false).Count() == 4);

    // A download arrives as bytes and is read whole.
    MemoryPH<unsigned char> download(2);
    download[0] = 0xC3, download[1] = 0xA9;
    CHECK(Narrow(download, false) == "\xC3\xA9");
}

TEST_CASE("8-bit trimming never cuts into UTF-8 sequences") {
    CHECK(Bytes("\xA0x\xA0").Trim() == "\xA0x\xA0");
    CHECK(Narrow("\tx ").Trim() == "x");
    CHECK(Narrow("\x85y").TrimLeft() == "\x85y");
    CHECK(Narrow("  ").Trim().IsEmpty());
}

TEST_CASE("8-bit searches ignore case") {
    CHECK(Narrow("xay").FindChar('A', 0) == 1);
    CHECK(Narrow("xay").FindChar('A', 2) == -1);
    CHECK(Narrow("xay").FindChar('y', 9) == -1);
    CHECK(Narrow("abc").Find(Narrow("BC")) == 1);
    CHECK(Narrow("abc").Find(Narrow()) == 0);
    CHECK(Narrow().Find(Narrow()) == -1);
    CHECK(Narrow("ab").Find(Narrow("abc")) == -1);
}

TEST_CASE("the file name part is what follows the last backslash") {
    CHECK(Narrow("C:\\src\\file.cpp").FileNamePart() == "file.cpp");
    CHECK(Narrow("file.cpp").FileNamePart() == "file.cpp");
    CHECK(Narrow("dir\\").FileNamePart() == "");
}

TEST_CASE("UTF-8 and UTF-16 convert into each other") {
    CHECK(Wide::FromUtf8(Bytes("\xC3\xA9")) == L"\u00E9");
    CHECK(Wide(L"\u00E9").ToUtf8() == "\xC3\xA9");
    CHECK(Wide(L"\u4E2D").ToUtf8() == "\xE4\xB8\xAD");
    CHECK(Wide(L"Mix \u00E9\u4E2D\U0001F50A").ToUtf8() == "Mix \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x94\x8A");
    CHECK(Wide::FromUtf8Bytes(Bytes("Mix \xC3\xA9\xE4\xB8\xAD\xF0\x9F\x94\x8A")) ==
          L"Mix \u00E9\u4E2D\U0001F50A");

    CHECK(Wide::FromUtf8(Narrow()).IsEmpty());
    CHECK(WideToUtf8(Wide()).IsEmpty());
    CHECK(Utf8ToWide(Narrow()).IsEmpty());

    const Narrow withZero = Bytes(std::string_view("a\0b", 3));
    CHECK(Wide::FromUtf8(withZero) == L"a");
    CHECK(Utf8ToWide(withZero).Count() == 4);

    // A string loaded from a file may end without a terminator; its last element is text then.
    Narrow unterminated = Bytes("a\xC3\xA9");
    unterminated.SetLength(3);
    CHECK(Wide::FromUtf8(unterminated) == L"a\u00E9");
    const Wide converted = Utf8ToWide(unterminated);
    CHECK(converted.Count() == 2);
    CHECK(converted[1] == L'\u00E9');
    Wide unterminatedWide(L"a\u00E9");
    unterminatedWide.SetLength(2);
    CHECK(unterminatedWide.ToUtf8() == "a\xC3\xA9");
    CHECK(WideToUtf8(unterminatedWide).Count() == 3);

    const Wide replaced = Wide::FromUtf8(Bytes("a\xFFz"));
    CHECK(replaced.Length() >= 2);
    CHECK(replaced[0] == L'a');
    CHECK(replaced[replaced.Length() - 1] == L'z');
}
