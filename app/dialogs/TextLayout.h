#pragma once
// How the hover popup and the note lay out their texts, as functions of measured widths so that
// they need no window: the windows measure with DrawTextW in their own fonts, the tests with a
// fixed pitch.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The size of a piece of text as drawn, such as DrawTextW with DT_CALCRECT gives it.
using MeasureText = std::function<SIZE(std::wstring_view)>;

// The popup shows each line of its text (split at line feeds) whole, without trailing spaces.
struct PopupTextLayout {
    std::wstring text; // the lines joined by "\n"
    int width = 0;     // the widest line: its words and spaces measured one by one and added up
    unsigned lines = 1;
};
// An empty text is one line of width 0; any other text is at least one space wide.
[[nodiscard]] PopupTextLayout LayOutPopupText(std::wstring_view text, const MeasureText& measure);

// The note drops the leading white space of its text and ends it with a space; each space then
// ends a word, so runs of spaces give empty words. Lines are filled in order: a word joins a line
// while the line's width plus the word's stays below the area's width less 10, each word adding
// its own width and a space's. A word too wide for an empty line is broken after its longest part
// that fits.
struct NoteWord {
    std::wstring text;
    SIZE size{};
};
struct NoteTextLayout {
    std::vector<std::vector<NoteWord>> lines;
    int lineHeight = 0; // a space's height
    // What the text needs: one line height per line and 5 pixels above and below.
    [[nodiscard]] int Height() const noexcept { return lineHeight * static_cast<int>(lines.size()) + 10; }
};
[[nodiscard]] NoteTextLayout LayOutNoteText(std::wstring_view text, int areaWidth,
                                            const MeasureText& measure);

// Where each word starts, from the area's left edge. Every line is justified between margins of
// 5 pixels; the last line of a longer text is spaced no wider than the widest spacing above it,
// and a text of one line is spread over the whole width. The spacing is worked out in floating
// point and truncated word by word, so the truncation never piles up.
[[nodiscard]] std::vector<std::vector<int>> JustifyNoteText(const NoteTextLayout& layout, int areaWidth);
