#include "framework/OwnMessages.h"

#include <algorithm>
#include <vector>

#include "library/Lock.h"

namespace OwnMessages {

namespace {

struct Note {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;

    bool operator==(const Note&) const noexcept = default;
};

// The messages on their way. There are few at a time, so a list does. It is never destroyed: a
// worker may still post while the process's statics go.
class Notes {
public:
    static Notes& Get() {
        static Notes* const notes = new Notes;
        return *notes;
    }

    bool Add(const Note& note) noexcept {
        const MLock lock(section_);
        try {
            notes_.push_back(note);
            return true;
        } catch (...) {
            return false;
        }
    }
    bool Take(const Note& note) noexcept {
        const MLock lock(section_);
        const auto found = std::find(notes_.begin(), notes_.end(), note);
        if (found == notes_.end()) return false;
        notes_.erase(found);
        return true;
    }
    void ForgetWindow(HWND window) noexcept {
        const MLock lock(section_);
        std::erase_if(notes_, [window](const Note& note) { return note.window == window; });
    }

private:
    MLockCS section_;
    std::vector<Note> notes_;
};

} // namespace

bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const Note note{window, message, wParam, lParam};
    if (!Notes::Get().Add(note)) return false;
    if (PostMessageW(window, message, wParam, lParam)) return true;
    Notes::Get().Take(note);
    return false;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const Note note{window, message, wParam, lParam};
    if (!Notes::Get().Add(note)) return 0;
    const LRESULT result = SendMessageW(window, message, wParam, lParam);
    Notes::Get().Take(note);
    return result;
}

bool Take(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return Notes::Get().Take({window, message, wParam, lParam});
}

void ForgetWindow(HWND window) noexcept {
    Notes::Get().ForgetWindow(window);
}

} // namespace OwnMessages
