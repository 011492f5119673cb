// The rules by which the context menu gives its items their mnemonics, and the texts and marks of
// the View Height entries.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "app/main_window/MenuTables.h"

using namespace Menus;

namespace {

std::wstring Str(const MStringEx<wchar_t>& text) {
    return text.Text();
}

} // namespace

TEST_CASE("each name in a submenu takes the first of its characters that no item above it has taken") {
    const struct {
        const wchar_t* name;
        const wchar_t* shown;
    } kDevices[] = {
        {L"Speakers", L"&Speakers"},
        {L"SPDIF Out", L"S&PDIF Out"},
        {L"ss", L"ss"},        // both taken, whatever their case
        {L"Pe ak", L"P&e ak"}, // P taken by the second
        {L"pes!", L"pes&!"},   // punctuation counts
        {L"e s", L"e& s"},     // and blanks
        {L"ée", L"&ée"},       // é is not e,
        {L"Éd", L"É&d"},       // but É is é, beyond ASCII as the system maps case
    };
    MnemonicSet taken;
    for (const auto& device : kDevices)
        CHECK(Str(taken.Take(MStringEx<wchar_t>(device.name))) == device.shown);
    // Another submenu starts afresh.
    CHECK(Str(MnemonicSet().Take(MStringEx<wchar_t>(L"ss"))) == L"&ss");
}

TEST_CASE("the mode names get their mnemonics at a place or before a letter, as the groups give them") {
    CHECK(Str(WithMnemonic(MStringEx<wchar_t>(L"Minimal 2"), At(8))) == L"Minimal &2");
    CHECK(Str(WithMnemonic(MStringEx<wchar_t>(L"Agile-Hide"), Before(L'l'))) == L"Agi&le-Hide");
    CHECK(Str(WithMnemonic(MStringEx<wchar_t>(L"Fixed-Fade"), Before(L'i'))) == L"F&ixed-Fade");
    // A name without the letter, or too short for the place, is shown without one.
    CHECK(Str(WithMnemonic(MStringEx<wchar_t>(L"Hide"), Before(L'x'))) == L"Hide");
    CHECK(Str(WithMnemonic(MStringEx<wchar_t>(L"Top"), At(8))) == L"Top");
    CHECK(Str(WithMnemonic(MStringEx<wchar_t>(L"Top"), Mnemonic{})) == L"Top");
}

TEST_CASE("the View Height entries count the rows with a mnemonic each, up to 71") {
    const struct {
        int n;
        int count;
        const wchar_t* text;
    } kEntries[] = {
        {1, 5, L"&1 entry"},
        {5, 5, L"&5 entries"},
        {1, 12, L"&1   - 01 entry"},
        {9, 12, L"&9   - 09 entries"},
        {10, 12, L"&A   - 10 entries"},
        {12, 12, L"&C   - 12 entries"},
        {35, 71, L"&Z   - 35 entries"},
        {42, 71, L"&a   - 42 entries"},
        {71, 71, L"&~   - 71 entries"},
    };
    for (const auto& entry : kEntries) {
        CAPTURE(entry.n);
        CHECK(Str(ViewHeightText(entry.n, entry.count)) == entry.text);
    }
}

TEST_CASE("the View Height entries mark the rows that fit wholly and the one cut off") {
    // Five and a half rows fit: the fifth has the picture of whole rows, the sixth the other.
    CHECK(ViewHeightMarkOf(5, 5, 6).glyph == IDB_MENU_HEIGHT_WHOLE);
    CHECK(ViewHeightMarkOf(5, 5, 6).checked);
    CHECK(ViewHeightMarkOf(6, 5, 6).glyph == IDB_MENU_HEIGHT_PARTLY);
    CHECK(ViewHeightMarkOf(6, 5, 6).checked);
    CHECK_FALSE(ViewHeightMarkOf(4, 5, 6).checked);
    // Exactly five: only the fifth, as the chosen one of a group.
    CHECK(ViewHeightMarkOf(5, 5, 5).glyph == IDB_MENU_CHOSEN);
    CHECK(ViewHeightMarkOf(5, 5, 5).checked);
    CHECK_FALSE(ViewHeightMarkOf(6, 5, 5).checked);
}
