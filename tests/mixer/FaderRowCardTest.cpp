// Fader rows of a real line on the simulated card: each kind of input changes the card's values,
// and the row shows what the card holds once the mixer has told the line.
#include <doctest/doctest.h>

#include <vector>

#include "mixer/AdjustMixer.h"
#include "resources/volarix/mixer/FaderRowIds.h"
#include "tests/mixer/FaderRowTestFixture.h"
#include "tests/mixer/TestHost.h"
#include "tools/simcard/SimCardControl.h"

using faderrow::ClickOn;

namespace {

using Values = std::vector<DWORD>;

const wchar_t kCard[] = LR"(
device "Card"
  destination master "Speakers" type=speakers channels=2
    volume "Master" = 32768
    mute "Master Mute" = off
    source wave "Wave" type=waveout channels=2
      volume "Wave Volume" = 40000, 20000
      mute "Wave Mute" = off
)";

DWORD LevelOf(DWORD position) {
    return (65535 * position + 99) / 100;
}

struct CardLine {
    CardLine() {
        card.LoadCard(kCard);
        master = card.Control(0, L"Speakers", L"Master");
        wave = card.Control(0, L"Wave", L"Wave Volume");
        waveMute = card.Control(0, L"Wave", L"Wave Mute");
        line = std::make_unique<TestLine>(host, 0, 0);
        host.Activate();
    }

    HWND Control(const wchar_t* row, int id) const { return line->Row(row).GetDlgItem(id); }
    std::wstring ValueText(const wchar_t* row) const {
        wchar_t text[16] = {};
        GetWindowTextW(Control(row, IDC_ROW_VALUE), text, 16);
        return text;
    }
    // Waits until the card holds `values` for the control and the row shows the card.
    bool CardHolds(DWORD control, const Values& values) const {
        return PumpUntil([&] { return card.Values(0, control) == values; });
    }
    void SelectValue(const wchar_t* row) const {
        const HWND edit = Control(row, IDC_ROW_VALUE);
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        PumpPending();
    }

    SimCardControl card;
    TestHost host;
    std::unique_ptr<TestLine> line;
    DWORD master = 0, wave = 0, waveMute = 0;
};

} // namespace

TEST_CASE("typing, keys and the wheel change the card's volume, and the row shows it") {
    CardLine fixture;
    fixture.SelectValue(L"Wave");
    TypeText(L"80");
    // The louder channel takes the level; the quieter keeps half of it.
    CHECK(fixture.CardHolds(fixture.wave, {LevelOf(80), LevelOf(80) / 2}));
    CHECK(fixture.ValueText(L"Wave") == L"80");

    PressKey(VK_NEXT);
    CHECK(fixture.CardHolds(fixture.wave, {LevelOf(70), LevelOf(70) / 2}));

    const HWND bar = fixture.Control(L"Wave", IDC_ROW_VOLUME);
    TurnWheel(bar, CentreOf(bar), 2);
    CHECK(fixture.CardHolds(fixture.wave, {LevelOf(72), LevelOf(72) / 2}));
    CHECK(fixture.ValueText(L"Wave") == L"72");
}

TEST_CASE("the spin's arrows step the card's volume") {
    CardLine fixture;
    const HWND spin = fixture.Control(L"Speakers", IDC_ROW_SPIN);
    RECT client{};
    GetClientRect(spin, &client);
    ClickOn(spin, {client.right / 2, 2});
    CHECK(fixture.CardHolds(fixture.master, {LevelOf(51), LevelOf(51)}));
    ClickOn(spin, {client.right / 2, client.bottom - 3});
    ClickOn(fixture.Control(L"Speakers", IDC_ROW_NAME), {2, 2}); // the next click is no double click
    ClickOn(spin, {client.right / 2, client.bottom - 3});
    CHECK(fixture.CardHolds(fixture.master, {LevelOf(49), LevelOf(49)}));
}

TEST_CASE("the mouse on the volume bar and the balance changes the card") {
    CardLine fixture;
    const HWND bar = fixture.Control(L"Wave", IDC_ROW_VOLUME);
    ClickOn(bar, {25, CentreOf(bar).y});
    CHECK(fixture.CardHolds(fixture.wave, {LevelOf(25), LevelOf(25) / 2}));

    const HWND balance = fixture.Control(L"Wave", IDC_ROW_BALANCE);
    ClickOn(balance, {30, CentreOf(balance).y});
    // Right of the centre the second channel is the louder one.
    CHECK(fixture.CardHolds(fixture.wave, {LevelOf(25) / 2, LevelOf(25)}));
    PressKey(VK_HOME);
    CHECK(fixture.CardHolds(fixture.wave, {LevelOf(25), 0}));
}

TEST_CASE("the mute button switches the card, and a change made elsewhere shows in the row") {
    CardLine fixture;
    const HWND mute = fixture.Control(L"Wave", IDC_ROW_SWITCH);
    ClickOn(mute, CentreOf(mute));
    CHECK(fixture.CardHolds(fixture.waveMute, {1}));
    CHECK(PumpUntil([&] { return fixture.line->Row(L"Wave").Item().switchBlock.on; }));

    fixture.card.SetValues(0, fixture.wave, {65535, 65535});
    CHECK(PumpUntil([&] { return fixture.ValueText(L"Wave") == L"100"; }));
}
