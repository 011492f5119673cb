#pragma once
// Garbage in every registry value that either program reads: random bytes of random sizes and
// types, for the settings of the card's devices as well as for the programs' own.
#include <string>

#include "tests/stress/Random.h"
#include "tests/stress/RandomCard.h"

// Fills the values; the settings key itself goes with the test's StoredSettings.
void FillRegistryWithGarbage(Random& random, const RandomCard& card);

// Removes what the garbage left outside the settings key: the start-with-Windows entries and the
// compatibility layers of the installed programs.
class GarbageOutsideSettings {
public:
    GarbageOutsideSettings() { Remove(); }
    ~GarbageOutsideSettings() { Remove(); }
    GarbageOutsideSettings(const GarbageOutsideSettings&) = delete;
    GarbageOutsideSettings& operator=(const GarbageOutsideSettings&) = delete;

private:
    static void Remove();
};
