// The start-with-Windows entry: when the server writes it, and which older entries it takes over.
#include <doctest/doctest.h>

#include "app/shared/RunEntry.h"

namespace {
using Text = MStringEx<wchar_t>;
const Text kOwn(L"\"C:\\Program Files\\Volarix\\VXServer.exe\"");
} // namespace

TEST_CASE("the entry is added on the first start only, and otherwise kept pointing at this server") {
    const struct {
        const wchar_t* current;
        const wchar_t* legacy;
        bool firstStart;
        bool write;
    } kCases[] = {
        {L"", L"", true, true},   // a fresh user
        {L"", L"", false, false}, // the user switched the option off
        {L"\"c:\\program files\\VOLARIX\\vxserver.exe\"", L"", false, false}, // other letter case
        {L"\"D:\\Old\\VXServer.exe\"", L"", false, true},                     // another copy of the server
        {L"\"C:\\Program Files\\Volarix\\VXServer.exe", L"", false, true},    // a length that differs
        {L"", L"C:\\Old\\Volarix.exe", false, true},                          // an older version's entry
        {L"\"D:\\Old\\VXServer.exe\"", L"D:\\Old\\VXServer.exe", false, true},
        {kOwn.Text(), L"D:\\Old\\VXServer.exe", false, false},
    };
    for (const auto& [current, legacy, firstStart, write] : kCases) {
        CAPTURE(Text(current).TextPart().size());
        CAPTURE(firstStart);
        CHECK(RunEntry::ShouldWrite(Text(current), Text(legacy), firstStart, kOwn) == write);
    }
}

TEST_CASE("an older version's entry is taken over only where it named the server or the main program") {
    const struct {
        const wchar_t* stored;
        const wchar_t* taken;
    } kCases[] = {
        {L"\"C:\\Old\\Volarix.exe\"", L"C:\\Old\\Volarix.exe"},
        {L"C:\\Old\\vxserver.EXE", L"C:\\Old\\vxserver.EXE"},
        {L"\"C:\\Old\\VXServer.exe", L"C:\\Old\\VXServer.exe"},
        {L"C:\\Tools\\Other.exe", L""},
        {L"VXServer.exe", L""}, // no folder: not a path to either program
        {L"", L""},
    };
    for (const auto& [stored, taken] : kCases) CHECK(RunEntry::TakenOverLegacyPath(Text(stored)) == taken);
}
