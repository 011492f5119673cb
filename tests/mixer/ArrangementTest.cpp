// The stored arrangement of a line's rows, and the order that the criteria give two entries.
#include <doctest/doctest.h>

#include <vector>

#include "mixer/Arrangement.h"
#include "mixer/MixerControl.h"
#include "mixer/MixerItem.h"
#include "tests/mixer/TestHost.h"

using namespace VolarixMixer;

namespace {

std::vector<std::pair<MixerSortCriteria, bool>> Listed(const SortCriteria& criteria) {
    std::vector<std::pair<MixerSortCriteria, bool>> listed;
    for (const SortCriterion& criterion : criteria) listed.emplace_back(criterion.first, criterion.second);
    return listed;
}

SortCriteria Criteria(std::initializer_list<std::pair<MixerSortCriteria, bool>> listed) {
    SortCriteria criteria;
    for (auto [criterion, flag] : listed) criteria.Emplace(criterion, flag);
    return criteria;
}

// Driver order is the order in which the records were made.
class CreationOrder final : public MixerControl {
public:
    bool ToggleSwitch(MixerItem&) override { return false; }
    bool SetFaderValues(MixerItem&, const MList<unsigned long>&) override { return false; }
    bool IsEntryActive(const MixerItem&) override { return true; }
    void InvalidateDependentEntries(const MixerItem&) override {}
    bool IsBeforeInDriverOrder(const MixerItem& a, const MixerItem& b, bool direction) override {
        return a.lineId < b.lineId ? direction : !direction;
    }
    unsigned long GetUsageCount(const MixerItem&) override { return 0; }
};

struct Entry {
    const wchar_t* name;
    bool switchEnabled = false;
    bool on = false;
    std::vector<unsigned long> values{};
};

class Entries {
public:
    explicit Entries(std::initializer_list<Entry> entries) {
        unsigned long order = 0;
        for (const Entry& entry : entries) {
            auto& item =
                items_.emplace_back(std::make_unique<MixerItem>(order++, MStringEx<wchar_t>(entry.name)));
            item->owner = &owner_;
            item->switchBlock.enabled = entry.switchEnabled;
            item->switchBlock.on = entry.on;
            item->faderBlock.bounds = {0, 100};
            item->SetChannelValues(static_cast<unsigned long>(entry.values.size()), entry.values.data());
        }
    }
    const MixerItem& operator[](size_t i) const { return *items_[i]; }

    // The names in the order the criteria give, sorted as the entries window sorts its rows.
    std::vector<std::wstring> SortedBy(const SortCriteria& criteria) const {
        MList<const MixerItem*> order;
        for (const auto& item : items_) order.Emplace(item.get());
        order.SortBy(
            [&](const MixerItem* a, const MixerItem* b) { return CompareEntries(criteria, *a, *b); });
        std::vector<std::wstring> names;
        for (const MixerItem* item : order) names.emplace_back(item->name.Text());
        return names;
    }

private:
    CreationOrder owner_;
    std::vector<std::unique_ptr<MixerItem>> items_;
};

std::vector<BYTE> StoredBytes(const wchar_t* name) {
    HKEY key{};
    std::vector<BYTE> bytes(16);
    DWORD size = static_cast<DWORD>(bytes.size());
    if (RegOpenKeyExW(HKEY_CURRENT_USER, TestHost::kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    const LONG result = RegQueryValueExW(key, name, nullptr, nullptr, bytes.data(), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return {};
    bytes.resize(size);
    return bytes;
}

void StoreBytes(const wchar_t* name, std::vector<BYTE> bytes) {
    HKEY key{};
    RegCreateKeyExW(HKEY_CURRENT_USER, TestHost::kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    RegSetValueExW(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

} // namespace

TEST_CASE("the stored bytes give each criterion its place and direction") {
    struct Case {
        ArrangementBytes bytes;
        std::vector<std::pair<MixerSortCriteria, bool>> criteria;
    };
    const Case cases[] = {
        {kDefaultArrangement,
         {{SortByDriverOrder, true},
          {SortByName, true},
          {SortBySwitch, true},
          {SortByFader, true},
          {SortByBalance, true}}},
        {{0x80, 2, 3, 4, 1},
         {{SortByName, false},
          {SortByDriverOrder, true},
          {SortBySwitch, true},
          {SortByFader, true},
          {SortByBalance, true}}},
        // A value of three bytes: the missing two read as place 0, direction true.
        {{2, 0x81, 0x83, 0, 0},
         {{SortByBalance, true},
          {SortByDriverOrder, true},
          {SortBySwitch, false},
          {SortByName, true},
          {SortByFader, false}}},
    };
    for (const Case& c : cases) {
        SortCriteria criteria;
        CriteriaFromBytes(c.bytes, criteria);
        CHECK(Listed(criteria) == c.criteria);
    }
    SortCriteria criteria;
    CriteriaFromBytes(kDefaultArrangement, criteria);
    CHECK(BytesFromCriteria(criteria) == kDefaultArrangement);
}

TEST_CASE("choosing a criterion puts it first, reverses it, and is stored at once") {
    TestHost::DeleteSettings();
    SortCriteria criteria;
    ReadArrangement(TestHost::kSettingsKey, 0, 1, criteria);
    CHECK(Listed(criteria).front() == std::pair{SortByDriverOrder, true});
    CHECK(StoredBytes(L"AD0MD1SCO").empty()); // reading writes nothing

    CHECK(ChooseCriterion(criteria, SortByName));
    CHECK(StoreArrangement(TestHost::kSettingsKey, 0, 1, criteria));
    CHECK(StoredBytes(L"AD0MD1SCO") == std::vector<BYTE>{0x80, 2, 3, 4, 1});

    CHECK(ChooseCriterion(criteria, SortByName));
    CHECK(StoreArrangement(TestHost::kSettingsKey, 0, 1, criteria));
    CHECK(StoredBytes(L"AD0MD1SCO") == std::vector<BYTE>{0x00, 2, 3, 4, 1});

    CHECK(ChooseCriterion(criteria, SortByFader));
    CHECK(Listed(criteria) == std::vector<std::pair<MixerSortCriteria, bool>>{{SortByFader, false},
                                                                              {SortByName, true},
                                                                              {SortByDriverOrder, true},
                                                                              {SortBySwitch, true},
                                                                              {SortByBalance, true}});
    CHECK(StoreArrangement(TestHost::kSettingsKey, 0, 1, criteria));

    SortCriteria again;
    ReadArrangement(TestHost::kSettingsKey, 0, 1, again);
    CHECK(Listed(again) == Listed(criteria));
    TestHost::DeleteSettings();
}

TEST_CASE("a stored value that is too long is ignored, a short one is padded") {
    TestHost::DeleteSettings();
    SortCriteria criteria;
    StoreBytes(L"AD2MD0SCO", {0x80, 2, 3, 4, 1, 0});
    ReadArrangement(TestHost::kSettingsKey, 2, 0, criteria);
    CHECK(Listed(criteria).front() == std::pair{SortByDriverOrder, true});

    StoreBytes(L"AD2MD0SCO", {1, 0x82, 3});
    ReadArrangement(TestHost::kSettingsKey, 2, 0, criteria);
    CHECK(Listed(criteria) == std::vector<std::pair<MixerSortCriteria, bool>>{{SortByBalance, true},
                                                                              {SortByDriverOrder, true},
                                                                              {SortByName, true},
                                                                              {SortBySwitch, false},
                                                                              {SortByFader, true}});
    TestHost::DeleteSettings();
}

TEST_CASE("the criteria order entries, and driver order settles every tie") {
    const Entries entries{
        {L"b", true, true, {80, 20}}, {L"B", true, false, {80, 80}}, {L"a", false, false, {}},
        {L"C", true, true, {30}},     {L"b", true, true, {80, 20}},
    };
    struct Case {
        std::initializer_list<std::pair<MixerSortCriteria, bool>> criteria;
        std::vector<std::wstring> order;
    };
    const Case cases[] = {
        {{{SortByDriverOrder, true}}, {L"b", L"B", L"a", L"C", L"b"}},
        {{{SortByDriverOrder, false}}, {L"b", L"C", L"a", L"B", L"b"}},
        // Ascending names put capitals first; equal names fall through to driver order.
        {{{SortByName, false}, {SortByDriverOrder, true}}, {L"B", L"C", L"a", L"b", L"b"}},
        {{{SortByName, true}, {SortByDriverOrder, false}}, {L"b", L"b", L"a", L"C", L"B"}},
        // Usable switches first, and of those the ones that are on.
        {{{SortBySwitch, true}, {SortByDriverOrder, true}}, {L"b", L"C", L"b", L"B", L"a"}},
        {{{SortBySwitch, false}, {SortByDriverOrder, true}}, {L"a", L"B", L"b", L"C", L"b"}},
        // Faders first, louder first; no fader last.
        {{{SortByFader, true}, {SortByDriverOrder, true}}, {L"b", L"B", L"b", L"C", L"a"}},
        {{{SortByFader, false}, {SortByDriverOrder, true}}, {L"a", L"C", L"b", L"B", L"b"}},
        // Stereo entries first, the furthest from centre first.
        {{{SortByBalance, true}, {SortByDriverOrder, true}}, {L"b", L"b", L"B", L"a", L"C"}},
        {{{SortByBalance, false}, {SortByDriverOrder, true}}, {L"a", L"C", L"B", L"b", L"b"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        INFO("case ", i);
        CHECK(entries.SortedBy(Criteria(cases[i].criteria)) == cases[i].order);
    }
    // Nothing decides without driver order: the first stays first.
    CHECK(CompareEntries(Criteria({{SortByName, true}}), entries[0], entries[4]));
    CHECK(CompareEntries(Criteria({{SortByName, true}}), entries[4], entries[0]));
}
