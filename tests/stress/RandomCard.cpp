#include "tests/stress/RandomCard.h"

namespace {

const wchar_t* const kNames[] = {
    L"Speakers",
    L"%s%s%s%s%n%n%d%x",
    L"&Wave && Synth &",
    L"Line In & Out %1 %%",
    L"A name that takes up every one of the sixty-three characters it may hold, and then some more",
    L"\"Quoted\" \\ and \\\\ back",
    L"Lautst\u00e4rke \u00dcberall",
    L"\u97f3\u91cf\u30b3\u30f3\u30c8\u30ed\u30fc\u30eb",
    L"Tab\tinside",
    L" ",
    L"",
    L"M",
    L"%s",
    L"&",
};

// Unsigned bounds of a fader, a number or a percentage.
const long long kUnsignedRanges[][2] = {
    {0, 65535}, {0, 65535}, {0, 100}, {0, 1}, {7, 7}, {1000, 1003}, {0, 4294967295LL}, {65535, 131070},
};
// Signed bounds of a level, a pan or a slider.
const long long kSignedRanges[][2] = {
    {-32768, 32767}, {-200, -100}, {-1, 1}, {-2147483648LL, 2147483647LL}, {0, 0}, {-15, 15},
};
const unsigned kChannelCounts[] = {1, 2, 2, 2, 3, 6, 8};
const wchar_t* const kFaderKinds[] = {L"volume", L"volume", L"volume", L"bass", L"treble", L"fader"};
const wchar_t* const kSignedKinds[] = {L"decibels", L"pan", L"signed", L"slider"};
const wchar_t* const kSwitchKinds[] = {L"mute", L"mute", L"onoff", L"loudness", L"mono", L"bassboost"};
const wchar_t* const kDestinationTypes[] = {L"speakers", L"wavein",  L"headphones", L"line",
                                            L"voicein",  L"digital", L"undefined"};
const wchar_t* const kSourceTypes[] = {L"waveout",     L"microphone", L"line",    L"compactdisc",
                                       L"synthesizer", L"analog",     L"digital", L"undefined"};

// A text as the card's description quotes it.
std::wstring Quoted(const std::wstring& text) {
    std::wstring quoted = L"\"";
    for (const wchar_t c : text) {
        if (c == L'"' || c == L'\\') quoted += L'\\';
        quoted += c;
    }
    return quoted + L'"';
}

std::wstring Number(long long value) {
    return std::to_wstring(value);
}

CardControl Ranged(Random& random, const std::wstring& kind, bool isSigned) {
    const auto& range = isSigned ? random.Pick(kSignedRanges) : random.Pick(kUnsignedRanges);
    return {kind, range[0], range[1]};
}

// One control's statement, with its starting value inside its bounds.
std::wstring ControlText(Random& random, const CardControl& control, const CardLine& line,
                         const std::vector<std::wstring>& sources) {
    std::wstring text = L"    " + control.kind + L" " + Quoted(HostileName(random));
    if (control.kind == L"mux" || control.kind == L"mixer") {
        text += L" items=";
        for (std::size_t i = 0; i < sources.size(); ++i) text += (i ? L", " : L"") + sources[i];
        return text + L" = " + sources[random.Below(static_cast<std::uint32_t>(sources.size()))];
    }
    if (control.kind == L"singleselect" || control.kind == L"equalizer") {
        text += control.kind == L"equalizer" ? L" uniform items=" : L" items=";
        for (unsigned i = 0; i < control.items; ++i)
            text += (i ? L", " : L"") + Quoted(HostileName(random) + std::to_wstring(i));
        return text + (control.kind == L"equalizer" ? L" = 32768" : L"");
    }
    if (control.kind == L"peakmeter") return text;
    if (control.disabled) text += L" disabled";
    if (control.minimum != 0 || control.maximum != 65535)
        text += L" range=" + Number(control.minimum) + L".." + Number(control.maximum);
    if (random.Chance(20)) text += L" steps=" + Number(random.Pick({0LL, 1LL, 31LL, 65535LL}));
    if (line.channels > 1 && random.Chance(20)) text += L" uniform";
    const long long value =
        control.minimum + static_cast<long long>(random.Bits() % static_cast<std::uint64_t>(
                                                                     control.maximum - control.minimum + 1));
    return text + L" = " + Number(value);
}

std::vector<CardControl> MakeControls(Random& random, bool source, unsigned sourceCount) {
    std::vector<CardControl> controls;
    if (random.Chance(source ? 85 : 95)) controls.push_back(Ranged(random, random.Pick(kFaderKinds), false));
    if (random.Chance(70)) controls.push_back({random.Pick(kSwitchKinds), 0, 1});
    if (random.Chance(25)) controls.push_back(Ranged(random, random.Pick(kSignedKinds), true));
    if (random.Chance(15)) {
        CardControl disabled{L"loudness", 0, 1};
        disabled.disabled = true;
        controls.push_back(disabled);
    }
    if (!source && random.Chance(20)) controls.push_back({L"peakmeter", -32768, 32767});
    if (!source && sourceCount > 0 && random.Chance(40))
        controls.push_back({random.Chance(50) ? L"mux" : L"mixer", 0, 1, true, sourceCount});
    if (random.Chance(10)) controls.push_back({L"singleselect", 0, 1, true, 1 + random.Below(4)});
    if (!source && random.Chance(10))
        controls.push_back({L"equalizer", 0, 65535, false, 1 + random.Below(5)});
    // Two controls of one kind could not be told apart by kind.
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = controls.size(); j-- > i + 1;)
            if (controls[j].kind == controls[i].kind) controls.erase(controls.begin() + static_cast<long>(j));
    return controls;
}

std::wstring LineText(Random& random, const CardLine& line, const std::vector<std::wstring>& sources) {
    std::wstring text = std::wstring(line.source ? L"  source " : L"destination ") + line.key + L" " +
                        Quoted(HostileName(random)) + L" type=" +
                        (line.source ? random.Pick(kSourceTypes) : random.Pick(kDestinationTypes)) +
                        L" channels=" + std::to_wstring(line.channels);
    if (random.Chance(20)) text += L" short=" + Quoted(HostileName(random));
    text += L"\n";
    for (const CardControl& control : line.controls)
        text += ControlText(random, control, line, sources) + L"\n";
    return text;
}

} // namespace

std::wstring HostileName(Random& random) {
    std::wstring name = random.Pick(kNames);
    if (random.Chance(30)) name += L" " + std::to_wstring(random.Below(100));
    return name;
}

CardDevice MakeDevice(Random& random, unsigned number) {
    CardDevice device;
    device.name = HostileName(random);
    // A device without a name is not shown, and one without lines cannot be: each card keeps one
    // device that the window can show.
    if (device.name.find_first_not_of(L' ') == std::wstring::npos)
        device.name = L"Sound " + std::to_wstring(number);
    const unsigned destinations = 1 + random.Below(3);
    for (unsigned d = 0; d < destinations; ++d) {
        const unsigned sources = random.Below(5);
        const std::wstring key = L"d" + std::to_wstring(d);
        device.lines.push_back(
            {key, false, random.Pick(kChannelCounts), MakeControls(random, false, sources)});
        for (unsigned s = 0; s < sources; ++s)
            device.lines.push_back({key + L"s" + std::to_wstring(s), true, random.Pick(kChannelCounts),
                                    MakeControls(random, true, 0)});
    }
    // The first destination always has a fader, so that the window has a row to show.
    auto& first = device.lines.front().controls;
    if (first.empty() || first.front().kind != L"volume") first.insert(first.begin(), {L"volume", 0, 65535});
    for (std::size_t i = 1; i < first.size(); ++i)
        if (first[i].kind == L"volume") first.erase(first.begin() + static_cast<long>(i));

    device.description = L"device " + Quoted(device.name) + L" mid=" +
                         std::to_wstring(random.Below(0x10000)) + L" pid=" +
                         std::to_wstring(random.Below(0x10000)) + L"\n";
    for (std::size_t i = 0; i < device.lines.size(); ++i) {
        std::vector<std::wstring> sources;
        if (!device.lines[i].source)
            for (std::size_t j = i + 1; j < device.lines.size() && device.lines[j].source; ++j)
                sources.push_back(device.lines[j].key);
        device.description += LineText(random, device.lines[i], sources);
    }
    return device;
}

RandomCard RandomCard::Make(Random& random) {
    RandomCard card;
    const unsigned devices = 1 + random.Below(3);
    for (unsigned d = 0; d < devices; ++d) card.devices.push_back(MakeDevice(random, d));
    return card;
}

std::wstring RandomCard::Text() const {
    std::wstring text;
    for (const CardDevice& device : devices) text += device.description + L"\n";
    return text;
}

CardLine MakeSource(Random& random, const std::wstring& key, std::wstring& description) {
    CardLine line{key, true, random.Pick(kChannelCounts), MakeControls(random, true, 0)};
    description = LineText(random, line, {});
    return line;
}
