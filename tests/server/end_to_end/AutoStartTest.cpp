// The start-with-Windows entry as the shipped server leaves it under the user's Run key.
#include <doctest/doctest.h>

#include <optional>

#include "app/shared/RegistryKey.h"
#include "tests/server/end_to_end/ServerFixture.h"

namespace {

std::optional<std::wstring> ReadRunValue(const wchar_t* name) {
    const auto text = RegistryKey::Open(HKEY_CURRENT_USER, kRunKey, KEY_QUERY_VALUE).ReadString(name);
    if (!text) return std::nullopt;
    return std::wstring(text->TextPart());
}

// A text with its terminator, stored as the given type.
void WriteRunValue(const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    const RegistryKey run = RegistryKey::Create(HKEY_CURRENT_USER, kRunKey, KEY_ALL_ACCESS);
    RegSetValueExW(run.Get(), name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void MarkFirstStartDone() {
    RegistryKey::Create(HKEY_CURRENT_USER, kSettingsKey, KEY_ALL_ACCESS).WriteDword(L"VXSWSSQA", 1);
}

// Runs a server until it has checked its entry: the check is posted when the hidden dialog is
// first shown, before a command that the test posts after the start.
void RunServerOnce(const ServerFixture& f) {
    ServerProcess server(f.install, L"");
    REQUIRE(server.WaitUntilRunning());
    server.Command(402);
    REQUIRE(server.WaitForExit());
}

} // namespace

TEST_CASE("a fresh user's server adds its entry once; an entry switched off stays off") {
    ServerFixture f;
    const std::wstring own = L"\"" + f.install.ServerPath() + L"\"";
    RunServerOnce(f);
    CHECK(ReadRunValue(kRunValue) == own);
    CHECK(RegistryKey::Open(HKEY_CURRENT_USER, kSettingsKey, KEY_QUERY_VALUE).ReadDword(L"VXSWSSQA") == 1u);

    RegistryKey::Create(HKEY_CURRENT_USER, kRunKey, KEY_ALL_ACCESS).DeleteValue(kRunValue);
    RunServerOnce(f);
    CHECK_FALSE(ReadRunValue(kRunValue));
}

TEST_CASE("an entry naming another copy is corrected, and an older version's entry is taken over") {
    const struct {
        const char* what;
        const wchar_t* current;
        const wchar_t* legacy;
        bool legacyStays;
        DWORD currentType = REG_SZ;
    } kCases[] = {
        {"another folder", L"\"C:\\Old Place\\VXServer.exe\"", nullptr, false},
        {"legacy main program", nullptr, L"\"C:\\Old Place\\Volarix.exe\"", false},
        {"both, legacy server", L"\"C:\\Old Place\\VXServer.exe\"", L"C:\\Old Place\\VXServer.exe", false},
        {"legacy unrelated", L"\"C:\\Old Place\\VXServer.exe\"", L"C:\\Tools\\Other.exe", true},
        // The option shows any value as on, so one of another type is made a text again.
        {"a value of another type", L"\"C:\\Old Place\\VXServer.exe\"", nullptr, false, REG_BINARY},
    };
    for (const auto& [what, current, legacy, legacyStays, currentType] : kCases) {
        CAPTURE(std::string(what));
        ServerFixture f;
        MarkFirstStartDone();
        if (current) WriteRunValue(kRunValue, current, currentType);
        if (legacy) WriteRunValue(kLegacyRunValue, legacy);
        RunServerOnce(f);
        CHECK(ReadRunValue(kRunValue) == L"\"" + f.install.ServerPath() + L"\"");
        CHECK(ReadRunValue(kLegacyRunValue).has_value() == legacyStays);
    }
}

TEST_CASE("an entry that names this server in other letters, or an unrelated older one alone, is left") {
    ServerFixture f;
    MarkFirstStartDone();
    std::wstring upper = L"\"" + f.install.ServerPath() + L"\"";
    for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
    WriteRunValue(kRunValue, upper);
    RunServerOnce(f);
    CHECK(ReadRunValue(kRunValue) == upper);

    RegistryKey::Create(HKEY_CURRENT_USER, kRunKey, KEY_ALL_ACCESS).DeleteValue(kRunValue);
    WriteRunValue(kLegacyRunValue, L"C:\\Tools\\Other.exe");
    RunServerOnce(f);
    CHECK_FALSE(ReadRunValue(kRunValue));
    CHECK(ReadRunValue(kLegacyRunValue) == L"C:\\Tools\\Other.exe");
}
