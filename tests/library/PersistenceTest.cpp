#include "library/Atom.h"
#include "library/Handle.h"
#include "library/String.h"
#include "tests/library/ForeignModule.h"
#include "tests/library/Raises.h"

#include <doctest/doctest.h>
#include <winioctl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A folder of its own under the temporary folder, emptied and removed at the end.
class TempFolder {
public:
    TempFolder() {
        std::array<wchar_t, MAX_PATH> temp{};
        GetTempPathW(MAX_PATH, temp.data());
        path_ =
            std::wstring(temp.data()) + L"vx-persistence-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~TempFolder() {
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((path_ + L"*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do DeleteFileW((path_ + found.cFileName).c_str());
            while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(path_.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::wstring operator/(const wchar_t* name) const { return path_ + name; }

private:
    std::wstring path_;
};

// Reading and writing files without the code under test.
Bytes ReadAll(const std::wstring& path) {
    const MHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
    REQUIRE(file.IsValid());
    Bytes content(GetFileSize(file.Get(), nullptr));
    DWORD read = 0;
    REQUIRE(ReadFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &read, nullptr));
    content.resize(read);
    return content;
}

void WriteAll(const std::wstring& path, const Bytes& content) {
    const MHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    REQUIRE(file.IsValid());
    DWORD written = 0;
    REQUIRE(WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

MemoryPH<unsigned char> Buffer(const Bytes& content) {
    MemoryPH<unsigned char> buffer(static_cast<std::uint32_t>(content.size()));
    std::copy(content.begin(), content.end(), buffer.begin());
    return buffer;
}

template <class T>
Bytes Content(const MAtom<T>& buffer) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.Data());
    return Bytes(bytes, bytes + buffer.Count() * sizeof(T));
}

MHandle OpenReadWrite(const std::wstring& path) {
    return MHandle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr));
}

} // namespace

TEST_CASE("saving a buffer creates, truncates or overwrites the file as the disposition says") {
    const TempFolder folder;
    const auto path = folder / L"save.bin";

    DWORD error = 99;
    CHECK(MemoryPH<unsigned char>().SaveFileCreate(path.c_str(), FILE_ATTRIBUTE_NORMAL, &error));
    CHECK(error == 0);
    CHECK(ReadAll(path).empty());

    CHECK(Buffer({'a', 'b', 'c', 'd'}).SaveFileCreate(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    CHECK(Buffer({'X', 'Y'}).SaveFile(path.c_str(), OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    CHECK(ReadAll(path) == Bytes{'X', 'Y', 'c', 'd'});
    CHECK(Buffer({'Z'}).SaveFile(path.c_str(), OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL));
    CHECK(ReadAll(path) == Bytes{'Z', 'Y', 'c', 'd'});

    MemoryPH<wchar_t> wide(2);
    wide[0] = 0x0102;
    wide[1] = 0x0304;
    CHECK(wide.SaveFileCreate(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    CHECK(ReadAll(path) == Bytes{2, 1, 4, 3});

    const auto nowhere = folder / L"missing\\save.bin";
    CHECK_FALSE(Buffer({1}).SaveFileCreate(nowhere.c_str(), FILE_ATTRIBUTE_NORMAL, &error));
    CHECK(error == ERROR_PATH_NOT_FOUND);
    CHECK(FailureOf([&] { Buffer({1}).SaveFileCreate(nowhere.c_str(), FILE_ATTRIBUTE_NORMAL); }) ==
          AtomFailure{MAtomException::TransferFailed, ERROR_PATH_NOT_FOUND});

    SUBCASE("it writes exclusively, so a file that another holds open is not touched") {
        const MHandle other = OpenReadWrite(path);
        REQUIRE(other.IsValid());
        CHECK_FALSE(Buffer({9}).SaveFileCreate(path.c_str(), FILE_ATTRIBUTE_NORMAL, &error));
        CHECK(error == ERROR_SHARING_VIOLATION);
    }
}

TEST_CASE("appending creates a missing file and adds to the end while others share it") {
    const TempFolder folder;
    const auto path = folder / L"append.bin";

    Buffer({1, 2}).AppendFile(path.c_str());
    CHECK(ReadAll(path) == Bytes{1, 2});
    const MHandle reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
    REQUIRE(reader.IsValid());
    Buffer({3}).AppendFile(path.c_str());
    MemoryPH<unsigned char>().AppendFile(path.c_str());
    CHECK(ReadAll(path) == Bytes{1, 2, 3});

    CHECK(FailureOf([&] { Buffer({1}).AppendFile((folder / L"missing\\append.bin").c_str()); }) ==
          AtomFailure{MAtomException::InvalidHandle, ERROR_INVALID_HANDLE});
}

TEST_CASE("writing into an open handle starts where asked, leaves the rest and keeps the handle open") {
    const TempFolder folder;
    const auto path = folder / L"handle.bin";
    WriteAll(path, {'1', '2', '3', '4', '5', '6'});
    const MHandle file = OpenReadWrite(path);
    REQUIRE(file.IsValid());

    LARGE_INTEGER two{};
    two.QuadPart = 2;
    REQUIRE(SetFilePointerEx(file.Get(), two, nullptr, FILE_BEGIN));
    Buffer({'c'}).WriteToHandle(file.Get());
    Buffer({'a'}).WriteHandleFromStart(file.Get());
    Buffer({'b'}).WriteToHandle(file.Get());
    Buffer({'e', 'n', 'd'}).AppendToHandle(file.Get());
    CHECK(ReadAll(path) == Bytes{'a', 'b', 'c', '4', '5', '6', 'e', 'n', 'd'});

    for (HANDLE invalid : {HANDLE{}, INVALID_HANDLE_VALUE}) {
        const auto buffer = Buffer({1});
        CHECK(FailureOf([&] { buffer.WriteToHandle(invalid); }) == AtomFailure{1004, ERROR_INVALID_HANDLE});
        CHECK(FailureOf([&] { buffer.WriteHandleFromStart(invalid); }) ==
              AtomFailure{1004, ERROR_INVALID_HANDLE});
        CHECK(FailureOf([&] { buffer.AppendToHandle(invalid); }) == AtomFailure{1004, ERROR_INVALID_HANDLE});
    }
}

TEST_CASE("the chunked transfer moves a buffer in several calls and reports failed and short ones") {
    const TempFolder folder;
    const auto path = folder / L"chunks.bin";
    const Bytes content{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    {
        const MHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        Persistence::WriteChunked(file.Get(), content.data(), content.size(), 3);
    }
    CHECK(ReadAll(path) == content);

    const MHandle file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    Bytes read(10);
    Persistence::ReadChunked(file.Get(), read.data(), 6, 4);
    CHECK(Bytes(read.begin(), read.begin() + 6) == Bytes(content.begin(), content.begin() + 6));
    CHECK(FailureOf([&] { Persistence::ReadChunked(file.Get(), read.data(), 5, 4); }) ==
          AtomFailure{MAtomException::TransferFailed, ERROR_READ_FAULT});
    CHECK(FailureOf([&] { Persistence::WriteChunked(file.Get(), content.data(), 2); }) ==
          AtomFailure{MAtomException::TransferFailed, ERROR_ACCESS_DENIED});
    CHECK(FailureOf([&] { Persistence::WriteChunked(file.Get(), content.data(), 0); }) == AtomFailure{});
}

TEST_CASE("loading a file gives a buffer of exactly its elements") {
    const TempFolder folder;
    const auto even = folder / L"even.bin", odd = folder / L"odd.bin", empty = folder / L"empty.bin";
    WriteAll(even, {'a', 0, 'b', 0});
    WriteAll(odd, {1, 2, 3, 4, 5});
    WriteAll(empty, {});

    MemoryPH<wchar_t> wide;
    wide.LoadFile(even.c_str());
    CHECK(std::wstring(wide.begin(), wide.end()) == L"ab");
    MemoryPH<unsigned char> bytes;
    CHECK(Content(bytes.LoadFile(odd.c_str())) == Bytes{1, 2, 3, 4, 5});
    CHECK(bytes.LoadFile(empty.c_str()).Count() == 0);

    MStringEx<wchar_t> text(L"old");
    text.LoadFile(empty.c_str());
    CHECK(text.Count() == 0);
    text.LoadFile(even.c_str());
    CHECK(text.Count() == 2);

    CHECK(FailureOf([&] { wide.LoadFile(odd.c_str()); }) == AtomFailure{MAtomException::WrongStorageKind, 0});
    CHECK(wide.Count() == 0);

    SUBCASE("a missing file clears the buffer; the form with a maximum reports the system error") {
        const auto missing = folder / L"missing.bin";
        MHandle holder;
        struct Case {
            const char* form;
            std::function<void(MemoryPH<unsigned char>&)> load;
            std::uint32_t error;
        };
        const Case cases[] = {
            {"path", [&](auto& b) { b.LoadFile(missing.c_str()); }, ERROR_INVALID_HANDLE},
            {"path and holder", [&](auto& b) { b.LoadFile(missing.c_str(), holder); }, ERROR_INVALID_HANDLE},
            {"path, maximum and holder", [&](auto& b) { b.LoadFile(missing.c_str(), 9, &holder); },
             ERROR_FILE_NOT_FOUND},
            {"path, maximum and no holder", [&](auto& b) { b.LoadFile(missing.c_str(), 9, nullptr); },
             ERROR_FILE_NOT_FOUND},
        };
        for (const auto& c : cases) {
            CAPTURE(c.form);
            auto buffer = Buffer({1, 2});
            CHECK(FailureOf([&] { c.load(buffer); }) == AtomFailure{MAtomException::InvalidHandle, c.error});
            CHECK(buffer.Count() == 0);
        }
    }
    SUBCASE("a view cannot be loaded into and is left as it was") {
        std::array<unsigned char, 2> memory{7, 8};
        ShellMemory<unsigned char> view(memory.data(), 2);
        CHECK(FailureOf([&] { view.LoadFile(odd.c_str()); }) ==
              AtomFailure{MAtomException::WrongStorageKind, 0});
        CHECK(view.Count() == 2);
    }
    SUBCASE("a global-memory buffer loads a file and hands it out as a stream") {
        HandleMemory<unsigned char> image;
        image.LoadFile(odd.c_str());
        REQUIRE(image.Stream() != nullptr);
        CHECK(StreamSize(image.Stream()) == 5);
        CHECK(Content(image) == Bytes{1, 2, 3, 4, 5});
    }
}

TEST_CASE("a prefix load keeps the file open, and loading from the handle reads the next part") {
    const TempFolder folder;
    const auto path = folder / L"parts.bin";
    WriteAll(path, {1, 2, 3, 4, 5, 6});

    MHandle holder;
    MemoryPH<unsigned char> head;
    head.LoadFile(path.c_str(), 2, &holder);
    CHECK(Content(head) == Bytes{1, 2});
    REQUIRE(holder.IsValid());
    CHECK_FALSE(OpenReadWrite(path).IsValid());

    MemoryPH<unsigned char> next(3);
    CHECK(Content(next.LoadHandle(holder)) == Bytes{3, 4, 5});
    CHECK(Content(next.LoadHandle(holder)) == Bytes{6});
    CHECK(next.LoadHandle(holder).Count() == 0);

    std::array<unsigned char, 4> memory{};
    ShellMemory<unsigned char> view(memory.data(), 4);
    head.LoadFile(path.c_str(), holder);
    CHECK(head.Count() == 6);
    CHECK(view.LoadHandle(holder).Count() == 0);
    CHECK(view.Data() == memory.data());

    CHECK(head.LoadFile(path.c_str(), 0, nullptr).Count() == 0);
    CHECK(head.LoadFile(path.c_str(), 100, nullptr).Count() == 6);
    holder.Close();
    CHECK(OpenReadWrite(path).IsValid());

    SUBCASE("what is left must be whole elements, and the holder must hold a file") {
        MHandle wideHolder;
        MemoryPH<unsigned char> one;
        one.LoadFile(path.c_str(), 1, &wideHolder);
        MemoryPH<wchar_t> wide(4);
        CHECK(FailureOf([&] { wide.LoadHandle(wideHolder); }) ==
              AtomFailure{MAtomException::WrongStorageKind, 0});
        CHECK(FailureOf([&] { wide.LoadHandle(MHandle()); }) == AtomFailure{1004, ERROR_INVALID_HANDLE});
    }
}

TEST_CASE("a file of 4 GiB or more is refused, not loaded in part") {
    const TempFolder folder;
    const auto path = folder / L"huge.bin";
    {
        const MHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        REQUIRE(file.IsValid());
        DWORD returned = 0;
        DeviceIoControl(file.Get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        LARGE_INTEGER size{};
        size.QuadPart = 0x100000002LL;
        REQUIRE(SetFilePointerEx(file.Get(), size, nullptr, FILE_BEGIN));
        REQUIRE(SetEndOfFile(file.Get()));
    }
    auto buffer = Buffer({1});
    CHECK(FailureOf([&] { buffer.LoadFile(path.c_str()); }) ==
          AtomFailure{MAtomException::WrongStorageKind, 0});
    CHECK(buffer.Count() == 0);
    CHECK(FailureOf([&] { buffer.LoadFile(path.c_str(), 1, nullptr); }) ==
          AtomFailure{MAtomException::WrongStorageKind, 0});
}

TEST_CASE("resources written into a module file are read back from it") {
    const TempFolder folder;
    const auto module = folder / L"resources.exe";
    std::array<wchar_t, MAX_PATH> self{};
    GetModuleFileNameW(nullptr, self.data(), MAX_PATH);
    REQUIRE(CopyFileW(self.data(), module.c_str(), FALSE));

    CHECK(Buffer({'h', 'e', 'l', 'l', 'o'})
              .UpdateModuleResource(module.c_str(), RT_RCDATA, 7, LANG_NEUTRAL, SUBLANG_NEUTRAL, FALSE));
    std::array<unsigned char, 4> png{0x89, 'P', 'N', 'G'};
    CHECK(ShellMemory<unsigned char>(png.data(), 4)
              .UpdateModuleResource(module.c_str(), L"PNG", 8, LANG_NEUTRAL, SUBLANG_NEUTRAL, FALSE));

    MemoryPH<unsigned char> bytes;
    CHECK(Content(bytes.LoadResourceFromFile(module.c_str(), RT_RCDATA, 7)) ==
          Bytes{'h', 'e', 'l', 'l', 'o'});
    HandleMemory<unsigned char> image;
    image.LoadResourceFromFile(module.c_str(), L"PNG", 8);
    CHECK(Content(image) == Bytes{0x89, 'P', 'N', 'G'});
    REQUIRE(image.Stream() != nullptr);
    CHECK(StreamSize(image.Stream()) == 4);

    SUBCASE("the module file is opened as data, so one that could not run here still gives its resources") {
        MarkForAnotherProcessor(module);
        CHECK(Content(bytes.LoadResourceFromFile(module.c_str(), RT_RCDATA, 7)) ==
              Bytes{'h', 'e', 'l', 'l', 'o'});
        image.Clear();
        image.LoadResourceFromFile(module.c_str(), L"PNG", 8);
        CHECK(Content(image) == Bytes{0x89, 'P', 'N', 'G'});
    }
    SUBCASE("what cannot be found or does not fit leaves the buffer cleared, without an exception") {
        MemoryPH<wchar_t> wide(3);
        wide.LoadResourceFromFile(module.c_str(), RT_RCDATA, 7);
        CHECK(wide.Count() == 0);
        CHECK(Buffer({1}).LoadResourceFromFile(module.c_str(), RT_RCDATA, 99).Count() == 0);
        CHECK(Buffer({1}).LoadResource(nullptr, RT_RCDATA, 7).Count() == 0);
        // A file that cannot be loaded gives nothing, not the resource of the program's own module.
        CHECK(Buffer({1}).LoadResourceFromFile((folder / L"missing.exe").c_str(), RT_RCDATA, 17).Count() ==
              0);
        image.LoadResourceFromFile((folder / L"missing.exe").c_str(), L"PNG", 18);
        CHECK(image.IsEmpty());
        CHECK(image.Stream() == nullptr);
        image.LoadResourceFromFile(module.c_str(), L"PNG", 99);
        CHECK(image.IsEmpty());
    }
    SUBCASE("a view or a null type is refused before anything is read") {
        ShellMemory<unsigned char> view(png.data(), 4);
        CHECK(FailureOf([&] { view.LoadResourceFromFile(module.c_str(), RT_RCDATA, 7); }) ==
              AtomFailure{MAtomException::WrongStorageKind, 0});
        CHECK(FailureOf([&] { Buffer({1}).LoadResourceFromFile(module.c_str(), nullptr, 7); }) ==
              AtomFailure{MAtomException::NoData, 0});
    }
    SUBCASE("the library's resource module, when set, is where the own resources come from") {
        const ModuleHolder loaded(LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        REQUIRE(loaded);
        REQUIRE(LibraryResourceModule() == nullptr);
        SetLibraryResourceModule(loaded.Get());
        MemoryPH<unsigned char> own;
        own.LoadOwnResource(RT_RCDATA, 7);
        SetLibraryResourceModule(nullptr);
        CHECK(Content(own) == Bytes{'h', 'e', 'l', 'l', 'o'});

        // Unset, it is a null module: a buffer then takes nothing, although the program's own
        // module holds the resource, and a global-memory buffer takes the program's own.
        REQUIRE(Content(Buffer({1}).LoadResource(GetModuleHandleW(nullptr), RT_RCDATA, 17)) ==
                Bytes{'o', 'w', 'n'});
        CHECK(own.LoadOwnResource(RT_RCDATA, 17).Count() == 0);
        HandleMemory<unsigned char> picture;
        picture.LoadOwnResource(L"PNG", 18);
        const std::string_view expected = "own picture";
        CHECK(Content(picture) == Bytes(expected.begin(), expected.end()));
    }
    SUBCASE("a file that is no module takes no resource and stays as it was") {
        const auto text = folder / L"text.txt";
        WriteAll(text, {'t'});
        CHECK_FALSE(Buffer({1}).UpdateModuleResource(text.c_str(), RT_RCDATA, 7, LANG_NEUTRAL,
                                                     SUBLANG_NEUTRAL, FALSE));
        CHECK(ReadAll(text) == Bytes{'t'});
        CHECK_FALSE(Buffer({1}).UpdateModuleResource((folder / L"missing.exe").c_str(), RT_RCDATA, 7,
                                                     LANG_NEUTRAL, SUBLANG_NEUTRAL, FALSE));
        CHECK_FALSE(Exists(folder / L"missing.exe"));
    }
}

TEST_CASE("a string is written with or without its terminating zero") {
    const TempFolder folder;
    const auto path = folder / L"text.txt";
    const MStringEx<wchar_t> text(L"ab");
    DWORD error = 1;
    CHECK(text.SaveFileText(path.c_str(), true, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, &error));
    CHECK(error == 0);
    CHECK(ReadAll(path) == Bytes{'a', 0, 'b', 0, 0, 0});
    text.AppendFileText(path.c_str(), false);
    CHECK(ReadAll(path) == Bytes{'a', 0, 'b', 0, 0, 0, 'a', 0, 'b', 0});
    CHECK(text.SaveFileText(path.c_str(), false, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    CHECK(ReadAll(path).size() == 10);

    MStringEx<char> empty;
    const MHandle file = OpenReadWrite(path);
    empty.WriteToHandleText(file.Get(), false);
    CHECK(ReadAll(path).size() == 10);
    CHECK(SetFilePointer(file.Get(), 0, nullptr, FILE_CURRENT) == 0);
    empty.WriteToHandleText(file.Get(), true);
    CHECK(ReadAll(path)[0] == 0);
    CHECK(FailureOf([&] { empty.WriteToHandleText(nullptr, false); }) ==
          AtomFailure{MAtomException::InvalidHandle, ERROR_INVALID_HANDLE});

    const auto nowhere = folder / L"missing\\text.txt";
    CHECK_FALSE(text.SaveFileText(nowhere.c_str(), true, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, &error));
    CHECK(error == ERROR_PATH_NOT_FOUND);
    CHECK(FailureOf([&] {
              text.SaveFileText(nowhere.c_str(), true, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
          }) == AtomFailure{MAtomException::TransferFailed, ERROR_PATH_NOT_FOUND});

    empty.SetLength(0);
    CHECK(CodeOf([&] { empty.AppendFileText(path.c_str(), false); }) == MUnitException::SubtractUnderflow);
    CHECK(ReadAll(path).size() == 10);
}

TEST_CASE("the fingerprint sums every byte weighted by its position") {
    CHECK(MemoryPH<unsigned char>().Fingerprint() == 0.0);
    CHECK(Buffer({0}).Fingerprint() == 0.0);
    CHECK(Buffer({1}).Fingerprint() == 1.0 / 256);
    CHECK(Buffer({'a', 'b', 'c'}).Fingerprint() == 97.0 / 256 + 99.0 / 257 + 101.0 / 258);
    MemoryPH<wchar_t> wide(1);
    wide[0] = L'a';
    CHECK(wide.Fingerprint() == 97.0 / 256 + 1.0 / 257);
}
