#include "server/TempFiles.h"

#include <rpc.h>
#include <shlobj.h>

#include "app/shared/VersionInfo.h"

using Text = MStringEx<wchar_t>;

namespace {

// Stands in for a GUID that UuidCreate could not make: IUnknown's, unique enough beside the tick
// count.
constexpr GUID kFallbackGuid = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

enum class PathKind { Missing, Folder, File };

PathKind KindOf(const Text& path) {
    const DWORD attributes = GetFileAttributesW(path.Text());
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

// The text before the first "." read as an unsigned decimal number; 0 without digits.
unsigned MajorNumberOf(const Text& productVersion) {
    unsigned major = 0;
    for (const wchar_t c : productVersion.View()) {
        if (c < L'0' || c > L'9') break;
        major = major * 10 + static_cast<unsigned>(c - L'0');
    }
    return major;
}

} // namespace

Text GetUserDataFolder(const Text& companyName, const Text& productName, unsigned majorVersion) {
    wchar_t localAppData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                localAppData)))
        return {};
    Text folder(localAppData);
    folder.TrimRightChar(L'\\');
    if (folder.IsEmpty()) return {};
    return Text::Format(L"%s\\%s\\%s\\%d", folder, companyName, productName, majorVersion);
}

Text GetOwnUserDataFolder() {
    MList<VersionString> versions(std::make_unique<VersionString>(L"CompanyName"),
                                  std::make_unique<VersionString>(L"ProductName"),
                                  std::make_unique<VersionString>(L"ProductVersion"));
    ReadVersionStrings(versions);
    return GetUserDataFolder(versions.GetAt(0)->second, versions.GetAt(1)->second,
                             MajorNumberOf(versions.GetAt(2)->second));
}

Text GetTempFolderPath(const Text& userDataFolder) {
    if (userDataFolder.IsEmpty()) return {};
    UUID guid{};
    const RPC_STATUS status = UuidCreate(&guid);
    if (status != RPC_S_OK && status != RPC_S_UUID_LOCAL_ONLY) guid = kFallbackGuid;
    Text path = JoinPath(userDataFolder,
                         Text::Format(L"TemporaryFolder\\%s.%.8X", Text::FromGuid(guid), GetTickCount()));
    if (path.Length() >= MAX_PATH) return {};
    switch (KindOf(path)) {
    case PathKind::Folder:
        return path;
    case PathKind::File:
        return {};
    case PathKind::Missing:
        break;
    }
    const DWORD result = CreateFolderChain(path);
    return result == ERROR_SUCCESS || result == ERROR_ALREADY_EXISTS ? path : Text();
}

Text GetTempFolderPath() {
    return GetTempFolderPath(GetOwnUserDataFolder());
}

Text JoinPath(const Text& folder, const Text& name) {
    if (folder.IsEmpty() || folder == L"\\") return name;
    if (folder.View().back() == L'\\') return folder + Text(name).TrimLeftChar(L'\\');
    if (name == L"\\") return folder;
    return folder + L"\\" + name;
}

DWORD CreateFolderChain(const Text& path) {
    switch (KindOf(path)) {
    case PathKind::Folder:
        return ERROR_ALREADY_EXISTS;
    case PathKind::File:
        return ERROR_FILE_EXISTS;
    case PathKind::Missing:
        break;
    }
    const MList<Text> parts = path.Split(L"\\", true, true);
    if (parts.GetCount() == 0) return ERROR_PATH_NOT_FOUND;
    Text chain = *parts.GetAt(0) + L"\\";
    for (std::uint32_t i = 1; i < parts.GetCount(); ++i) {
        chain += *parts.GetAt(i);
        if (!CreateDirectoryW(chain.Text(), nullptr)) {
            const DWORD error = GetLastError();
            switch (KindOf(chain)) {
            case PathKind::Missing:
                return error;
            case PathKind::File:
                return ERROR_FILE_EXISTS;
            case PathKind::Folder:
                break;
            }
        }
        chain += L"\\";
    }
    return ERROR_SUCCESS;
}

CVXServerDlg::TempFileName::TempFileName() : TempFileName(GetOwnUserDataFolder()) {}

CVXServerDlg::TempFileName::TempFileName(const MStringEx<wchar_t>& userDataFolder) {
    Create(userDataFolder);
}

CVXServerDlg::TempFileName::~TempFileName() {
    MHandle::Close();
    if (Path().IsEmpty()) return;
    const DWORD attributes = GetFileAttributesW(Path().Text());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(Path().Text(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    DeleteFileW(Path().Text());
    RemoveDirectoryW(Path().LeftOfLast(L'\\', false).Text());
}

MStringEx<wchar_t> CVXServerDlg::TempFileName::Create(const MStringEx<wchar_t>& userDataFolder) {
    MHandle::Close();
    MStringEx<wchar_t>::operator=(MStringEx<wchar_t>());
    const MStringEx<wchar_t> folder = GetTempFolderPath(userDataFolder);
    if (folder.IsEmpty()) return {};
    for (;;) {
        GUID guid{};
        if (FAILED(CoCreateGuid(&guid))) break;
        MStringEx<wchar_t> path = JoinPath(folder, MStringEx<wchar_t>::FromGuid(guid));
        const HANDLE file = CreateFileW(path.Text(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = GetLastError();
        Reset(file);
        if (IsValid()) {
            MStringEx<wchar_t>::operator=(path);
            return path;
        }
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
    }
    // The folder was made for this file alone.
    RemoveDirectoryW(folder.Text());
    return {};
}
