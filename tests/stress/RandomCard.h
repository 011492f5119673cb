#pragma once
// Sound cards made up from a seed, as odd as drivers come: bounds that are not 0 to 65535, ranges
// below zero or of a single value, one to eight channels, lines without controls, lists, meters,
// disabled controls, and names that fill their field or hold "%s", "&" and quotation marks. Each
// card is kept as a model beside its description, so that a test can find its lines and controls
// by key and knows their bounds.
#include <string>
#include <vector>

#include "tests/stress/Random.h"

struct CardControl {
    std::wstring kind; // the card's keyword: "volume", "mute", "mux", ...
    long long minimum = 0;
    long long maximum = 0;
    bool list = false;  // values are 0 or 1 per item
    unsigned items = 0; // of a list or an equalizer
    bool disabled = false;
};

struct CardLine {
    std::wstring key;
    bool source = false;
    unsigned channels = 2;
    std::vector<CardControl> controls;
};

struct CardDevice {
    std::wstring name;
    std::vector<CardLine> lines; // each destination followed by its sources
    std::wstring description;    // as the card takes it
};

// A name as the driver gives it, raw: for renames through the control interface.
std::wstring HostileName(Random& random);

struct RandomCard {
    std::vector<CardDevice> devices;

    static RandomCard Make(Random& random);
    std::wstring Text() const;
};

CardDevice MakeDevice(Random& random, unsigned number);
// A source for a destination of a running card, with the statement that adds it.
CardLine MakeSource(Random& random, const std::wstring& key, std::wstring& description);
