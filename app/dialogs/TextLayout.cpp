#include "app/dialogs/TextLayout.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <utility>

namespace {

constexpr int kNoteMargin = 5;

std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t separator) {
    std::vector<std::wstring_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::wstring_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::wstring_view WithoutTrailing(std::wstring_view text, std::wstring_view characters) {
    const std::size_t last = text.find_last_not_of(characters);
    return last == std::wstring_view::npos ? std::wstring_view() : text.substr(0, last + 1);
}

// The longest start of `word` narrower than `limit`, one character at least.
std::size_t FittingLength(std::wstring_view word, int limit, const MeasureText& measure) {
    std::size_t fits = 1, tooLong = word.size();
    while (tooLong - fits > 1) {
        const std::size_t middle = fits + (tooLong - fits) / 2;
        (measure(word.substr(0, middle)).cx < limit ? fits : tooLong) = middle;
    }
    return fits;
}

} // namespace

PopupTextLayout LayOutPopupText(std::wstring_view text, const MeasureText& measure) {
    PopupTextLayout layout;
    const int spaceWidth = measure(L" ").cx;
    const std::vector<std::wstring_view> lines = Split(text, L'\n');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::wstring_view line = WithoutTrailing(lines[i], L" \r");
        int width = 0;
        bool firstWord = true;
        for (const std::wstring_view word : Split(line, L' ')) {
            if (!std::exchange(firstWord, false)) width += spaceWidth;
            if (!word.empty()) width += measure(word).cx;
        }
        layout.width = std::max(layout.width, width);
        if (i != 0) layout.text += L'\n';
        layout.text += line;
    }
    layout.lines = static_cast<unsigned>(lines.size());
    if (!text.empty()) layout.width = std::max(layout.width, spaceWidth);
    return layout;
}

NoteTextLayout LayOutNoteText(std::wstring_view text, int areaWidth, const MeasureText& measure) {
    NoteTextLayout layout;
    const SIZE space = measure(L" ");
    layout.lineHeight = space.cy;
    // An area narrower than its margins keeps everything on one line and clips it.
    const int limit = areaWidth - 2 * kNoteMargin > 0 ? areaWidth - 2 * kNoteMargin : INT_MAX;

    while (!text.empty() && std::iswspace(text.front())) text.remove_prefix(1);
    layout.lines.emplace_back();
    int lineWidth = 0;
    for (std::wstring_view word : Split(text, L' ')) {
        for (;;) {
            const SIZE size = word.empty() ? SIZE{0, space.cy} : measure(word);
            std::vector<NoteWord>& line = layout.lines.back();
            if (lineWidth + size.cx < limit) {
                line.push_back({std::wstring(word), size});
                lineWidth += size.cx + space.cx;
                break;
            }
            if (line.empty()) {
                // Too wide for any line: its part that fits takes this line alone.
                const std::size_t part = FittingLength(word, limit, measure);
                line.push_back({std::wstring(word.substr(0, part)), measure(word.substr(0, part))});
                word.remove_prefix(part);
                if (word.empty()) {
                    lineWidth = limit;
                    break;
                }
            }
            layout.lines.emplace_back();
            lineWidth = 0;
        }
    }
    return layout;
}

std::vector<std::vector<int>> JustifyNoteText(const NoteTextLayout& layout, int areaWidth) {
    std::vector<std::vector<int>> starts;
    const std::size_t lineCount = layout.lines.size();
    int widestGap = 0;
    for (std::size_t l = 0; l < lineCount; ++l) {
        const std::vector<NoteWord>& words = layout.lines[l];
        const bool lastLine = l + 1 == lineCount;
        int used = 2 * kNoteMargin;
        for (const NoteWord& word : words) used += word.size.cx;
        std::vector<int>& x = starts.emplace_back();
        int at = kNoteMargin;
        for (std::size_t w = 0; w < words.size(); ++w) {
            x.push_back(at);
            if (w + 1 == words.size()) break;
            double gap = static_cast<double>(areaWidth - used) / static_cast<double>(words.size() - 1 - w);
            if (lastLine && lineCount > 1) gap = std::min(gap, static_cast<double>(widestGap));
            const int pixels = static_cast<int>(gap);
            at += words[w].size.cx + pixels;
            used += pixels;
            if (!lastLine) widestGap = std::max(widestGap, pixels);
        }
    }
    return starts;
}
