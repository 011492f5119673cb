// The entry record: how records compare, when an entry counts as active, and how channel values
// move between bounds.
#include <doctest/doctest.h>

#include <vector>

#include "mixer/MixerItem.h"

namespace {

using Bounds = Pair<unsigned long, unsigned long>;

std::unique_ptr<MixerItem> Record(const wchar_t* name, std::initializer_list<unsigned long> values = {}) {
    auto item = std::make_unique<MixerItem>(7, MStringEx<wchar_t>(name));
    const std::vector<unsigned long> list(values);
    item->faderBlock.control = {21, MIXERCONTROL_CONTROLTYPE_VOLUME};
    item->faderBlock.bounds = {0, 65535};
    item->SetChannelValues(static_cast<unsigned long>(list.size()), list.data());
    return item;
}

void GiveSwitch(MixerItem& item, DWORD type, bool on, bool enabled = true) {
    item.switchBlock.control = {true, {22, type}};
    item.switchBlock.on = on;
    item.switchBlock.enabled = enabled;
}

} // namespace

TEST_CASE("records of different rows never compare equal, even with equal contents") {
    HWND first{};
    HWND second{};
    auto a = Record(L"Wave", {100, 200});
    auto b = Record(L"Wave", {100, 200});
    a->window = &first;
    b->window = &first;
    CHECK(*a == *b);
    b->window = &second;
    CHECK_FALSE(*a == *b);

    b->window = &first;
    b->faderBlock.enabled = true;
    CHECK_FALSE(*a == *b);
}

TEST_CASE("a fresh record is the same entry when the controls match, whatever the values") {
    auto shown = Record(L"Wave", {100, 200});
    GiveSwitch(*shown, MIXERCONTROL_CONTROLTYPE_MUTE, false);

    auto fresh = Record(L"Wave", {65535, 0});
    GiveSwitch(*fresh, MIXERCONTROL_CONTROLTYPE_MUTE, true, false);
    fresh->faderBlock.bounds = {10, 20};
    CHECK(IsSameEntry(*shown, *fresh));

    fresh->name = L"Wave 2";
    CHECK_FALSE(IsSameEntry(*shown, *fresh));
    fresh->name = L"Wave";
    fresh->switchBlock.control.second.first = 23;
    CHECK_FALSE(IsSameEntry(*shown, *fresh));
    fresh->switchBlock.control.first = false;
    CHECK_FALSE(IsSameEntry(*shown, *fresh));

    auto silent = Record(L"Wave");
    GiveSwitch(*silent, MIXERCONTROL_CONTROLTYPE_MUTE, false);
    CHECK_FALSE(IsSameEntry(*shown, *silent)); // the fader went away
}

TEST_CASE("an entry is active unless its usable switch silences it") {
    struct Case {
        DWORD type;
        bool on;
        bool enabled;
        bool singleSelect;
        bool active;
    };
    const Case cases[] = {
        {MIXERCONTROL_CONTROLTYPE_MUTE, true, true, false, false},
        {MIXERCONTROL_CONTROLTYPE_MUTE, false, true, false, true},
        {MIXERCONTROL_CONTROLTYPE_MUTE, true, false, false, true}, // no usable switch
        {MIXERCONTROL_CONTROLTYPE_ONOFF, true, true, false, true},
        {MIXERCONTROL_CONTROLTYPE_ONOFF, false, true, false, false},
        {0, true, true, true, true}, // the picked item of a multiplexer
        {0, false, true, true, false},
    };
    for (const Case& c : cases) {
        auto item = Record(L"Line");
        GiveSwitch(*item, c.type, c.on, c.enabled);
        item->switchBlock.singleSelect = c.singleSelect;
        CHECK(IsSwitchActive(*item) == c.active);
    }
}

TEST_CASE("the louder of the first two channels gives the position, and its pair the balance") {
    const auto item = Record(L"Wave", {16384, 32768, 65535});
    CHECK(item->GetFaderPosition() == 50);
    CHECK(item->GetMinChannelValue() == 16384);
    CHECK(item->GetMaxChannelValue() == 32768);
    CHECK(item->GetBalanceMarker(20) == 30);
    CHECK(item->GetChannelRatio() == doctest::Approx(0.5));
    CHECK(Record(L"Mono", {30000})->GetMaxChannelValue() == 30000);
    CHECK(Record(L"Silent")->IsFaderAtZero());
}

TEST_CASE("channel values keep their share of the range between bounds, and stay inside the new ones") {
    struct Case {
        unsigned long value;
        Bounds from;
        Bounds to;
        unsigned long rescaled;
    };
    const Case cases[] = {
        {32768, {0, 65535}, {0, 65535}, 32768},
        {32768, {0, 65535}, {0, 255}, 127},
        {100, {0, 200}, {1000, 3000}, 2000},
        {0xFFFFFFFF, {0, 0xFFFFFFFF}, {0, 0xFFFFFFFF}, 0xFFFFFFFF}, // no overflow
        {0x80000000, {0, 0xFFFFFFFF}, {0, 65535}, 32767},
        {5, {10, 20}, {100, 200}, 100},  // below the old range: its minimum
        {50, {10, 20}, {100, 200}, 200}, // above it: its maximum
        {12, {12, 12}, {100, 200}, 100}, // an old range of nothing
        {12, {0, 100}, {300, 300}, 300}, // a new range of nothing
    };
    for (const Case& c : cases) CHECK(RescaleChannelValue(c.value, c.from, c.to) == c.rescaled);

    CHECK(DefaultChannelValue({0, 65535}) == 21845);
    CHECK(DefaultChannelValue({100, 700}) == 200);       // a third of the range, already inside
    CHECK(DefaultChannelValue({30000, 60000}) == 30000); // a third below a raised minimum
    CHECK(DefaultChannelValue({0, 0xFFFFFFFF}) == 0x55555555);
    CHECK(DefaultChannelValue({7, 7}) == 7);
}
