// The server's icon in the notification area: its picture and tooltip follow the speakers' mute
// switches, the main program's option and a restarted shell take it away and bring it back, and
// clicks on it start the main program or open its menu.
#include <doctest/doctest.h>

#include <vector>

#include "app/shared/NamedObjects.h"
#include "app/shared/RegistryKey.h"
#include "tests/server/end_to_end/NotificationArea.h"
#include "tests/server/end_to_end/ServerFixture.h"
#include "tests/support/Input.h"
#include "tests/support/WideText.h"

namespace {

constexpr UINT kIconId = 129;
constexpr DWORD kTrayIconHiddenBit = 1u << 26;

// The icon's tooltip once it is shown with the expected one, or the last one seen.
std::wstring WaitForTip(const std::wstring& expected) {
    std::wstring seen;
    WaitUntil([&] {
        const auto icon = FindTrayIcon();
        seen = icon ? icon->tip : L"";
        return seen == expected;
    });
    return seen;
}

bool IconShown() {
    return FindTrayIcon().has_value();
}

void SetTrayIconOption(bool hidden) {
    const RegistryKey settings = RegistryKey::Create(HKEY_CURRENT_USER, kSettingsKey, KEY_ALL_ACCESS);
    const DWORD value = settings.ReadDword(L"VX").value_or(0x180FE000);
    settings.WriteDword(L"VX", hidden ? value | kTrayIconHiddenBit : value & ~kTrayIconHiddenBit);
    const MHandle changed = CreateSharedEvent(SharedEvent::TrayIconChange);
    SetEvent(changed.Get());
}

void Click(const RECT& at, DWORD down, DWORD up, int times = 1) {
    Input::Click({(at.left + at.right) / 2, (at.top + at.bottom) / 2}, down, up, times);
}

} // namespace

TEST_CASE("the icon and its tooltip say how many of the speakers' mute switches are on") {
    ServerFixture f;
    const DWORD masterMute = f.card.Control(0, L"master", L"mute");
    const DWORD headsetMute = f.card.Control(1, L"speaker", L"mute");
    ServerProcess server(f.install, L"");
    REQUIRE(server.WaitUntilRunning());

    const struct {
        DWORD master, headset;
        const wchar_t* tip;
        bool sound, mute;
    } kSteps[] = {
        {0, 0, L"Volarix 4", true, false},
        {1, 0, L"Volarix 4\n1 speaker-output mute is \"On\"", true, true},
        {1, 1, L"Volarix 4\nall speaker-output mutes are \"On\"", false, true},
        {0, 1, L"Volarix 4\n1 speaker-output mute is \"On\"", true, true},
        {0, 0, L"Volarix 4", true, false},
    };
    for (const auto& [master, headset, tip, sound, mute] : kSteps) {
        CAPTURE(master);
        CAPTURE(headset);
        f.card.SetValues(0, masterMute, {master});
        f.card.SetValues(1, headsetMute, {headset});
        CHECK(WaitForTip(tip) == tip);
        const auto icon = FindTrayIcon();
        REQUIRE(icon);
        TrayPicture picture;
        WaitUntil([&] {
            picture = ReadTrayPicture(icon->screen);
            return picture.sound == sound && picture.mute == mute;
        });
        CHECK(picture.sound == sound);
        CHECK(picture.mute == mute);
    }
}

TEST_CASE("only speaker switches named for muting count, each once; disagreeing channels are switched off") {
    const struct {
        const wchar_t* card;
        const wchar_t* tip;
    } kCases[] = {
        {L"device \"One\"\n"
         L"  destination \"Speakers\" type=speakers channels=2\n"
         L"    mute \"Speaker Mute\" = on\n"
         L"    onoff \"Muted Bass\" = on\n" // not the word on its own
         L"  destination \"Headphones\" type=headphones\n"
         L"    mute \"Headphone Mute\" = on\n", // not a speaker line
         L"Volarix 4\nthe speaker-output mute is \"On\""},
        {L"device \"Two\"\n"
         L"  destination \"Front\" type=speakers channels=2\n"
         L"    mute \"Front Mute\" per-channel = on, off\n" // disagreeing: cleared, off
         L"  destination \"Rear\" type=speakers\n"
         L"    mute \"Rear MUTE\" disabled = on\n" // disabled: off
         L"  destination \"Side\" type=speakers\n"
         L"    mute \"Side Mute\" = on\n",
         L"Volarix 4\n1 speaker-output mute is \"On\""},
        {L"device \"Three\"\n"
         L"  destination \"Speakers\" type=speakers\n"
         L"    volume \"Volume\" = 100\n",
         L"Volarix 4"},
        {L"device \"Four\"\n"
         L"  destination \"Front\" type=speakers\n"
         L"    mute \"Front Mute\" = on\n"
         L"  destination \"Rear\" type=speakers\n"
         L"    mute \"Rear Mute\" = on\n"
         L"  destination \"Side\" type=speakers\n"
         L"    mute \"Side Mute\" = off\n",
         L"Volarix 4\n2 speaker-output mutes are \"On\""},
        {L"device \"Five\"\n" // the selector leads to the speakers' switch twice more: one switch
         L"  destination spk \"Speakers\" type=speakers\n"
         L"    mute \"Speaker Mute\" = on\n"
         L"    mux \"Output\" items=spk, spk\n",
         L"Volarix 4\nthe speaker-output mute is \"On\""},
        {L"device \"Six A\"\n" // equal control ids on two devices: two switches
         L"  destination \"Speakers\" type=speakers\n"
         L"    mute \"Speaker Mute\" id=7 = on\n"
         L"device \"Six B\"\n"
         L"  destination \"Speakers\" type=speakers\n"
         L"    mute \"Speaker Mute\" id=7 = off\n",
         L"Volarix 4\n1 speaker-output mute is \"On\""},
    };
    for (const auto& [card, tip] : kCases) {
        CAPTURE(std::wstring(card).substr(8, 6));
        ServerFixture f;
        f.card.LoadCard(card);
        ServerProcess server(f.install, L"");
        REQUIRE(server.WaitUntilRunning());
        CHECK(WaitForTip(tip) == tip);
    }
    ServerFixture f;
    f.card.LoadCard(kCases[1].card);
    const DWORD front = f.card.Control(0, L"Front", L"mute");
    ServerProcess server(f.install, L"");
    REQUIRE(server.WaitUntilRunning());
    REQUIRE(WaitForTip(kCases[1].tip) == kCases[1].tip);
    CHECK(f.card.Values(0, front) == std::vector<DWORD>{0, 0});
}

TEST_CASE("the main program's option and a restarted shell take the icon away and bring it back") {
    ServerFixture f;
    ServerProcess server(f.install, L"");
    REQUIRE(server.WaitUntilRunning());
    REQUIRE(WaitUntil(IconShown));

    SetTrayIconOption(true);
    CHECK(WaitUntil([] { return !IconShown(); }));
    SetTrayIconOption(false);
    CHECK(WaitUntil(IconShown));

    RemoveTrayIcon(server.Dialog(), kIconId);
    REQUIRE(WaitUntil([] { return !IconShown(); }));
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    CHECK(WaitUntil(IconShown));

    // With the option off a restarted shell gets no icon.
    SetTrayIconOption(true);
    REQUIRE(WaitUntil([] { return !IconShown(); }));
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    server.Command(402);
    REQUIRE(server.WaitForExit());
    CHECK_FALSE(IconShown());
}

TEST_CASE("a click or a double click on the icon starts one main program from the tray") {
    const struct {
        const char* what;
        int clicks;
    } kCases[] = {{"click", 1}, {"double click", 2}};
    for (const auto& [what, clicks] : kCases) {
        CAPTURE(std::string(what));
        ServerFixture f;
        ServerProcess server(f.install, L"");
        REQUIRE(server.WaitUntilRunning());
        std::optional<TrayIconSeen> icon;
        REQUIRE(WaitUntil([&] { return (icon = FindTrayIcon()).has_value(); }));
        Click(icon->screen, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, clicks);
        REQUIRE(WaitUntil([&] { return f.install.Launches().size() == 1; }));
        // A single click's start waits for the double-click time; nothing more comes after it.
        Sleep(GetDoubleClickTime() * 2);
        server.Command(402);
        REQUIRE(server.WaitForExit());
        const std::vector<Launch> launches = f.install.Launches();
        REQUIRE(launches.size() == 1);
        CHECK(launches[0].commandLine ==
              L"\"*/P:" + f.install.Folder() + L"*\"\"*/H:FromSysTrayMenu*\"\"*/O:Default*\"\"*/E:User*\"");
    }
}
