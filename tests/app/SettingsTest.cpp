#include <doctest/doctest.h>

#include <cstring>

#include "app/shared/RegistryKey.h"
#include "app/shared/Settings.h"
#include "tests/app/AppTestSupport.h"

namespace {

struct Placement {
    LONG left, top, width, height, returnHeight;
};
static_assert(sizeof(Placement) == 20);

RegistryKey OpenScratch(const ScratchKey& scratch) {
    return RegistryKey::Open(HKEY_CURRENT_USER, scratch.Path(), KEY_ALL_ACCESS);
}

} // namespace

TEST_CASE("a typed read accepts only a value of its type and size") {
    const ScratchKey scratch;
    const BYTE bytes[24] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                            13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    scratch.SetRaw(L"dword", REG_DWORD, bytes, 4);
    scratch.SetRaw(L"three", REG_DWORD, bytes, 3);
    scratch.SetRaw(L"five", REG_BINARY, bytes, 5);
    scratch.SetRaw(L"binary4", REG_BINARY, bytes, 4);
    scratch.SetRaw(L"text4", REG_SZ, L"A", 4);
    scratch.SetRaw(L"place20", REG_BINARY, bytes, 20);
    scratch.SetRaw(L"place19", REG_BINARY, bytes, 19);
    scratch.SetRaw(L"place24", REG_BINARY, bytes, 24);
    const RegistryKey key = OpenScratch(scratch);
    REQUIRE(key);

    CHECK(key.ReadDword(L"dword") == DWORD{0x04030201});
    for (const wchar_t* name : {L"three", L"five", L"binary4", L"text4", L"missing"}) {
        CAPTURE(Wide(name));
        CHECK_FALSE(key.ReadDword(name).has_value());
    }
    const auto placement = key.ReadBinary<Placement>(L"place20");
    REQUIRE(placement);
    CHECK(std::memcmp(&*placement, bytes, 20) == 0);
    CHECK_FALSE(key.ReadBinary<Placement>(L"place19"));
    CHECK_FALSE(key.ReadBinary<Placement>(L"place24"));
    CHECK_FALSE(key.ReadBinary<Placement>(L"dword"));

    SUBCASE("a key that could not be opened reads nothing and writes nothing") {
        const RegistryKey none =
            RegistryKey::Open(HKEY_CURRENT_USER, L"Software\\Korvanworks\\No Such Key", KEY_READ);
        CHECK_FALSE(none);
        CHECK_FALSE(none.ReadDword(L"dword"));
        CHECK_FALSE(none.WriteDword(L"dword", 1));
    }
}

TEST_CASE("a text is read up to its end, with or without its terminator, and never beyond") {
    const ScratchKey scratch;
    scratch.SetRaw(L"terminated", REG_SZ, L"WIN2000", 16);
    scratch.SetRaw(L"unterminated", REG_SZ, L"WIN2000", 14);
    scratch.SetRaw(L"odd", REG_SZ, L"WIN2000", 15); // the last half unit is dropped
    scratch.SetRaw(L"inner zero", REG_SZ, L"AB\0CD", 12);
    scratch.SetRaw(L"empty", REG_SZ, L"", 0);
    scratch.SetRaw(L"expandable", REG_EXPAND_SZ, L"%TEMP%", 14);
    scratch.SetRaw(L"number", REG_DWORD, L"AB", 4);
    const RegistryKey key = OpenScratch(scratch);

    using Types = RegistryKey::TextTypes;
    struct Case {
        const wchar_t* name;
        const wchar_t* text; // null: absent
        Types types = Types::StringOrExpandable;
    };
    const Case cases[] = {
        {L"terminated", L"WIN2000"},
        {L"unterminated", L"WIN2000"},
        {L"odd", L"WIN2000"},
        {L"inner zero", L"AB"},
        {L"empty", L""},
        {L"expandable", L"%TEMP%"},
        {L"number", nullptr},
        {L"missing", nullptr},
        {L"terminated", L"WIN2000", Types::String},
        {L"expandable", nullptr, Types::String},
        {L"expandable", L"%TEMP%", Types::Any},
        {L"number", L"AB", Types::Any},
        {L"missing", nullptr, Types::Any},
    };
    for (const Case& c : cases) {
        CAPTURE(Wide(c.name));
        CAPTURE(static_cast<int>(c.types));
        const auto text = key.ReadString(c.name, RegistryKey::kDefaultMaxTextLength, c.types);
        REQUIRE(text.has_value() == (c.text != nullptr));
        if (text) CHECK(Wide(*text) == c.text);
    }
    CHECK(key.ReadString(L"terminated", 7));
    CHECK_FALSE(key.ReadString(L"terminated", 6)); // longer than allowed
}

TEST_CASE("writes store what typed reads give back, and deleting all values empties the key") {
    const ScratchKey scratch;
    const RegistryKey key = OpenScratch(scratch);
    CHECK(key.WriteDword(L"VX", 0x12345678));
    CHECK(key.WriteString(L"name", L"Line In"));
    const Placement placement{-5, 10, 395, 300, 0};
    CHECK(key.WriteBinary(L"place", &placement, sizeof placement));
    CHECK(key.ReadDword(L"VX") == DWORD{0x12345678});
    CHECK(Wide(key.ReadString(L"name").value()) == L"Line In");
    CHECK(key.ReadBinary<Placement>(L"place")->width == 395);

    CHECK(key.DeleteAllValues());
    CHECK_FALSE(scratch.Has(L"VX"));
    CHECK_FALSE(scratch.Has(L"name"));
    CHECK_FALSE(scratch.Has(L"place"));
}

TEST_CASE("the settings value packs each option in its own bits") {
    const Settings defaults;
    CHECK(defaults.Value() == 0x180FE000);
    CHECK(defaults.DeviceIndex() == 0);
    CHECK(defaults.OperationMode() == 0);
    CHECK(defaults.IsNoteEnabled(Settings::kNoteAgileMode));
    CHECK(defaults.IsNoteEnabled(Settings::kNoteDisplayResolution));
    CHECK_FALSE(defaults.UseUserNames());
    CHECK_FALSE(defaults.OnTop());
    CHECK_FALSE(defaults.SpinAccelerationSystem());
    CHECK(defaults.MinimalMargin() == 0);
    CHECK_FALSE(defaults.TrayIconHidden());
    CHECK(defaults.Taskbar());
    CHECK(defaults.TitleBar());
    CHECK(defaults.ViewMode() == 0);

    SUBCASE("operation modes are stored under codes of their own") {
        const DWORD codes[6] = {0x0000, 0x1000, 0x0800, 0x1800, 0x0400, 0x1400};
        for (unsigned mode = 0; mode < 6; ++mode) {
            Settings s(0);
            s.SetOperationMode(mode);
            CHECK(s.Value() == codes[mode]);
            CHECK(Settings(codes[mode]).OperationMode() == mode);
        }
        CHECK(Settings(0x0C00).OperationMode() == 0);
        CHECK(Settings(0x1C00).OperationMode() == 0);
    }
    SUBCASE("views 6 and 7 read as Standard") {
        CHECK(Settings(5u << 29).ViewMode() == 5);
        CHECK(Settings(6u << 29).ViewMode() == 0);
        CHECK(Settings(7u << 29).ViewMode() == 0);
    }
    SUBCASE("a writer changes only its own field") {
        Settings s(0xFFFFFFFF);
        s.SetDeviceIndex(2);
        CHECK(s.Value() == 0xFFFFFC02); // bits 8-9 go with the index
        s.SetMinimalMargin(5);
        CHECK(s.MinimalMargin() == 5);
        s.SetOnTop(false);
        CHECK(s.Value() == (0xFFFFFC02 & ~0x00200000u & ~0x03800000u) + (5u << 23));
        s.SetNoteEnabled(Settings::kNoteNoTitleBar, false);
        CHECK_FALSE(s.IsNoteEnabled(Settings::kNoteNoTitleBar));
        CHECK(s.IsNoteEnabled(Settings::kNoteMinimalView));
    }
}

TEST_CASE("settings are read and rewritten in one opening, from the default where none are stored") {
    const ScratchKey scratch;
    CHECK_FALSE(ReadSettings(scratch.Path()));
    CHECK(ReadSettingsOr(scratch.Path()) == Settings());

    SUBCASE("without a stored value a writer starts from what it is given") {
        CHECK(UpdateSettings(scratch.Path(), Settings::WithDevice(3), [](Settings& s) { s.SetOnTop(true); }));
        CHECK(scratch.Dword(L"VX") == (0x180FE000u | 3u | 0x00200000u));
    }
    SUBCASE("a writer that may not start from the default writes nothing") {
        CHECK_FALSE(UpdateSettings(scratch.Path(), std::nullopt, [](Settings& s) { s.SetOnTop(true); }));
        CHECK_FALSE(scratch.Has(L"VX"));
    }
    SUBCASE("a stored value keeps the other writers' fields") {
        scratch.SetDword(L"VX", 0x00000007);
        CHECK(UpdateSettings(scratch.Path(), Settings(), [](Settings& s) { s.SetViewMode(2); }));
        CHECK(scratch.Dword(L"VX") == (0x00000007u | (2u << 29)));
        CHECK(ReadSettings(scratch.Path())->ViewMode() == 2);
    }
    SUBCASE("a stored value of the wrong size counts as absent") {
        scratch.SetRaw(L"VX", REG_DWORD, "\x01\x02", 2);
        CHECK(ReadSettingsOr(scratch.Path()) == Settings());
    }
}
