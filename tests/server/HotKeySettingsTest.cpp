// The hot-key settings value: its bits, its defaults, and values of the wrong type or size.
#include <doctest/doctest.h>

#include "app/shared/RegistryKey.h"
#include "app/shared/Ticks.h"
#include "server/HotKeySettings.h"

namespace {

constexpr const wchar_t* kTestKey = L"Software\\Korvanworks\\Volarix Tests\\HotKey";

HotKeySettings Settings(UINT modifiers, BYTE key, bool atCursor, bool autoExit, BYTE seconds) {
    return {modifiers, key, atCursor, autoExit, seconds};
}

} // namespace

TEST_CASE("the stored bits give the modifiers, the key, the launch options and the seconds") {
    const struct {
        std::optional<DWORD> stored;
        HotKeySettings settings;
    } kCases[] = {
        {std::nullopt, Settings(0, 'A', true, false, 3)},
        {0x00000000, Settings(0, 0, false, false, 3)},
        {0xD000054B, Settings(MOD_CONTROL | MOD_ALT, 'K', true, false, 5)},
        {0x28000978, Settings(MOD_SHIFT, VK_F9, false, true, 9)},
        {0xE0000120, Settings(MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_SPACE, false, false, 1)},
        {0x80000A41, Settings(MOD_CONTROL, 'A', false, false, 3)}, // 10 seconds is too many
        {0x8000FF41, Settings(MOD_CONTROL, 'A', false, false, 3)}, // so is 255
        {0x87FF0441, Settings(MOD_CONTROL, 'A', false, false, 4)}, // bits 16 to 26 mean nothing
    };
    for (const auto& [stored, settings] : kCases) {
        CAPTURE(stored.value_or(0xFFFFFFFF));
        CHECK(DecodeHotKeySettings(stored) == settings);
    }
    CHECK_FALSE(DecodeHotKeySettings(std::nullopt).HasModifier());
    CHECK(DecodeHotKeySettings(0x20000041).HasModifier());
}

TEST_CASE("only four bytes of REG_BINARY are read as settings; anything else gives the defaults") {
    const RegistryKey key = RegistryKey::Create(HKEY_CURRENT_USER, kTestKey, KEY_ALL_ACCESS);
    REQUIRE(key);
    const BYTE bytes[] = {0x4B, 0x05, 0x00, 0xD0, 0x77};
    const HotKeySettings stored = Settings(MOD_CONTROL | MOD_ALT, 'K', true, false, 5);
    const HotKeySettings defaults;
    const struct {
        DWORD type;
        DWORD size;
        HotKeySettings read;
    } kCases[] = {
        {REG_BINARY, 4, stored},   {REG_BINARY, 2, defaults}, {REG_BINARY, 5, defaults},
        {REG_BINARY, 0, defaults}, {REG_DWORD, 4, defaults},
    };
    for (const auto& [type, size, read] : kCases) {
        CAPTURE(type);
        CAPTURE(size);
        REQUIRE(RegSetValueExW(key.Get(), kHotKeySettingsValue, 0, type, bytes, size) == ERROR_SUCCESS);
        CHECK(ReadHotKeySettings(kTestKey) == read);
    }
    key.DeleteValue(kHotKeySettingsValue);
    CHECK(ReadHotKeySettings(kTestKey) == defaults);
    RegDeleteKeyW(HKEY_CURRENT_USER, kTestKey);
}

TEST_CASE("settings are stored as the number that reads back as them, seconds as they are") {
    const struct {
        HotKeySettings settings;
        DWORD stored;
    } kCases[] = {
        {Settings(MOD_CONTROL | MOD_ALT, 'K', true, false, 5), 0xD000054B},
        {Settings(MOD_SHIFT, VK_F9, false, true, 9), 0x28000978},
        {Settings(MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_SPACE, false, false, 1), 0xE0000120},
        {Settings(0, 'A', true, false, 3), 0x10000341}, // no modifier: no hot key, but the key is kept
        {Settings(MOD_CONTROL, 'A', false, true, 0), 0x88000041}, // an empty seconds box
    };
    const RegistryKey key = RegistryKey::Create(HKEY_CURRENT_USER, kTestKey, KEY_ALL_ACCESS);
    REQUIRE(key);
    for (const auto& [settings, stored] : kCases) {
        CAPTURE(stored);
        CHECK(EncodeHotKeySettings(settings) == stored);
        WriteHotKeySettings(kTestKey, settings);
        CHECK(key.ReadBinary<DWORD>(kHotKeySettingsValue) == stored);
        CHECK(ReadHotKeySettings(kTestKey) == DecodeHotKeySettings(stored));
    }
    key.DeleteValue(kHotKeySettingsValue);
    RegDeleteKeyW(HKEY_CURRENT_USER, kTestKey);
}

TEST_CASE(
    "a press within a second of the last launch is a repeat only while the key is down, also across the "
    "tick count's wrap") {
    const struct {
        DWORD lastLaunch;
        DWORD now;
        bool keyDown;
        bool repeat;
    } kCases[] = {
        {5000, 5999, true, true},        {5000, 5999, false, false},       {5000, 6000, true, false},
        {0xFFFFFE00, 0x100, true, true}, {0xFFFFFE00, 0x400, true, false}, {0 - 2000u, 0, true, false},
    };
    for (const auto& [lastLaunch, now, keyDown, repeat] : kCases) {
        CAPTURE(lastLaunch);
        CAPTURE(now);
        CHECK(IsHotKeyRepeat(TicksBetween(lastLaunch, now), keyDown) == repeat);
    }
}
