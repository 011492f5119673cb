#pragma once
// Private messages that only this process may make. Any program can post any number to a
// top-level window, and some do post or broadcast small WM_USER numbers; a private message whose
// parameters name something of this process (a heap object that the receiver takes over, a
// window, an index, a pointer) or that ends or changes something is therefore acted on only when
// this process made it. The sender notes each such message as it posts or sends it, and a
// message map entry made with route::OwnMessage handles a message only against such a note,
// which it takes back. A message that nobody here noted goes to the window's own procedure, as
// if the map had no entry for it:
//     OwnMessages::Post(window, UM_NEW_RELEASE_FOUND, wParam, lParam);   // the sender
//     route::OwnMessage<UM_NEW_RELEASE_FOUND, &CVXServerDlg::OnNewReleaseFound>,   // the map
// A note lasts until its message is handled or its window is destroyed. Any thread may note,
// post and send.
#include <windows.h>

namespace OwnMessages {

// PostMessageW of a noted message; false, with the note withdrawn, when it could not be posted.
bool Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) noexcept;
// SendMessageW of a noted message; the note goes once the call has returned, handled or not.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Takes back the note of this message, if this process made one: true once for each message
// that Post or Send noted.
bool Take(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
// Drops the notes of a window that is being destroyed: their messages never arrive.
void ForgetWindow(HWND window) noexcept;

} // namespace OwnMessages
