#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "app/dialogs/TextLayout.h"
#include "tests/support/WideText.h"

namespace {

// Every character 6 pixels wide and 13 high, spaces included.
SIZE FixedPitch(std::wstring_view text) {
    return {6 * static_cast<LONG>(text.size()), 13};
}

std::vector<std::vector<std::wstring>> Words(const NoteTextLayout& layout) {
    std::vector<std::vector<std::wstring>> lines;
    for (const auto& line : layout.lines) {
        auto& words = lines.emplace_back();
        for (const NoteWord& word : line) words.push_back(word.text);
    }
    return lines;
}

NoteTextLayout LinesOfWidths(const std::vector<std::vector<LONG>>& widths) {
    NoteTextLayout layout;
    layout.lineHeight = 13;
    for (const auto& line : widths) {
        auto& words = layout.lines.emplace_back();
        for (const LONG width : line) words.push_back({L"w", {width, 13}});
    }
    return layout;
}

} // namespace

TEST_CASE("the popup shows each line whole, without its trailing spaces") {
    struct Case {
        const wchar_t* text;
        const wchar_t* shown;
        int width;
        unsigned lines;
    };
    const Case cases[] = {
        {L"", L"", 0, 1},
        {L"Line In", L"Line In", 42, 1},
        {L"Wave  ", L"Wave", 24, 1},
        {L"  Two  spaces", L"  Two  spaces", 78, 1},
        {L" ", L"", 6, 1}, // a text that is not empty is at least one space wide
        {L"Mic \nLine In", L"Mic\nLine In", 42, 2},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.text));
        const PopupTextLayout layout = LayOutPopupText(c.text, FixedPitch);
        CHECK(layout.text == c.shown);
        CHECK(layout.width == c.width);
        CHECK(layout.lines == c.lines);
    }
}

TEST_CASE("a note fills its lines in order and breaks a word that no line can hold") {
    struct Case {
        const wchar_t* text;
        int areaWidth;
        std::vector<std::vector<std::wstring>> lines;
    };
    const Case cases[] = {
        // 24 + 6 + 24 + 6 + 24 stays below 100 - 10.
        {L"aaaa bbbb cccc", 100, {{L"aaaa", L"bbbb", L"cccc"}}},
        {L"aaaa bbbb cccc", 60, {{L"aaaa"}, {L"bbbb"}, {L"cccc"}}},
        {L"aaaa bbbb cccc", 65, {{L"aaaa", L"bbbb"}, {L"cccc"}}},
        {L" \t\r\n aaaa", 100, {{L"aaaa"}}},
        {L"aa  bb", 100, {{L"aa", L"", L"bb"}}},
        {L"aa ", 100, {{L"aa", L""}}},
        {L"", 100, {{L""}}},
        // The longest start narrower than 30 pixels is four characters.
        {L"abcdefghij kk", 40, {{L"abcd"}, {L"efgh"}, {L"ij"}, {L"kk"}}},
        // Narrower than its margins: one line, clipped.
        {L"aaaa bbbb", 8, {{L"aaaa", L"bbbb"}}},
    };
    for (const Case& c : cases) {
        CAPTURE(std::wstring(c.text));
        CAPTURE(c.areaWidth);
        const NoteTextLayout layout = LayOutNoteText(c.text, c.areaWidth, FixedPitch);
        CHECK(Words(layout) == c.lines);
        CHECK(layout.lineHeight == 13);
        CHECK(layout.Height() == 13 * static_cast<int>(c.lines.size()) + 10);
    }
}

TEST_CASE("a note's lines are justified between margins of 5 pixels") {
    SUBCASE("a single line is spread over the whole width, its truncated gaps adding up") {
        const auto starts = JustifyNoteText(LinesOfWidths({{10, 10, 10}}), 101);
        CHECK(starts == std::vector<std::vector<int>>{{5, 45, 86}});
        CHECK(starts[0][2] + 10 == 101 - 5);
    }
    SUBCASE("the last line is spaced no wider than the widest line above it") {
        const auto starts = JustifyNoteText(LinesOfWidths({{24, 24}, {30, 24}, {12, 12}}), 100);
        // Gaps of 42 and 36 above; the last line's 66 becomes 42.
        CHECK(starts == std::vector<std::vector<int>>{{5, 71}, {5, 71}, {5, 59}});
    }
    SUBCASE("a line of one word starts at the margin") {
        CHECK(JustifyNoteText(LinesOfWidths({{24, 24}, {50}}), 100) ==
              std::vector<std::vector<int>>{{5, 71}, {5}});
    }
}
