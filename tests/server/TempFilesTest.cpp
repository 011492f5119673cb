// The temporary files of the release check: path joining, folder chains, and a file that takes its
// own folder with it.
#include <doctest/doctest.h>

#include <windows.h>

#include "server/TempFiles.h"

using Text = MStringEx<wchar_t>;
using TempFileName = CVXServerDlg::TempFileName;

namespace {

bool IsFolder(const Text& path) {
    const DWORD attributes = GetFileAttributesW(path.Text());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const Text& path) {
    return GetFileAttributesW(path.Text()) != INVALID_FILE_ATTRIBUTES;
}

// A folder of its own below the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        GUID guid{};
        CoCreateGuid(&guid);
        path_ = JoinPath(Text(temp), Text(L"vx-temp-files-") + Text::FromGuid(guid));
        REQUIRE(CreateDirectoryW(path_.Text(), nullptr));
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() { RemoveTree(path_); }

    [[nodiscard]] const Text& Path() const { return path_; }
    [[nodiscard]] Text operator/(const wchar_t* name) const { return JoinPath(path_, Text(name)); }

    // The number of entries of the folder, "." and ".." aside.
    static int EntryCount(const Text& folder) {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW(JoinPath(folder, Text(L"*")).Text(), &found);
        if (search == INVALID_HANDLE_VALUE) return 0;
        int count = 0;
        do {
            if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0) ++count;
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return count;
    }

private:
    static void RemoveTree(const Text& folder) {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW(JoinPath(folder, Text(L"*")).Text(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0) continue;
                const Text entry = JoinPath(folder, Text(found.cFileName));
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(entry);
                } else {
                    SetFileAttributesW(entry.Text(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(entry.Text());
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(folder.Text());
    }

    Text path_;
};

} // namespace

TEST_CASE("joining a folder and a name leaves exactly one backslash between them") {
    const struct {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* joined;
    } kCases[] = {
        {L"C:\\Data", L"file", L"C:\\Data\\file"},
        {L"C:\\Data\\", L"\\\\file", L"C:\\Data\\file"},
        {L"C:\\Data\\", L"file", L"C:\\Data\\file"},
        {L"", L"file", L"file"},
        {L"\\", L"\\file", L"\\file"},
        {L"C:\\Data", L"\\", L"C:\\Data"},
        {L"C:\\Data", L"a\\b", L"C:\\Data\\a\\b"},
    };
    for (const auto& [folder, name, joined] : kCases) {
        CAPTURE(Text(folder).ToUtf8().Text());
        CAPTURE(Text(name).ToUtf8().Text());
        CHECK(JoinPath(Text(folder), Text(name)) == joined);
    }
}

TEST_CASE("a folder chain is made below its drive, and a file in its way stops it") {
    const ScratchFolder scratch;
    const Text deep = scratch / L"one\\two\\three";
    CHECK(CreateFolderChain(deep) == ERROR_SUCCESS);
    CHECK(IsFolder(deep));
    CHECK(CreateFolderChain(deep) == static_cast<DWORD>(ERROR_ALREADY_EXISTS));

    const Text file = scratch / L"one\\file";
    const MHandle made(CreateFileW(file.Text(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    REQUIRE(made.IsValid());
    CHECK(CreateFolderChain(file) == static_cast<DWORD>(ERROR_FILE_EXISTS));
    CHECK(CreateFolderChain(JoinPath(file, Text(L"below\\that"))) == static_cast<DWORD>(ERROR_FILE_EXISTS));
    CHECK_FALSE(Exists(JoinPath(file, Text(L"below"))));
}

TEST_CASE("a temporary file lives in a folder of its own, and both are gone after it") {
    const ScratchFolder scratch;
    const Text parent = scratch / L"TemporaryFolder";
    Text path;
    {
        TempFileName first(scratch.Path());
        TempFileName second(scratch.Path());
        REQUIRE(first.IsValid());
        REQUIRE(second.IsValid());
        path = first.Path();
        CHECK(Exists(path));
        CHECK(path.StartsWith(parent + L"\\"));
        CHECK(path.LeftOfLast(L'\\') != second.Path().LeftOfLast(L'\\'));

        // Written, closed and made read-only: still removed.
        const MemoryPH<unsigned char> bytes(16, 0x41);
        bytes.WriteToHandle(first.Get());
        first.Close();
        SetFileAttributesW(path.Text(), FILE_ATTRIBUTE_READONLY);
        CHECK(ScratchFolder::EntryCount(parent) == 2);
    }
    CHECK_FALSE(Exists(path));
    CHECK(IsFolder(parent));
    CHECK(ScratchFolder::EntryCount(parent) == 0);
}

TEST_CASE("without a usable data folder there is no temporary file, and nothing is made elsewhere") {
    const ScratchFolder scratch;
    SUBCASE("no local application data folder: nothing below the current directory") {
        wchar_t before[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, before);
        SetCurrentDirectoryW(scratch.Path().Text());
        {
            const TempFileName none{Text()};
            CHECK_FALSE(none.IsValid());
            CHECK(none.Path().IsEmpty());
        }
        CHECK(GetTempFolderPath(Text()).IsEmpty());
        CHECK(ScratchFolder::EntryCount(scratch.Path()) == 0);
        SetCurrentDirectoryW(before);
    }
    SUBCASE("a path of MAX_PATH characters or more") {
        // The per-use folder adds 58 characters: "\TemporaryFolder\{GUID}.XXXXXXXX".
        Text longFolder = scratch.Path() + L"\\";
        while (longFolder.Length() + 58 < MAX_PATH) longFolder += L"x";
        const TempFileName none(longFolder);
        CHECK_FALSE(none.IsValid());
        CHECK(none.Path().IsEmpty());
        CHECK(ScratchFolder::EntryCount(scratch.Path()) == 0);
    }
    SUBCASE("a file where the chain needs a folder") {
        const Text blocker = scratch / L"TemporaryFolder";
        const MHandle made(CreateFileW(blocker.Text(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        REQUIRE(made.IsValid());
        const TempFileName none(scratch.Path());
        CHECK_FALSE(none.IsValid());
        CHECK(none.Path().IsEmpty());
    }
}

TEST_CASE(
    "the user data folder is named by company, product and major version below local application data") {
    const Text folder = GetUserDataFolder(Text(L"Maker"), Text(L"Product"), 4);
    REQUIRE_FALSE(folder.IsEmpty());
    CHECK(folder.EndsWithNoCase(Text(L"\\Maker\\Product\\4")));
    CHECK(folder.Find(L"\\\\") < 0);
}
