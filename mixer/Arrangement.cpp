#include "mixer/Arrangement.h"

#include <cmath>
#include <optional>

#include "library/String.h"
#include "mixer/MixerControl.h"
#include "mixer/MixerItem.h"
#include "resources/volarix/mixer/LineEntriesIds.h"

using VolarixMixer::MixerSortCriteria;

namespace {

constexpr BYTE kPlaceMask = 0x7F;
constexpr BYTE kReversedBit = 0x80;

// The criteria in the order of their bytes in the stored value.
constexpr MixerSortCriteria kByteOrder[kArrangementBytes] = {
    VolarixMixer::SortByName, VolarixMixer::SortBySwitch, VolarixMixer::SortByFader,
    VolarixMixer::SortByBalance, VolarixMixer::SortByDriverOrder};

MStringEx<wchar_t> ValueName(DWORD mixerId, DWORD destinationIndex) {
    return MStringEx<wchar_t>::FormatResource(IDS_ARRANGEMENT_VALUE, static_cast<int>(mixerId),
                                              static_cast<int>(destinationIndex));
}

// Whether the rule, read with its flag true, puts a first (true), b first (false), or cannot tell.
using Verdict = std::optional<bool>;

Verdict ByName(const MixerItem& a, const MixerItem& b) {
    if (a.name.Equals(b.name)) return std::nullopt;
    return StringGreater(a.name, b.name);
}

Verdict BySwitch(const MixerItem& a, const MixerItem& b) {
    const SwitchBlock& x = a.switchBlock;
    const SwitchBlock& y = b.switchBlock;
    if (x.enabled != y.enabled) return x.enabled;
    if (x.enabled && x.on != y.on) return x.on;
    return std::nullopt;
}

Verdict ByFader(const MixerItem& a, const MixerItem& b) {
    if (a.HasFader() != b.HasFader()) return a.HasFader();
    if (!a.HasFader()) return std::nullopt;
    const unsigned long x = a.GetFaderPosition();
    const unsigned long y = b.GetFaderPosition();
    if (x == y) return std::nullopt;
    return x > y;
}

Verdict ByBalance(const MixerItem& a, const MixerItem& b) {
    const bool aStereo = a.ChannelValueCount() > 1;
    const bool bStereo = b.ChannelValueCount() > 1;
    if (aStereo != bStereo) return aStereo;
    if (!aStereo) return std::nullopt;
    // Two silent channels give no ratio; they tie with everything.
    const double x = a.GetChannelRatio();
    const double y = b.GetChannelRatio();
    if (std::isnan(x) || std::isnan(y) || x == y) return std::nullopt;
    return x < y;
}

} // namespace

void CriteriaFromBytes(const ArrangementBytes& bytes, SortCriteria& criteria) {
    using Placed = Pair<const int, SortCriterion>;
    MList<Placed> placed;
    for (size_t i = 0; i < kArrangementBytes; ++i) {
        const bool flag = (bytes[i] & kReversedBit) == 0;
        Placed* entry = placed.Emplace(bytes[i] & kPlaceMask, SortCriterion(kByteOrder[i], flag));
        entry->compareMode = 0; // order by place
    }
    placed.Sort(false);
    criteria.RemoveAll();
    for (const Placed& entry : placed) criteria.Emplace(entry.second.first, entry.second.second);
}

ArrangementBytes BytesFromCriteria(const SortCriteria& criteria) {
    ArrangementBytes bytes{};
    BYTE place = 0;
    for (const SortCriterion& criterion : criteria) {
        for (size_t i = 0; i < kArrangementBytes; ++i)
            if (kByteOrder[i] == criterion.first)
                bytes[i] = static_cast<BYTE>(place | (criterion.second ? 0 : kReversedBit));
        ++place;
    }
    return bytes;
}

void ReadArrangement(const wchar_t* settingsKey, DWORD mixerId, DWORD destinationIndex,
                     SortCriteria& criteria) {
    ArrangementBytes bytes{};
    bool read = false;
    HKEY key{};
    if (RegCreateKeyExW(HKEY_CURRENT_USER, settingsKey, 0, nullptr, 0, KEY_QUERY_VALUE, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
        DWORD size = kArrangementBytes;
        read = RegQueryValueExW(key, ValueName(mixerId, destinationIndex).Text(), nullptr, nullptr,
                                bytes.data(), &size) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    CriteriaFromBytes(read ? bytes : kDefaultArrangement, criteria);
}

bool StoreArrangement(const wchar_t* settingsKey, DWORD mixerId, DWORD destinationIndex,
                      const SortCriteria& criteria) {
    const ArrangementBytes bytes = BytesFromCriteria(criteria);
    HKEY key{};
    if (RegCreateKeyExW(HKEY_CURRENT_USER, settingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const bool stored = RegSetValueExW(key, ValueName(mixerId, destinationIndex).Text(), 0, REG_BINARY,
                                       bytes.data(), kArrangementBytes) == ERROR_SUCCESS;
    RegCloseKey(key);
    return stored;
}

bool ChooseCriterion(SortCriteria& criteria, MixerSortCriteria criterion) {
    bool flag = true;
    const std::uint32_t position = criteria.LookupKey(criterion, flag);
    if (position == SortCriteria::kNotFound) return false;
    criteria.RemoveAt(position);
    criteria.AddHead(std::make_unique<SortCriterion>(criterion, !flag));
    return true;
}

bool CompareEntries(const SortCriteria& criteria, const MixerItem& a, const MixerItem& b) {
    for (const SortCriterion& criterion : criteria) {
        const bool flag = criterion.second;
        Verdict verdict;
        switch (criterion.first) {
        case VolarixMixer::SortByName:
            verdict = ByName(a, b);
            break;
        case VolarixMixer::SortBySwitch:
            verdict = BySwitch(a, b);
            break;
        case VolarixMixer::SortByFader:
            verdict = ByFader(a, b);
            break;
        case VolarixMixer::SortByBalance:
            verdict = ByBalance(a, b);
            break;
        case VolarixMixer::SortByDriverOrder:
            return a.owner ? a.owner->IsBeforeInDriverOrder(a, b, flag) : true;
        }
        if (verdict) return *verdict == flag;
    }
    return true;
}
