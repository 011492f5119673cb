#pragma once
// The state of the server's icon in the notification area. The icon shows whether the speakers are
// muted: no watched switch on, some of them, or all of them; its tooltip says how many. The shell
// learns of the icon only when its picture or its tooltip changed.
#include <windows.h>

#include <shellapi.h>

#include <vector>

#include "library/Gdi.h"
#include "library/String.h"

namespace TrayIcon {

// The icon's id with the shell, the same for every call about it.
constexpr UINT kIconId = 129;
// The tooltip field holds 64 characters; the text is cut to 63 and terminated whatever the shell.
constexpr unsigned kTipLength = 63;

// The record sizes of the older shell and of the shell from version 5 on.
constexpr DWORD kOlderRecordSize = 152;
constexpr DWORD kNewerRecordSize = 952;

// How many of the watched switches are on, and what the icon shows for that.
struct MuteCount {
    unsigned muted = 0;
    unsigned watched = 0;

    [[nodiscard]] UINT IconId() const noexcept;
    // The tooltip's second line, with its line feed; empty while nothing is muted.
    [[nodiscard]] MStringEx<wchar_t> Text() const;
};

// The switch's channels after a refresh: a switch some but not all of whose channels are on is
// cleared on every channel. True when `values` changed.
bool SettleChannels(std::vector<DWORD>& values);

struct State {
    MIcon someMuted;
    MIcon allMuted;
    bool added = false;
    HICON lastIcon = nullptr;
    MStringEx<wchar_t> lastTip;
    DWORD recordSize = kOlderRecordSize;
    bool newerShell = false;
    UINT_PTR clickTimer = 0; // IDT_TRAY_CLICK while it runs, else 0
    DWORD lastDoubleClick = 0;

    void Forget() {
        lastIcon = nullptr;
        lastTip.Clear();
    }
};

// The shell's version decides the record size: 952 bytes from version 5 on.
void DetectShell(State& state);

} // namespace TrayIcon
