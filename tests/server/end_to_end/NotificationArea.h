#pragma once
// The notification area as the shell of the test prefix shows it, read from outside: the shell
// keeps one tooltip tool per icon, whose text is the icon's tooltip and whose rectangle is where
// the icon is drawn (empty once the icon is gone). The icon's picture is read off the screen.
#include <windows.h>

#include <optional>
#include <string>

struct TrayIconSeen {
    std::wstring tip;
    RECT screen{}; // where the icon is drawn
};

// The shown icon whose tooltip begins with the text, if any.
std::optional<TrayIconSeen> FindTrayIcon(const wchar_t* tipStart = L"Volarix");

// What the icon's picture shows: the speaker's sound in blue, a mute in red.
struct TrayPicture {
    bool sound = false;
    bool mute = false;
};
TrayPicture ReadTrayPicture(const RECT& screen);

// The shell forgets the icon, as a shell that restarts does.
void RemoveTrayIcon(HWND owner, UINT id);
