#include "framework/MessageMap.h"

#include <cstring>

namespace {

bool InRange(UINT value, UINT first, UINT last) noexcept {
    return value >= first && value <= last;
}

} // namespace

bool MessageEntry::Matches(UINT message, WPARAM wParam, LPARAM lParam) const noexcept {
    switch (kind) {
    case Kind::Message:
    case Kind::Own:
        return InRange(message, first, last);
    case Kind::Registered:
        return *registered != 0 && message == *registered;
    case Kind::Command: {
        if (message != WM_COMMAND) return false;
        const UINT notification = HIWORD(wParam);
        // 0 from menus and from a clicked button (BN_CLICKED), 1 from accelerators.
        const bool isCommand = notification == 0 || (notification == 1 && lParam == 0);
        return isCommand && InRange(LOWORD(wParam), first, last);
    }
    case Kind::Control:
        return message == WM_COMMAND && lParam != 0 && HIWORD(wParam) == code && LOWORD(wParam) == first;
    case Kind::Notify: {
        if (message != WM_NOTIFY || lParam == 0) return false;
        // Some notifications are byte-packed structures (a list's key press, say) and arrive at
        // any address, so the header is copied out rather than read in place.
        NMHDR header;
        std::memcpy(&header, reinterpret_cast<const void*>(lParam), sizeof header);
        return header.code == code && header.idFrom == first;
    }
    }
    return false;
}

const MessageEntry* MessageMap::Find(UINT message, WPARAM wParam, LPARAM lParam) const noexcept {
    for (const MessageMap* map = this; map; map = map->base_) {
        for (const MessageEntry& entry : map->entries_) {
            if (entry.Matches(message, wParam, lParam)) return &entry;
        }
    }
    return nullptr;
}
