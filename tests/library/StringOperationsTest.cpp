// Comparing, searching, cutting, editing, splitting and number tests of wide strings.
#include "library/String.h"

#include "tests/library/Raises.h"
#include "tests/support/StringTestSupport.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

using String = MStringEx<wchar_t>;

namespace {

std::vector<std::wstring> Pieces(const MList<String>& list) {
    std::vector<std::wstring> pieces;
    for (const String& piece : list) pieces.emplace_back(piece.View());
    return pieces;
}

} // namespace

TEST_CASE("comparisons: exact, ignoring ASCII case, ordinal order") {
    const String abc(L"abc");
    CHECK(abc.Equals(L"ABC", false));
    CHECK_FALSE(abc.Equals(L"ABC", true));
    CHECK(abc.Equals(L"abc", true));
    CHECK(String().Equals(nullptr, true));
    CHECK_FALSE(String(L"a").EqualsNoCase(String(L"ab")));
    CHECK_FALSE(String(L"\u00C9").EqualsNoCase(String(L"\u00E9"))); // only ASCII letters fold

    CHECK(String() == nullptr);
    CHECK_FALSE(StringDiffersFrom(String(), nullptr));
    CHECK(StringDiffersFrom(abc, L"abcd"));

    CHECK(StringLess(String(L"ab"), String(L"abc")));
    CHECK_FALSE(StringGreater(String(L"ab"), String(L"abc")));
    CHECK_FALSE(StringLess(abc, abc));
    CHECK_FALSE(StringGreater(abc, abc));
    CHECK(StringLess(String(L"B"), String(L"a")));

    CHECK(String(L"ABCdef").StartsWith(String(L"abc")));
    CHECK_FALSE(abc.StartsWith(String()));
    CHECK_FALSE(abc.StartsWith(String(L"abcd")));
    CHECK(String(L"C:\\Program Files\\VXSERVER.EXE").EndsWithNoCase(String(L"\\VXServer.exe")));
    CHECK_FALSE(abc.EndsWithNoCase(String()));
    CHECK_FALSE(abc.EndsWithNoCase(String(L"xabc")));
}

TEST_CASE("searches answer a position or -1") {
    struct Case {
        const wchar_t* text;
        wchar_t character;
        std::uint32_t start;
        bool caseSensitive;
        std::int32_t found;
    };
    const Case chars[] = {
        {L"xAy", L'A', 0, false, 1}, {L"xay", L'A', 0, false, 1},  {L"xAy", L'A', 0, true, 1},
        {L"xay", L'A', 0, true, -1}, {L"abca", L'a', 1, true, 3},  {L"abc", L'\0', 0, true, -1},
        {L"abc", L'c', 3, true, -1}, {L"abc", L'c', 99, true, -1}, {L"", L'a', 5, false, -1},
    };
    for (const Case& c : chars) {
        CAPTURE(c.text);
        CAPTURE(c.start);
        CHECK(String(c.text).FindChar(c.character, c.start, c.caseSensitive) == c.found);
    }

    const String abc(L"abc");
    CHECK(String().Find(String()) == -1);
    CHECK(abc.Find(String(), 2) == 2);
    CHECK(abc.Find(String(L"bc"), 2) == -1);
    CHECK(abc.Find(String(L"BC"), 0, false) == 1);
    CHECK(abc.Find(String(L"BC"), 0, true) == -1);
    CHECK(abc.Find(String(L"abcd")) == -1);
    CHECK(String(L"a.b.c").Find(String(L"."), 2) == 3);
}

TEST_CASE("parts of a string are new strings, cut to what is there") {
    const String abc(L"abc");
    CHECK(abc.Left(10) == L"abc");
    CHECK(abc.Left(0) == L"");
    CHECK(abc.Left(0xFFFFFFFF) == L"abc");
    CHECK(abc.Right(2) == L"bc");
    CHECK(abc.Right(10) == L"abc");
    CHECK(abc.Mid(1, 10) == L"bc");
    CHECK(abc.Mid(1, 1) == L"b");
    CHECK(abc.Mid(3, 1) == L"");
    CHECK(abc.Mid(0, 0) == L"");
    CHECK(abc.MidToEnd(1) == L"bc");
    CHECK(abc.MidToEnd(3) == L"");

    CHECK(String(L"C:\\dir\\file").LeftOfLast(L'\\') == L"C:\\dir");
    CHECK(String(L"file").LeftOfLast(L'\\') == L"file");
    CHECK(String(L"file").LeftOfLast(L'\\', false) == L"");
    CHECK(String(L"http://host/pad.xml").LeftOfLast(L'/', false) == L"http://host");
    CHECK(String(L"1.2.3").LeftOfNth(L'.', 2) == L"1.2");
    CHECK(String(L"1.2.3").LeftOfNth(L'.', 1) == L"1");
    CHECK(String(L"1.2.3").LeftOfNth(L'.', 3) == L"1.2.3");
    CHECK(String(L"1.2.3").LeftOfNth(L'.', 0) == L"1.2.3");

    String s(L"abc");
    CHECK(s.TextView().Count() == 3);
    CHECK(s.TextView().Data() == s.Data());
    s.At(1) = L'X';
    CHECK(s == L"aXc");
    CHECK(s.At(3) == 0);
    CHECK(FailureOf([&] { (void)s.At(4); }) == AtomFailure{MAtomException::OutOfRange, 0});
    CHECK(s.FirstElement() == s.Data());
}

TEST_CASE("trimming removes white space or a character at the ends") {
    struct Case {
        const wchar_t* before;
        const wchar_t* trimmed;
        const wchar_t* left;
        const wchar_t* right;
    };
    const Case cases[] = {
        {L"  a b  ", L"a b", L"a b  ", L"  a b"},
        {L"   ", L"", L"", L""},
        {L"\u00A0x\u3000", L"x", L"x\u3000", L"\u00A0x"},
        {L"\t\r\n x\u2028", L"x", L"x\u2028", L"\t\r\n x"},
        {L"x", L"x", L"x", L"x"},
        {L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.before);
        CHECK(String(c.before).Trim() == c.trimmed);
        CHECK(String(c.before).TrimLeft() == c.left);
        CHECK(String(c.before).TrimRight() == c.right);
    }
    CHECK(String(L"\"\"path\"").TrimChar(L'"') == L"path");
    CHECK(String(L"--a-").TrimLeftChar(L'-') == L"a-");
    CHECK(String(L"--a-").TrimRightChar(L'-') == L"--a");
    CHECK(String(L"---").TrimRightChar(L'-') == L"");
    CHECK(String(L"00120").CopyWithoutChar(L'0') == L"120");
}

TEST_CASE("editing in place") {
    String banana(L"banana");
    const wchar_t* block = banana.Data();
    banana.Remove(L'a');
    CHECK(banana == L"bnn");
    CHECK(banana.Count() == 4);
    CHECK(banana.Data() == block);
    banana.Remove(L'x');
    CHECK(banana == L"bnn");

    CHECK(String(L"abc").Reverse() == L"cba");
    CHECK(String(L"a:b:c").ReplaceCharWithHyphen(L':') == L"a-b-c");
    CHECK(String(L"C:\\").AppendBackslash() == L"C:\\\\");

    String size(L"Size");
    CHECK(size.InsertBefore(L'S', true, 0, String(L"&")) == L"&Size");
    CHECK(size == L"&Size");
    CHECK(String(L"Move").InsertBefore(L'x', true, 0, String(L"&")) == L"Move&");
    CHECK(String(L"Move").InsertBefore(L'm', true, 0, String(L"&")) == L"Move&");
    CHECK(String(L"Move").InsertBefore(L'm', false, 0, String(L"&")) == L"&Move");
    CHECK(String(L"Move").InsertBefore(L'o', true, 0, String()) == L"Move");

    CHECK(String(L"Mute").InsertAt(2, String(L"&")) == L"Mu&te");
    CHECK(String(L"Mute").InsertAt(99, String(L"!")) == L"Mute!");
    String self(L"ab");
    CHECK(self.InsertAt(1, self) == L"aabb");
}

TEST_CASE("thousands are grouped from the right") {
    struct Case {
        const wchar_t* before;
        const wchar_t* after;
    };
    const Case cases[] = {{L"999", L"999"},
                          {L"1234", L"1,234"},
                          {L"123456", L"123,456"},
                          {L"1234567", L"1,234,567"},
                          {L"", L""}};
    for (const Case& c : cases) CHECK(String(c.before).GroupThousands(String(L",")) == c.after);
    CHECK(String(L"1234").GroupThousands(String()) == L"1234");
    CHECK(String(L"1234567").GroupThousands(String(L"'\u00A0")) == L"1'\u00A0234'\u00A0567");

    CHECK(String::FromUInt64(true, 18446744073709551615ull) == L"18,446,744,073,709,551,615");
    CHECK(String::FromUInt64(false, 1234567) == L"1234567");
    CHECK(String::FromUInt64(true, 0) == L"0");
}

TEST_CASE("splitting lists the pieces and, unless skipped, a marker for each separator") {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> withMarkers;
        std::vector<std::wstring> piecesOnly;
    };
    const Case cases[] = {
        {L"a,b", {L"a", L"", L"b"}, {L"a", L"b"}},
        {L"a,,b", {L"a", L"", L"", L"b"}, {L"a", L"b"}},
        {L",a", {L"", L"a"}, {L"a"}},
        {L"a,", {L"a", L""}, {L"a"}},
        {L"", {}, {}},
        {L"abc", {L"abc"}, {L"abc"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        CHECK(Pieces(String(c.text).Split(String(L","), true, false)) == c.withMarkers);
        CHECK(Pieces(String(c.text).Split(String(L","), true, true)) == c.piecesOnly);
    }
    CHECK(Pieces(String(L"4.0.12").Split(String(L"."), true, true)) ==
          std::vector<std::wstring>{L"4", L"0", L"12"});
    CHECK(Pieces(String(L"aXbxc").Split(String(L"x"), false, true)) ==
          std::vector<std::wstring>{L"a", L"b", L"c"});
    CHECK(Pieces(String(L"aXbxc").Split(String(L"x"), true, true)) ==
          std::vector<std::wstring>{L"aXb", L"c"});
    CHECK(Pieces(String(L"ab").Split(String(), true, false)) ==
          std::vector<std::wstring>{L"a", L"", L"b", L""});
    CHECK(Pieces(String(L"ab").Split(String(), true, true)) == std::vector<std::wstring>{L"a", L"b"});
}

TEST_CASE("ReplaceAll repeats while the replacement leaves occurrences, and always ends") {
    struct Case {
        const wchar_t* text;
        const wchar_t* find;
        const wchar_t* replacement;
        bool caseSensitive;
        const wchar_t* result;
    };
    const Case cases[] = {
        {L"aaaa", L"aa", L"a", true, L"a"},
        {L"line\\r\\nnext", L"\\r", L"\r", true, L"line\r\\nnext"},
        {L"a-b-c", L"-", L" - ", true, L"a - b - c"}, // longer: one pass only
        {L"aAa", L"a", L"b", false, L"bbb"},
        {L"aAa", L"a", L"b", true, L"bAb"},
        {L"aab", L"ab", L"ba", true, L"baa"},   // same length, repeated until none is left
        {L"abab", L"ab", L"ab", true, L"abab"}, // re-creates itself: ends anyway
        {L"abc", L"", L"x", true, L"abc"},
        {L"", L"a", L"b", true, L""},
        {L"xyz", L"q", L"", true, L"xyz"},
        {L"aXbX", L"X", L"", true, L"ab"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        CAPTURE(c.find);
        String s(c.text);
        CHECK(s.ReplaceAll(String(c.find), String(c.replacement), c.caseSensitive) == c.result);
    }
}

TEST_CASE("a number is digits of the string's radix, with an optional leading plus") {
    struct Case {
        const wchar_t* text;
        std::uint32_t radix;
        bool valid;
        bool validWithPlus;
    };
    const Case cases[] = {
        {L"", 10, false, false},    {L"12a", 10, false, false}, {L"+1", 10, false, true},
        {L" 1", 10, false, false},  {L"0123", 10, true, true},  {L"+", 10, false, false},
        {L"++1", 10, false, false}, {L"-1", 10, false, false},  {L"1f", 16, true, true},
        {L"1G", 16, false, false},  {L"101", 2, true, true},    {L"102", 2, false, false},
        {L"17", 8, true, true},     {L"18", 8, false, false},   {L"1", 7, false, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        CAPTURE(c.radix);
        String s(c.text);
        s.SetRadix(c.radix);
        CHECK(s.IsValidNumber() == c.valid);
        CHECK(s.IsValidNumber(true) == c.validWithPlus);
    }

    CHECK(HexDigitValue(L'f') == 15);
    CHECK(OctalDigitValue(L'7') == 7);
    const std::uint32_t notDigits[] = {
        CodeOf([] { (void)BinaryDigitValue(L'2'); }), CodeOf([] { (void)OctalDigitValue(L'8'); }),
        CodeOf([] { (void)DecimalDigitValue(L'a'); }), CodeOf([] { (void)HexDigitValue(L'g'); })};
    for (std::uint32_t code : notDigits) CHECK(code == MStringException::NotADigit);
}

TEST_CASE("ToInteger reads like wcstoul") {
    struct Case {
        const wchar_t* text;
        std::uint32_t radix;
        std::uint32_t value;
    };
    const Case cases[] = {{L"  42abc", 10, 42},
                          {L"0x1F", 16, 31},
                          {L"", 10, 0},
                          {L"x", 10, 0},
                          {L"99999999999", 10, 0xFFFFFFFF},
                          {L"101", 2, 5}};
    for (const Case& c : cases) {
        String s(c.text);
        s.SetRadix(c.radix);
        CHECK(s.ToInteger() == c.value);
    }
}

TEST_CASE("file names may not hold the nine reserved characters") {
    for (const wchar_t* bad : {L"a?b", L"<", L">", L"a:b", L"\"", L"/", L"\\", L"|", L"*"})
        CHECK(String(bad).HasInvalidFileNameChar());
    CHECK_FALSE(String(L"a.b").HasInvalidFileNameChar());
    CHECK_FALSE(String().HasInvalidFileNameChar());
}

TEST_CASE("range queries over string lists ignore case") {
    MList<String> lines;
    lines.Emplace(L"Master");
    lines.Emplace(L"Wave");
    CHECK(lines.ContainsInRange(0, 0xFFFFFFFF, CStringEx<wchar_t>(L"WAVE")));
    CHECK_FALSE(lines.ContainsInRange(0, 0, CStringEx<wchar_t>(L"wave")));
}
