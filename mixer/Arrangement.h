#pragma once
// The arrangement of a line's rows: the five sort criteria in priority order, each with its
// direction, kept per mixer device and destination in one 5-byte registry value, and the
// comparison that orders two entries by them.
//
// The stored value has one byte per criterion, byte c - 1 for criterion c: bits 0-6 its place in
// the priority list (0 first), bit 7 set when its direction flag is false.
#include <windows.h>

#include <array>

#include "library/List.h"
#include "mixer/VolarixMixer.h"

struct MixerItem;

// A criterion and its direction flag; the list holds each of the five once, first decides first.
using SortCriterion = Pair<const VolarixMixer::MixerSortCriteria, bool>;
using SortCriteria = MList<SortCriterion>;

inline constexpr size_t kArrangementBytes = 5;
using ArrangementBytes = std::array<BYTE, kArrangementBytes>;

// Driver order first, then name, switch, fader and balance, every flag true: the rows show in
// the order the mixer reports them until the user arranges them.
inline constexpr ArrangementBytes kDefaultArrangement{1, 2, 3, 4, 0};

// The priority list that stored bytes describe; places that tie keep criterion order.
void CriteriaFromBytes(const ArrangementBytes& bytes, SortCriteria& criteria);
ArrangementBytes BytesFromCriteria(const SortCriteria& criteria);

// The line's arrangement as stored under the settings key, or the default when there is none or
// it is longer than 5 bytes. A shorter value counts its missing bytes as 0.
void ReadArrangement(const wchar_t* settingsKey, DWORD mixerId, DWORD destinationIndex,
                     SortCriteria& criteria);
// False when the settings key cannot be opened or the value not written.
bool StoreArrangement(const wchar_t* settingsKey, DWORD mixerId, DWORD destinationIndex,
                      const SortCriteria& criteria);

// Makes `criterion` the first and reverses its direction, also when it was first already, so
// that choosing it again sorts the other way. False when the list does not hold it.
bool ChooseCriterion(SortCriteria& criteria, VolarixMixer::MixerSortCriteria criterion);

// Whether `a` stays before `b`: the first criterion that tells them apart decides. Driver order
// always decides, so the criteria after it are never asked; true when nothing decides.
bool CompareEntries(const SortCriteria& criteria, const MixerItem& a, const MixerItem& b);
