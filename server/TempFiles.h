#pragma once
// The server's temporary files: each lives in a folder of its own below the product's folder of
// the user's local application data, and is gone, with that folder, when its holder is destroyed.
//     <local application data>\<company>\<product>\<major>\TemporaryFolder\{GUID}.<ticks>\{GUID}
#include <windows.h>

#include "library/Handle.h"
#include "library/String.h"
#include "server/VXServerDlg.h"

// "<local application data>\<company>\<product>\<major>"; empty when Windows names no local
// application data folder for the user.
[[nodiscard]] MStringEx<wchar_t> GetUserDataFolder(const MStringEx<wchar_t>& companyName,
                                                   const MStringEx<wchar_t>& productName,
                                                   unsigned majorVersion);
// The user data folder of this program, from its own version resource.
[[nodiscard]] MStringEx<wchar_t> GetOwnUserDataFolder();

// A new folder for one temporary file below the user data folder, made with all its parents;
// empty when it cannot be made, its path would be MAX_PATH characters or longer, or there is no
// user data folder (a relative path would land below the current directory).
[[nodiscard]] MStringEx<wchar_t> GetTempFolderPath(const MStringEx<wchar_t>& userDataFolder);
[[nodiscard]] MStringEx<wchar_t> GetTempFolderPath();

// The folder and the name with exactly one backslash between them; an empty folder, or one that
// is only a backslash, gives the name, and a name that is only a backslash gives the folder.
[[nodiscard]] MStringEx<wchar_t> JoinPath(const MStringEx<wchar_t>& folder, const MStringEx<wchar_t>& name);

// Makes every missing folder of the path below its first element (a drive is never made). 0 when
// the chain now exists, ERROR_ALREADY_EXISTS when the path already was a folder, ERROR_FILE_EXISTS
// when it or one of its parents is a file, else the error of the folder that could not be made.
[[nodiscard]] DWORD CreateFolderChain(const MStringEx<wchar_t>& path);

// A new empty file with a unique name, open for reading and writing, in a temporary folder of its
// own. The string is its path and the handle its open handle; both are empty when no file could
// be made. The destructor closes the handle if it is still open, deletes the file and removes its
// folder, leaving "TemporaryFolder" and its parents for the next one.
class CVXServerDlg::TempFileName : public MStringEx<wchar_t>, public MHandle {
public:
    TempFileName();
    // In a temporary folder below the given user data folder.
    explicit TempFileName(const MStringEx<wchar_t>& userDataFolder);
    ~TempFileName() override;
    TempFileName(const TempFileName&) = delete;
    TempFileName& operator=(const TempFileName&) = delete;

    // The path of a newly made file whose handle the object now holds; empty on failure.
    MStringEx<wchar_t> Create(const MStringEx<wchar_t>& userDataFolder);

    [[nodiscard]] const MStringEx<wchar_t>& Path() const noexcept { return *this; }
};
