#pragma once
// The release check: the maker's web server describes the current release in a small XML file of
// the common shareware description format. The server fetches it when it starts and then every
// twelve hours, at most once a UTC day and, after the first time, not before 08:00 UTC; when it
// names this product and a newer version, the tray dialog is told. Every failure is silent: the
// next check comes twelve hours later.
//
// The file arrives over plain HTTP, so anyone on the way can write it: it is read with a size
// limit, without a document type (and so without entities or anything fetched from elsewhere),
// and only a plain web address of it is ever handed on to a browser.
#include <windows.h>

#include <memory>
#include <optional>

#include "library/Atom.h"
#include "library/Handle.h"
#include "library/List.h"
#include "library/Lock.h"
#include "library/String.h"

namespace ReleaseCheck {

// Twelve hours between checks.
constexpr DWORD kCheckIntervalMs = 12 * 60 * 60 * 1000;
// After the first check of a run, none starts before this UTC hour.
constexpr WORD kEarliestCheckHour = 8;
// A release description is a few kilobytes; a longer answer is not one.
constexpr std::uint32_t kMaxDescriptionBytes = 1024 * 1024;
// The error values of a download that failed without a Windows error.
constexpr DWORD kShortRead = 0xFFFFFFFE;
constexpr DWORD kDownloadException = 0xFFFFFFFF;
constexpr DWORD kDescriptionTooLong = ERROR_INSUFFICIENT_BUFFER;

// What the check compares and falls back on.
struct OwnRelease {
    MStringEx<wchar_t> productName;
    MStringEx<wchar_t> productVersion;
    // Shown when the description says nothing about the changes.
    MStringEx<wchar_t> defaultChanges;
    // The maker's home page, where the download page is not a plain web address.
    MStringEx<wchar_t> homePage;
    // Where the check keeps its temporary copy of the description.
    MStringEx<wchar_t> userDataFolder;
};

// A newer release of this product, as its description tells it.
struct NewRelease {
    MStringEx<wchar_t> version;
    MStringEx<wchar_t> changes;
    MStringEx<wchar_t> downloadPage;
};

// Whether a check is due at `now` (UTC), given the time of the last attempt (all zero before the
// first). When it is, `now` becomes the last attempt, whatever the check then finds.
bool TakeScheduledCheck(SYSTEMTIME& lastCheck, const SYSTEMTIME& now) noexcept;

// Compares dotted versions part by part as numbers, the shorter one padded with zeros: 4.10 is
// newer than 4.9, and 4.2.0 is the same as 4.2.
[[nodiscard]] bool IsNewerVersion(const MStringEx<wchar_t>& remote, const MStringEx<wchar_t>& local);

// The address as WinINet is given it: "http://" in front unless it names a scheme ("//").
[[nodiscard]] MStringEx<wchar_t> RequestAddress(const MStringEx<wchar_t>& address);

// The page to open for a release: the folder of the primary download address followed by
// "/Download.aspx", or the home page when the description names none or the result is not a plain
// http or https address that a browser can be given as it stands.
[[nodiscard]] MStringEx<wchar_t> DownloadPageFor(const std::optional<MStringEx<wchar_t>>& primaryDownloadUrl,
                                                 const MStringEx<wchar_t>& homePage);

// Reads a downloaded description with the XML DOM of this thread's COM apartment. A release only
// when the description is well formed, has no document type, names this product (ignoring case)
// and a newer version.
[[nodiscard]] std::optional<NewRelease> ReadDescription(const MAtom<unsigned char>& bytes,
                                                        const OwnRelease& own);
// What ReadDescription does once the text has no document type: a document that refuses one of
// its own accord and resolves nothing outside the text reads it.
[[nodiscard]] std::optional<NewRelease> ParseDescription(const MStringEx<wchar_t>& text,
                                                         const OwnRelease& own);

// The whole response body of an HTTP or HTTPS GET, at most kMaxDescriptionBytes, into `target`.
// On failure `error` (when given) receives the Windows error or one of the values above.
bool DownloadUrlToMemory(MStringEx<wchar_t> address, const MStringEx<wchar_t>& headers,
                         const MStringEx<wchar_t>& agent, MemoryPH<unsigned char>& target,
                         DWORD* error = nullptr);

// One check against the description at `address`: the download, a copy in a temporary file for
// the time of the check, and the reading. Every failure, exceptions included, gives nothing.
[[nodiscard]] std::optional<NewRelease> CheckAddress(const MStringEx<wchar_t>& address,
                                                     const OwnRelease& own);

// The scheduled check of this program against the maker's description.
bool CheckForNewRelease(SYSTEMTIME& lastCheck, MStringEx<wchar_t>& version, MStringEx<wchar_t>& changes,
                        MStringEx<wchar_t>& downloadPage);

// Lets a worker thread post to the tray dialog only while the dialog lives. The dialog holds the
// alive token from its construction until its teardown, which runs wholly under the lock; a worker
// posts only when it gets the lock at once and finds the token still held. The dialog and its
// worker both own the gate, so whichever ends last frees it: a check that outlasts the dialog,
// even the process's wait for its workers, touches nothing that is gone.
class DialogAliveGate {
public:
    // Takes the token for the dialog.
    DialogAliveGate();
    DialogAliveGate(const DialogAliveGate&) = delete;
    DialogAliveGate& operator=(const DialogAliveGate&) = delete;

    // Holds the lock for the dialog's teardown; from its start no worker posts.
    [[nodiscard]] MLock BeginTeardown();

    // Posts when the dialog is alive and not being torn down; false (nothing posted) otherwise.
    bool PostWhileAlive(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

private:
    MLockCS lock_;
    MHandle aliveToken_;
};

// Hands a found release to the window as UM_NEW_RELEASE_FOUND. Its two objects are the window's
// once posted; until then they are held here, so that nothing is left behind when one cannot be
// made or the post fails. True when posted.
bool PostNewRelease(HWND window, DialogAliveGate& gate, const MStringEx<wchar_t>& version,
                    const MStringEx<wchar_t>& changes, const MStringEx<wchar_t>& page);

// The worker's loop: a check now, then one every twelve hours until `stop` is set. A release found
// goes to the window as UM_NEW_RELEASE_FOUND, whose parameters the receiver owns. Should the loop
// itself fail, a crash report is written and the window is asked to show the message; no further
// checks run.
DWORD NewReleaseThread(HWND window, const std::shared_ptr<DialogAliveGate>& gate, const MHandle& stop);

// The parameters of UM_NEW_RELEASE_FOUND: wParam the version and the changes, lParam the page.
using VersionAndChanges = Pair<MStringEx<wchar_t>, MStringEx<wchar_t>>;

} // namespace ReleaseCheck
