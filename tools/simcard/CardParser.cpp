// Card descriptions
// =================
// A card is a text of statements, one a line; `#` starts a comment. Indentation is free and only
// shows the nesting, which follows from the statements themselves:
//
//     device "Onboard Audio" mid=1 pid=100 version=5.10
//       destination master "Master Volume" type=speakers channels=2
//         volume = 49152
//         mute = off
//         source wave "Wave" type=waveout channels=6
//           volume = 52000, 40000, 30000, 30000, 30000, 30000
//       destination rec "Recording Control" type=wavein
//         mux "Recording Source" items=mic, line = mic
//         source mic "Microphone" type=microphone channels=1
//         source line "Line In" type=line
//
// `device NAME` starts a device. `destination [KEY] NAME` adds a destination to the last device,
// `source [KEY] NAME` a source to the last destination. Any other statement is a control of the
// last line: its kind, then optionally its name. Keys are short words by which list items and
// tests name lines; names are quoted texts. Settings follow as WORD=VALUE, without spaces around
// the sign, or as a bare WORD; a control's values come last, after a spaced ` = `.
//
// device: mid=N pid=N version=MAJOR.MINOR support=N
// line:   short="TEXT" type=COMPONENT channels=N (default 2) id=N target=KIND[:N] inactive
//         disconnected. COMPONENT is one of undefined digital line monitor speakers headphones
//         telephone wavein voicein for destinations, and of undefined digital line microphone
//         synthesizer compactdisc telephone pcspeaker waveout auxiliary analog for sources.
//         KIND is undefined waveout wavein midiout midiin aux; the target's device number is the
//         device's index unless given, its name the device's.
// control kinds, by class:
//         custom (bytes=N) · booleanmeter signedmeter peakmeter unsignedmeter · boolean onoff
//         mute mono loudness stereoenh bassboost button · decibels signed unsigned percent ·
//         slider pan qsoundpan · fader volume bass treble equalizer · singleselect mux
//         multipleselect mixer · microtime millitime
// control settings: short="TEXT" range=MIN..MAX steps=N id=N uniform per-channel disabled
//         items=ITEM,ITEM,... Switches and lists are uniform by default, other controls keep a
//         value per channel of their line. The items of a mux or mixer list are lines (keys or
//         names, resolved when the device is complete); other controls take texts as items and
//         then keep a value per item.
// values: `= V` gives every value; `= V1, V2, ...` one per channel, or one per channel and item
//         (channel-major). Numbers are decimal or 0x hexadecimal; switches also take on and off.
//         A list's values name the selected items; a single-select list selects its first item
//         when none is given. Values outside the control's range are refused.
#include "tools/simcard/CardParser.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <cwctype>
#include <optional>

namespace simcard {
namespace {

struct ControlKind {
    const wchar_t* keyword;
    DWORD type;
    const wchar_t* name;
    LONG minimum;
    DWORD maximum;
};

// Default bounds follow the ranges the mixer interface documents for each type.
constexpr ControlKind kControlKinds[] = {
    {L"custom", MIXERCONTROL_CONTROLTYPE_CUSTOM, L"Custom", 0, 0},
    {L"booleanmeter", MIXERCONTROL_CONTROLTYPE_BOOLEANMETER, L"Meter", 0, 1},
    {L"signedmeter", MIXERCONTROL_CONTROLTYPE_SIGNEDMETER, L"Meter", -32768, 32767},
    {L"peakmeter", MIXERCONTROL_CONTROLTYPE_PEAKMETER, L"Peak Meter", -32768, 32767},
    {L"unsignedmeter", MIXERCONTROL_CONTROLTYPE_UNSIGNEDMETER, L"Meter", 0, 65535},
    {L"boolean", MIXERCONTROL_CONTROLTYPE_BOOLEAN, L"Switch", 0, 1},
    {L"onoff", MIXERCONTROL_CONTROLTYPE_ONOFF, L"On/Off", 0, 1},
    {L"mute", MIXERCONTROL_CONTROLTYPE_MUTE, L"Mute", 0, 1},
    {L"mono", MIXERCONTROL_CONTROLTYPE_MONO, L"Mono", 0, 1},
    {L"loudness", MIXERCONTROL_CONTROLTYPE_LOUDNESS, L"Loudness", 0, 1},
    {L"stereoenh", MIXERCONTROL_CONTROLTYPE_STEREOENH, L"Stereo Enhance", 0, 1},
    {L"bassboost", MIXERCONTROL_CONTROLTYPE_BASS_BOOST, L"Bass Boost", 0, 1},
    {L"button", MIXERCONTROL_CONTROLTYPE_BUTTON, L"Button", 0, 1},
    {L"decibels", MIXERCONTROL_CONTROLTYPE_DECIBELS, L"Level", -32768, 32767},
    {L"signed", MIXERCONTROL_CONTROLTYPE_SIGNED, L"Number", -32768, 32767},
    {L"unsigned", MIXERCONTROL_CONTROLTYPE_UNSIGNED, L"Number", 0, 65535},
    {L"percent", MIXERCONTROL_CONTROLTYPE_PERCENT, L"Percent", 0, 100},
    {L"slider", MIXERCONTROL_CONTROLTYPE_SLIDER, L"Slider", -32768, 32767},
    {L"pan", MIXERCONTROL_CONTROLTYPE_PAN, L"Pan", -32768, 32767},
    {L"qsoundpan", MIXERCONTROL_CONTROLTYPE_QSOUNDPAN, L"QSound Pan", -15, 15},
    {L"fader", MIXERCONTROL_CONTROLTYPE_FADER, L"Fader", 0, 65535},
    {L"volume", MIXERCONTROL_CONTROLTYPE_VOLUME, L"Volume", 0, 65535},
    {L"bass", MIXERCONTROL_CONTROLTYPE_BASS, L"Bass", 0, 65535},
    {L"treble", MIXERCONTROL_CONTROLTYPE_TREBLE, L"Treble", 0, 65535},
    {L"equalizer", MIXERCONTROL_CONTROLTYPE_EQUALIZER, L"Equalizer", 0, 65535},
    {L"singleselect", MIXERCONTROL_CONTROLTYPE_SINGLESELECT, L"Select", 0, 1},
    {L"mux", MIXERCONTROL_CONTROLTYPE_MUX, L"Mux", 0, 1},
    {L"multipleselect", MIXERCONTROL_CONTROLTYPE_MULTIPLESELECT, L"Select", 0, 1},
    {L"mixer", MIXERCONTROL_CONTROLTYPE_MIXER, L"Mixer", 0, 1},
    {L"microtime", MIXERCONTROL_CONTROLTYPE_MICROTIME, L"Time", 0, 1000000},
    {L"millitime", MIXERCONTROL_CONTROLTYPE_MILLITIME, L"Time", 0, 10000},
};

struct Keyword {
    const wchar_t* word;
    DWORD value;
};

constexpr Keyword kDestinationTypes[] = {
    {L"undefined", MIXERLINE_COMPONENTTYPE_DST_UNDEFINED},
    {L"digital", MIXERLINE_COMPONENTTYPE_DST_DIGITAL},
    {L"line", MIXERLINE_COMPONENTTYPE_DST_LINE},
    {L"monitor", MIXERLINE_COMPONENTTYPE_DST_MONITOR},
    {L"speakers", MIXERLINE_COMPONENTTYPE_DST_SPEAKERS},
    {L"headphones", MIXERLINE_COMPONENTTYPE_DST_HEADPHONES},
    {L"telephone", MIXERLINE_COMPONENTTYPE_DST_TELEPHONE},
    {L"wavein", MIXERLINE_COMPONENTTYPE_DST_WAVEIN},
    {L"voicein", MIXERLINE_COMPONENTTYPE_DST_VOICEIN},
};

constexpr Keyword kSourceTypes[] = {
    {L"undefined", MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED},
    {L"digital", MIXERLINE_COMPONENTTYPE_SRC_DIGITAL},
    {L"line", MIXERLINE_COMPONENTTYPE_SRC_LINE},
    {L"microphone", MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE},
    {L"synthesizer", MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER},
    {L"compactdisc", MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC},
    {L"telephone", MIXERLINE_COMPONENTTYPE_SRC_TELEPHONE},
    {L"pcspeaker", MIXERLINE_COMPONENTTYPE_SRC_PCSPEAKER},
    {L"waveout", MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT},
    {L"auxiliary", MIXERLINE_COMPONENTTYPE_SRC_AUXILIARY},
    {L"analog", MIXERLINE_COMPONENTTYPE_SRC_ANALOG},
};

constexpr Keyword kTargetTypes[] = {
    {L"undefined", MIXERLINE_TARGETTYPE_UNDEFINED}, {L"waveout", MIXERLINE_TARGETTYPE_WAVEOUT},
    {L"wavein", MIXERLINE_TARGETTYPE_WAVEIN},       {L"midiout", MIXERLINE_TARGETTYPE_MIDIOUT},
    {L"midiin", MIXERLINE_TARGETTYPE_MIDIIN},       {L"aux", MIXERLINE_TARGETTYPE_AUX},
};

template <std::size_t N>
std::optional<DWORD> LookUp(const Keyword (&table)[N], std::wstring_view word) {
    for (const Keyword& entry : table)
        if (word == entry.word) return entry.value;
    return std::nullopt;
}

const ControlKind* KindByKeyword(std::wstring_view word) {
    for (const ControlKind& kind : kControlKinds)
        if (word == kind.keyword) return &kind;
    return nullptr;
}

// The target a line's component suggests: playback lines feed a wave output, recording lines
// come from a wave input, the synthesizer is a MIDI output.
DWORD DefaultTargetType(DWORD componentType) {
    switch (componentType) {
    case MIXERLINE_COMPONENTTYPE_DST_SPEAKERS:
    case MIXERLINE_COMPONENTTYPE_DST_HEADPHONES:
    case MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT:
        return MIXERLINE_TARGETTYPE_WAVEOUT;
    case MIXERLINE_COMPONENTTYPE_DST_WAVEIN:
    case MIXERLINE_COMPONENTTYPE_DST_VOICEIN:
        return MIXERLINE_TARGETTYPE_WAVEIN;
    case MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER:
        return MIXERLINE_TARGETTYPE_MIDIOUT;
    default:
        return MIXERLINE_TARGETTYPE_UNDEFINED;
    }
}

enum class TokenKind { Word, Text, Equals, Comma };

struct Token {
    TokenKind kind;
    std::wstring text;
    bool spaced = false; // white space came before it
};

// A failure at one line of the text; caught by the entry points and turned into `error`. Until it
// is `located` the message lacks the number of its line.
struct ParseError {
    std::wstring message;
    bool located = false;
};

std::wstring Quote(std::wstring_view text) {
    return L"'" + std::wstring(text) + L"'";
}

std::vector<Token> Tokenize(std::wstring_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    bool spaced = true;
    while (i < line.size()) {
        const wchar_t c = line[i];
        if (std::iswspace(c)) {
            spaced = true;
            ++i;
            continue;
        }
        if (c == L'#') {
            break;
        } else if (c == L'=' || c == L',') {
            tokens.push_back({c == L'=' ? TokenKind::Equals : TokenKind::Comma, std::wstring(1, c)});
            ++i;
        } else if (c == L'"') {
            std::wstring text;
            for (++i;; ++i) {
                if (i >= line.size()) throw ParseError{L"a text has no closing quotation mark"};
                if (line[i] == L'"') break;
                if (line[i] == L'\\' && i + 1 < line.size()) ++i;
                text += line[i];
            }
            ++i;
            tokens.push_back({TokenKind::Text, std::move(text)});
        } else {
            const std::size_t start = i;
            while (i < line.size() && !std::iswspace(line[i]) && line[i] != L'=' && line[i] != L',' &&
                   line[i] != L'"' && line[i] != L'#')
                ++i;
            tokens.push_back({TokenKind::Word, std::wstring(line.substr(start, i - start))});
        }
        tokens.back().spaced = spaced;
        spaced = false;
    }
    return tokens;
}

std::optional<long long> ParseNumber(std::wstring_view word) {
    if (word.empty()) return std::nullopt;
    const std::wstring text(word);
    const bool hex = text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
    wchar_t* end = nullptr;
    errno = 0;
    const long long value = std::wcstoll(text.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    if (value < -2147483648LL || value > 4294967295LL) return std::nullopt;
    return value;
}

// A statement's settings: WORD=VALUE[,VALUE...] and bare WORDs, then the values after `=`.
struct Settings {
    struct Entry {
        std::wstring name;
        std::vector<Token> values;
        bool used = false;
    };
    std::vector<Entry> entries;
    std::optional<std::vector<Token>> values;

    Entry* Find(std::wstring_view name) {
        for (Entry& entry : entries) {
            if (entry.name != name) continue;
            entry.used = true;
            return &entry;
        }
        return nullptr;
    }
    bool Flag(std::wstring_view name) {
        Entry* entry = Find(name);
        if (entry && !entry->values.empty()) throw ParseError{Quote(name) + L" takes no value"};
        return entry != nullptr;
    }
    const Token* One(std::wstring_view name) {
        Entry* entry = Find(name);
        if (!entry) return nullptr;
        if (entry->values.size() != 1) throw ParseError{Quote(name) + L" takes one value"};
        return &entry->values.front();
    }
    std::optional<std::wstring> Text(std::wstring_view name) {
        const Token* token = One(name);
        if (!token) return std::nullopt;
        return token->text;
    }
    std::optional<long long> Number(std::wstring_view name) {
        const Token* token = One(name);
        if (!token) return std::nullopt;
        const auto number = ParseNumber(token->text);
        if (token->kind != TokenKind::Word || !number)
            throw ParseError{Quote(name) + L" needs a number, not " + Quote(token->text)};
        return number;
    }
    void CheckAllUsed(std::wstring_view what) const {
        for (const Entry& entry : entries)
            if (!entry.used)
                throw ParseError{Quote(entry.name) + L" is not a setting of " + std::wstring(what)};
    }
};

// Values separated by commas, from `tokens[i]` on.
std::vector<Token> ReadList(const std::vector<Token>& tokens, std::size_t& i) {
    std::vector<Token> list;
    for (;;) {
        if (i >= tokens.size() || tokens[i].kind == TokenKind::Equals || tokens[i].kind == TokenKind::Comma)
            throw ParseError{L"a value is missing"};
        list.push_back(tokens[i++]);
        if (i >= tokens.size() || tokens[i].kind != TokenKind::Comma) return list;
        ++i;
    }
}

Settings ReadSettings(const std::vector<Token>& tokens, std::size_t i) {
    Settings settings;
    while (i < tokens.size()) {
        const Token& token = tokens[i];
        if (token.kind == TokenKind::Equals) {
            ++i;
            settings.values = ReadList(tokens, i);
            if (i < tokens.size()) throw ParseError{L"the values must end the line"};
            break;
        }
        if (token.kind != TokenKind::Word) throw ParseError{L"unexpected " + Quote(token.text)};
        Settings::Entry entry{token.text, {}};
        ++i;
        if (i < tokens.size() && tokens[i].kind == TokenKind::Equals && !tokens[i].spaced) {
            ++i;
            entry.values = ReadList(tokens, i);
        }
        settings.entries.push_back(std::move(entry));
    }
    return settings;
}

class Parser {
public:
    enum class Scope { Card, Device, Line, Control };

    // `firstIndex` is the index the first device described will have among the card's devices.
    Parser(Scope scope, std::vector<Device>& devices, UINT firstIndex = 0)
        : scope_(scope), devices_(devices), firstIndex_(firstIndex) {}

    // Starts inside an existing device, at a line of it, for additions to it.
    void Enter(UINT deviceIndex, DWORD destinationId, DWORD lineId) {
        device_ = deviceIndex;
        destination_ = initialDestination_ = destinationId;
        line_ = lineId;
    }

    void Run(std::wstring_view text) {
        std::size_t start = 0;
        for (UINT number = 1; start <= text.size(); ++number) {
            std::size_t end = text.find(L'\n', start);
            if (end == std::wstring_view::npos) end = text.size();
            std::wstring_view line = text.substr(start, end - start);
            if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
            try {
                Statement(Tokenize(line));
            } catch (const ParseError& failure) {
                if (failure.located) throw;
                throw ParseError{L"line " + std::to_wstring(number) + L": " + failure.message, true};
            }
            start = end + 1;
        }
        FinishDevice();
        if (scope_ == Scope::Card && devices_.empty()) throw ParseError{L"the card describes no device"};
        if (scope_ == Scope::Device && devices_.empty()) throw ParseError{L"the text describes no device"};
        if ((scope_ == Scope::Line && firstLine_ == kNoLine) ||
            (scope_ == Scope::Control && firstControl_ == kNoLine))
            throw ParseError{L"the text describes nothing"};
    }

    DWORD FirstLine() const { return firstLine_; }
    DWORD FirstControl() const { return firstControl_; }

private:
    // A list whose items or selection name lines, resolved once the device is complete.
    struct PendingList {
        DWORD controlId;
        std::vector<Token> items;
        std::optional<std::vector<Token>> selection;
        UINT statement;
    };

    void Statement(const std::vector<Token>& tokens) {
        ++statement_;
        if (tokens.empty()) return;
        if (tokens[0].kind != TokenKind::Word) throw ParseError{L"a statement begins with a word"};
        const std::wstring& word = tokens[0].text;
        if (word == L"device") return DeviceStatement(tokens);
        if (word == L"destination" || word == L"source") return LineStatement(tokens, word == L"source");
        if (const ControlKind* kind = KindByKeyword(word)) return ControlStatement(*kind, tokens);
        throw ParseError{Quote(word) + L" is neither a device, a line nor a kind of control"};
    }

    Device& CurrentDevice() {
        if (device_ == kNoLine) throw ParseError{L"a device statement must come first"};
        return devices_[device_];
    }

    void DeviceStatement(const std::vector<Token>& tokens) {
        if (scope_ == Scope::Line || scope_ == Scope::Control)
            throw ParseError{L"a device cannot be added here"};
        if (scope_ == Scope::Device && !devices_.empty())
            throw ParseError{L"the text may describe one device only"};
        FinishDevice();
        if (devices_.size() >= kMaxDevices)
            throw ParseError{L"a card has at most " + std::to_wstring(kMaxDevices) + L" devices"};
        if (tokens.size() < 2 || tokens[1].kind != TokenKind::Text)
            throw ParseError{L"a device needs a quoted name"};
        Settings settings = ReadSettings(tokens, 2);
        if (settings.values) throw ParseError{L"a device has no values"};

        Device& device = devices_.emplace_back();
        device_ = static_cast<UINT>(devices_.size() - 1);
        destination_ = line_ = kNoLine;
        CopyName(device.name, tokens[1].text.c_str());
        device.mid = static_cast<WORD>(Bounded(settings.Number(L"mid").value_or(0), 0, 0xFFFF, L"mid"));
        device.pid = static_cast<WORD>(Bounded(settings.Number(L"pid").value_or(0), 0, 0xFFFF, L"pid"));
        device.support = static_cast<DWORD>(settings.Number(L"support").value_or(0));
        device.version = 0x0100;
        if (auto version = settings.Text(L"version")) device.version = ParseVersion(*version);
        settings.CheckAllUsed(L"a device");
    }

    static MMVERSION ParseVersion(const std::wstring& text) {
        const std::size_t dot = text.find(L'.');
        const auto major = ParseNumber(std::wstring_view(text).substr(0, dot));
        const auto minor = dot == std::wstring::npos ? std::optional<long long>(0)
                                                     : ParseNumber(std::wstring_view(text).substr(dot + 1));
        if (!major || !minor || *major < 0 || *major > 255 || *minor < 0 || *minor > 255)
            throw ParseError{L"a version is MAJOR.MINOR, each 0 to 255"};
        return static_cast<MMVERSION>((*major << 8) | *minor);
    }

    static long long Bounded(long long value, long long low, long long high, std::wstring_view what) {
        if (value < low || value > high)
            throw ParseError{Quote(what) + L" must lie between " + std::to_wstring(low) + L" and " +
                             std::to_wstring(high)};
        return value;
    }

    void LineStatement(const std::vector<Token>& tokens, bool source) {
        if (scope_ == Scope::Control) throw ParseError{L"a line cannot be added here"};
        Device& device = CurrentDevice();
        if (source && destination_ == kNoLine) throw ParseError{L"a source must follow its destination"};
        if (scope_ == Scope::Line && firstLine_ != kNoLine && (!source || initialDestination_ != kNoLine))
            throw ParseError{L"the text may describe one line, or one destination with its sources"};
        if (scope_ == Scope::Line && firstLine_ == kNoLine && source != (destination_ != kNoLine))
            throw ParseError{source ? L"a destination is being added, not a source"
                                    : L"a source is being added, not a destination"};
        if (device.lineCount >= kMaxLines)
            throw ParseError{L"a device has at most " + std::to_wstring(kMaxLines) + L" lines"};

        std::size_t i = 1;
        std::wstring key;
        if (i < tokens.size() && tokens[i].kind == TokenKind::Word) key = tokens[i++].text;
        if (i >= tokens.size() || tokens[i].kind != TokenKind::Text)
            throw ParseError{L"a line needs a quoted name"};
        const std::wstring& name = tokens[i++].text;
        Settings settings = ReadSettings(tokens, i);
        if (settings.values) throw ParseError{L"a line has no values; its controls have"};
        if (key.size() >= kKeyChars)
            throw ParseError{L"a key has at most " + std::to_wstring(kKeyChars - 1) + L" letters"};
        for (UINT k = 0; k < device.lineCount && !key.empty(); ++k)
            if (key == device.lines[k].key) throw ParseError{L"the key " + Quote(key) + L" is taken"};

        Line& line = device.lines[device.lineCount];
        line = Line{};
        line.destinationId = source ? destination_ : kNoLine;
        CopyName(line.key, key.c_str());
        CopyName(line.name, name.c_str());
        CopyName(line.shortName, settings.Text(L"short").value_or(name).c_str());
        const std::wstring type = settings.Text(L"type").value_or(L"undefined");
        const auto component = source ? LookUp(kSourceTypes, type) : LookUp(kDestinationTypes, type);
        if (!component)
            throw ParseError{Quote(type) + L" is not a type of " + (source ? L"source" : L"destination")};
        line.componentType = *component;
        line.channels = static_cast<DWORD>(
            Bounded(settings.Number(L"channels").value_or(2), 1, kMaxChannels, L"channels"));
        line.flags = MIXERLINE_LINEF_ACTIVE | (source ? MIXERLINE_LINEF_SOURCE : 0);
        if (settings.Flag(L"inactive")) line.flags &= ~MIXERLINE_LINEF_ACTIVE;
        if (settings.Flag(L"disconnected")) line.flags |= MIXERLINE_LINEF_DISCONNECTED;
        line.target.type = DefaultTargetType(line.componentType);
        line.target.deviceId = firstIndex_ + device_;
        if (auto target = settings.Text(L"target")) ReadTarget(*target, line.target);
        line.target.mid = device.mid;
        line.target.pid = device.pid;
        line.target.version = device.version;
        CopyName(line.target.pname, device.name);
        if (auto id = settings.Number(L"id")) {
            line.id = static_cast<DWORD>(*id);
            if (line.id == kNoLine || device.FindLine(line.id))
                throw ParseError{L"the line id " + std::to_wstring(line.id) + L" is taken"};
        } else {
            line.id = FreeLineId(device, line);
        }
        settings.CheckAllUsed(source ? L"a source" : L"a destination");

        ++device.lineCount;
        if (!source) destination_ = line.id;
        line_ = line.id;
        if (firstLine_ == kNoLine) firstLine_ = line.id;
    }

    static void ReadTarget(const std::wstring& text, Target& target) {
        const std::size_t colon = text.find(L':');
        const auto type = LookUp(kTargetTypes, std::wstring_view(text).substr(0, colon));
        if (!type) throw ParseError{Quote(text) + L" is not a target"};
        target.type = *type;
        if (colon == std::wstring::npos) return;
        const auto id = ParseNumber(std::wstring_view(text).substr(colon + 1));
        if (!id || *id < 0) throw ParseError{L"a target's device number is a number"};
        target.deviceId = static_cast<DWORD>(*id);
    }

    // Destinations get 0xFFFF0000 plus their index, sources their index in the high word and their
    // destination's index in the low word, as many drivers number them; an id taken by a line
    // added earlier moves on to the next free one.
    static DWORD FreeLineId(Device& device, const Line& line) {
        const UINT destinationIndex = line.IsSource() ? device.IndexOf(*device.FindLine(line.destinationId))
                                                      : device.DestinationCount();
        DWORD id = line.IsSource()
                       ? (device.SourceCount(*device.FindLine(line.destinationId)) << 16) | destinationIndex
                       : 0xFFFF0000u | destinationIndex;
        while (device.FindLine(id)) id = line.IsSource() ? id + 0x10000 : id + 1;
        return id;
    }

    void ControlStatement(const ControlKind& kind, const std::vector<Token>& tokens) {
        if (scope_ == Scope::Control && firstControl_ != kNoLine)
            throw ParseError{L"the text may describe one control only"};
        Device& device = CurrentDevice();
        Line* line = line_ == kNoLine ? nullptr : device.FindLine(line_);
        if (!line) throw ParseError{L"a control must follow its line"};
        if (device.controlCount >= kMaxControls)
            throw ParseError{L"a device has at most " + std::to_wstring(kMaxControls) + L" controls"};

        std::size_t i = 1;
        std::wstring name = kind.name;
        if (i < tokens.size() && tokens[i].kind == TokenKind::Text) name = tokens[i++].text;
        Settings settings = ReadSettings(tokens, i);

        Control& control = device.controls[device.controlCount];
        control = Control{};
        control.lineId = line->id;
        control.type = kind.type;
        CopyName(control.name, name.c_str());
        CopyName(control.shortName, settings.Text(L"short").value_or(name).c_str());
        const DWORD controlClass = kind.type & MIXERCONTROL_CT_CLASS_MASK;
        const bool list = controlClass == MIXERCONTROL_CT_CLASS_LIST;
        const bool uniformByDefault = list || controlClass == MIXERCONTROL_CT_CLASS_SWITCH;
        if (settings.Flag(L"uniform") || (uniformByDefault && !settings.Flag(L"per-channel")))
            control.flags |= MIXERCONTROL_CONTROLF_UNIFORM;
        if (settings.Flag(L"disabled")) control.flags |= MIXERCONTROL_CONTROLF_DISABLED;
        ReadBounds(kind, settings, control);

        if (auto id = settings.Number(L"id")) {
            control.id = static_cast<DWORD>(*id);
            if (device.FindControl(control.id))
                throw ParseError{L"the control id " + std::to_wstring(control.id) + L" is taken"};
        } else {
            while (device.FindControl(device.nextControlId)) ++device.nextControlId;
            control.id = device.nextControlId;
        }
        device.nextControlId = std::max(device.nextControlId, control.id + 1);

        Settings::Entry* items = settings.Find(L"items");
        if (list && !items) throw ParseError{L"a list control needs items"};
        if (items) {
            if (IsCustom(kind.type)) throw ParseError{L"a custom control has no items"};
            if (items->values.size() > kMaxItems)
                throw ParseError{L"a control has at most " + std::to_wstring(kMaxItems) + L" items"};
            control.flags |= MIXERCONTROL_CONTROLF_MULTIPLE;
            control.items = static_cast<DWORD>(items->values.size());
        }
        settings.CheckAllUsed(L"a control");
        ++device.controlCount;
        if (firstControl_ == kNoLine) firstControl_ = control.id;

        if (items && ShowsLines(kind.type)) {
            // The lines may still follow; the device's end resolves them.
            pending_.push_back({control.id, items->values, settings.values, statement_});
            return;
        }
        if (items) {
            for (std::size_t k = 0; k < items->values.size(); ++k) {
                ListItem& item = control.list[k];
                item.param1 = static_cast<DWORD>(k);
                CopyName(item.name, items->values[k].text.c_str());
            }
        }
        if (list) {
            SelectItems(device, control, settings.values);
        } else {
            ReadValues(control, *line, settings.values);
        }
    }

    static void ReadBounds(const ControlKind& kind, Settings& settings, Control& control) {
        long long minimum = kind.minimum, maximum = kind.maximum;
        if (auto range = settings.Text(L"range")) {
            const std::size_t dots = range->find(L"..");
            if (dots == std::wstring::npos) throw ParseError{L"a range is MIN..MAX"};
            const auto low = ParseNumber(std::wstring_view(*range).substr(0, dots));
            const auto high = ParseNumber(std::wstring_view(*range).substr(dots + 2));
            if (!low || !high || *low > *high) throw ParseError{L"a range is MIN..MAX"};
            if (IsSigned(kind.type) ? (*low < -2147483648LL || *high > 2147483647LL) : *low < 0)
                throw ParseError{L"the range does not suit the control's type"};
            minimum = *low;
            maximum = *high;
        }
        control.minimum = static_cast<DWORD>(minimum);
        control.maximum = static_cast<DWORD>(maximum);
        const auto steps = settings.Number(L"steps");
        const auto bytes = settings.Number(L"bytes");
        if (IsCustom(kind.type)) {
            if (steps) throw ParseError{L"a custom control has bytes, not steps"};
            control.steps = static_cast<DWORD>(Bounded(bytes.value_or(4), 1, kMaxCustomBytes, L"bytes"));
        } else {
            if (bytes) throw ParseError{L"only a custom control has bytes"};
            control.steps = static_cast<DWORD>(steps.value_or(std::min(maximum - minimum, 0xFFFFFFFFLL)));
        }
    }

    static DWORD ReadValue(const Control& control, const Token& token) {
        const bool switchLike = (control.type & MIXERCONTROL_CT_UNITS_MASK) == MIXERCONTROL_CT_UNITS_BOOLEAN;
        if (switchLike && token.kind == TokenKind::Word && (token.text == L"on" || token.text == L"off"))
            return token.text == L"on" ? 1 : 0;
        const auto number = token.kind == TokenKind::Word ? ParseNumber(token.text) : std::nullopt;
        if (!number) throw ParseError{Quote(token.text) + L" is not a value"};
        if (IsCustom(control.type)) return static_cast<DWORD>(*number);
        const bool inside = IsSigned(control.type) ? *number >= static_cast<LONG>(control.minimum) &&
                                                         *number <= static_cast<LONG>(control.maximum)
                                                   : *number >= control.minimum && *number <= control.maximum;
        if (!inside) throw ParseError{L"the value " + token.text + L" lies outside the control's range"};
        return static_cast<DWORD>(*number);
    }

    static void ReadValues(Control& control, const Line& line,
                           const std::optional<std::vector<Token>>& values) {
        const DWORD count = ValueCountOf(control, line);
        const DWORD channels = IsCustom(control.type) ? count : ChannelsOf(control, line);
        const DWORD perChannel = count / channels;
        // Unless given, values are 0, or the bound nearest to it.
        DWORD fill = 0;
        if (IsSigned(control.type))
            fill = static_cast<DWORD>(
                std::clamp(0L, static_cast<LONG>(control.minimum), static_cast<LONG>(control.maximum)));
        else if (!IsCustom(control.type))
            fill = control.minimum;
        std::fill_n(control.values, count, fill);
        if (!values) return;
        if (values->size() == 1) {
            std::fill_n(control.values, count, ReadValue(control, values->front()));
        } else if (values->size() == channels && perChannel > 1) {
            for (DWORD c = 0; c < channels; ++c)
                std::fill_n(control.values + c * perChannel, perChannel, ReadValue(control, (*values)[c]));
        } else if (values->size() == count) {
            for (DWORD k = 0; k < count; ++k) control.values[k] = ReadValue(control, (*values)[k]);
        } else {
            throw ParseError{L"the control holds " + std::to_wstring(count) + L" values, not " +
                             std::to_wstring(values->size())};
        }
    }

    // Marks the named items selected on every channel.
    static void SelectItems(Device& device, Control& control,
                            const std::optional<std::vector<Token>>& selection) {
        const Line& line = *device.FindLine(control.lineId);
        const DWORD channels = ChannelsOf(control, line);
        std::fill_n(control.values, channels * control.items, 0);
        std::vector<DWORD> chosen;
        if (selection) {
            for (const Token& token : *selection) {
                DWORD k = 0;
                while (k < control.items && !ItemIs(device, control.list[k], token.text)) ++k;
                if (k == control.items) throw ParseError{Quote(token.text) + L" is not an item of the list"};
                chosen.push_back(k);
            }
        } else if (IsSingleSelect(control.type)) {
            chosen.push_back(0);
        }
        if (IsSingleSelect(control.type) && chosen.size() != 1)
            throw ParseError{L"a single-select list has exactly one item selected"};
        for (DWORD c = 0; c < channels; ++c)
            for (DWORD k : chosen) control.values[c * control.items + k] = 1;
    }

    static bool ItemIs(Device& device, const ListItem& item, std::wstring_view word) {
        if (word == item.name) return true;
        const Line* line = item.showsLine ? device.FindLine(item.param1) : nullptr;
        return line && word == line->key;
    }

    void FinishDevice() {
        if (device_ == kNoLine) return;
        Device& device = devices_[device_];
        for (const PendingList& list : pending_) {
            try {
                ResolveList(device, *device.FindControl(list.controlId), list);
            } catch (const ParseError& failure) {
                throw ParseError{L"line " + std::to_wstring(list.statement) + L": " + failure.message, true};
            }
        }
        pending_.clear();
    }

    static void ResolveList(Device& device, Control& control, const PendingList& list) {
        for (std::size_t k = 0; k < list.items.size(); ++k) {
            const Line* line = FindLineByName(device, list.items[k].text);
            if (!line) throw ParseError{L"the list's item " + Quote(list.items[k].text) + L" is no line"};
            ListItem& item = control.list[k];
            item.showsLine = TRUE;
            item.param1 = line->id;
            item.param2 = line->componentType;
            CopyName(item.name, line->name);
        }
        SelectItems(device, control, list.selection);
    }

    Scope scope_;
    std::vector<Device>& devices_;
    UINT firstIndex_;
    UINT device_ = kNoLine;
    DWORD destination_ = kNoLine;
    DWORD initialDestination_ = kNoLine;
    DWORD line_ = kNoLine;
    DWORD firstLine_ = kNoLine;
    DWORD firstControl_ = kNoLine;
    UINT statement_ = 0;
    std::vector<PendingList> pending_;
};

template <class Work>
bool Guarded(std::wstring& error, Work work) {
    try {
        work();
        return true;
    } catch (const ParseError& failure) {
        error = failure.message;
    } catch (const std::bad_alloc&) {
        error = L"out of memory";
    }
    return false;
}

} // namespace

bool ParseCard(std::wstring_view text, std::vector<Device>& devices, std::wstring& error) {
    std::vector<Device> parsed;
    parsed.reserve(kMaxDevices);
    return Guarded(error, [&] {
        Parser parser(Parser::Scope::Card, parsed);
        parser.Run(text);
        devices = std::move(parsed);
    });
}

bool ParseDevice(std::wstring_view text, UINT index, Device& device, std::wstring& error) {
    std::vector<Device> parsed;
    parsed.reserve(1);
    return Guarded(error, [&] {
        Parser parser(Parser::Scope::Device, parsed, index);
        parser.Run(text);
        device = parsed.front();
    });
}

bool ParseLine(std::wstring_view text, UINT index, Device& device, DWORD destinationId, DWORD& lineId,
               std::wstring& error) {
    std::vector<Device> work;
    work.push_back(device);
    return Guarded(error, [&] {
        if (destinationId != kNoLine) {
            const Line* destination = work[0].FindLine(destinationId);
            if (!destination || destination->IsSource()) throw ParseError{L"there is no such destination"};
        }
        Parser parser(Parser::Scope::Line, work, index);
        parser.Enter(0, destinationId, kNoLine);
        parser.Run(text);
        lineId = parser.FirstLine();
        device = work[0];
    });
}

bool ParseControl(std::wstring_view text, Device& device, DWORD lineId, DWORD& controlId,
                  std::wstring& error) {
    std::vector<Device> work;
    work.push_back(device);
    return Guarded(error, [&] {
        const Line* line = work[0].FindLine(lineId);
        if (!line) throw ParseError{L"there is no such line"};
        Parser parser(Parser::Scope::Control, work);
        parser.Enter(0, line->IsSource() ? line->destinationId : line->id, lineId);
        parser.Run(text);
        controlId = parser.FirstControl();
        device = work[0];
    });
}

Line* FindLineByName(Device& device, std::wstring_view keyOrName) {
    for (UINT i = 0; i < device.lineCount; ++i)
        if (keyOrName == device.lines[i].key) return &device.lines[i];
    for (UINT i = 0; i < device.lineCount; ++i)
        if (keyOrName == device.lines[i].name) return &device.lines[i];
    return nullptr;
}

Control* FindControlByName(Device& device, const Line* line, std::wstring_view name) {
    const ControlKind* kind = KindByKeyword(name);
    for (UINT i = 0; i < device.controlCount; ++i) {
        Control& control = device.controls[i];
        if (line && control.lineId != line->id) continue;
        if (name == control.name || (kind && kind->type == control.type)) return &control;
    }
    return nullptr;
}

} // namespace simcard
