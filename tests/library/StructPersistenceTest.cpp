#include <doctest/doctest.h>
#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "library/Atom.h"
#include "library/Persistence.h"
#include "library/String.h"
#include "library/StructArray.h"
#include "tests/library/ForeignModule.h"

namespace {

using Bytes = MMemoryPH<unsigned char, HEAP_ZERO_MEMORY>;
using Wide = MMemoryPH<wchar_t, HEAP_GENERATE_EXCEPTIONS>;
using Doubles = MMemoryPH<double, HEAP_GENERATE_EXCEPTIONS>;

Bytes BytesOf(std::initializer_list<unsigned char> values) {
    Bytes array;
    array.CopyFrom(values.begin(), Bytes::MemUnits(static_cast<std::uint32_t>(values.size())));
    return array;
}

std::vector<unsigned char> Contents(const Bytes& array) {
    return {array.begin(), array.end()};
}

// A folder of its own for each test, removed with what it holds.
class Scratch {
public:
    Scratch() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"vx-records-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        for (const std::wstring& file : files_) DeleteFileW(file.c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    std::wstring Path(const wchar_t* name) {
        files_.push_back(folder_ + name);
        return files_.back();
    }
    // The file's bytes, or none when it does not exist.
    static std::vector<unsigned char> Read(const std::wstring& path) {
        Bytes array;
        const MHandle file(
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        array.ReadFromHandle(file.Get());
        return Contents(array);
    }
    // A copy of this program, to put resources into.
    std::wstring CopyOfProgram(const wchar_t* name) {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring copy = Path(name);
        REQUIRE(CopyFileW(self, copy.c_str(), FALSE));
        return copy;
    }

private:
    std::wstring folder_;
    std::vector<std::wstring> files_;
};

MHandle OpenForUpdate(const std::wstring& path) {
    return MHandle(
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
}

double TermsOf(std::initializer_list<unsigned char> bytes) {
    double sum = 0;
    std::uint32_t i = 0;
    for (unsigned char b : bytes) sum += b * StructPersistence::kCheckFactor + i++;
    return sum;
}

} // namespace

TEST_CASE("records are saved, appended and read back as their bare bytes") {
    Scratch scratch;
    const std::wstring path = scratch.Path(L"records.bin");
    CHECK(BytesOf({1, 2, 3}).SaveFile(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    CHECK(BytesOf({4}).AppendFile(path.c_str()));
    CHECK(Scratch::Read(path) == std::vector<unsigned char>{1, 2, 3, 4});

    SUBCASE("an empty array truncates on save, and leaves a file alone on append") {
        CHECK(Bytes().AppendFile(path.c_str()));
        CHECK(Scratch::Read(path).size() == 4);
        CHECK(Bytes().SaveFile(path.c_str(), FILE_ATTRIBUTE_NORMAL));
        CHECK(Scratch::Read(path).empty());
        const std::wstring missing = scratch.Path(L"created.bin");
        CHECK(Bytes().AppendFile(missing.c_str()));
        CHECK(GetFileAttributesW(missing.c_str()) != INVALID_FILE_ATTRIBUTES);
    }
    SUBCASE("a folder that does not exist is a plain failure") {
        const std::wstring nowhere = scratch.Path(L"no such folder\\records.bin");
        CHECK_FALSE(BytesOf({1}).SaveFile(nowhere.c_str(), FILE_ATTRIBUTE_NORMAL));
        CHECK_FALSE(BytesOf({1}).AppendFile(nowhere.c_str()));
    }
    SUBCASE("an open handle is appended to at its end, wherever its pointer was") {
        {
            const MHandle file = OpenForUpdate(path);
            SetFilePointer(file.Get(), 1, nullptr, FILE_BEGIN);
            CHECK(BytesOf({9, 8}).AppendToHandle(file.Get()));
        }
        CHECK(Scratch::Read(path) == std::vector<unsigned char>{1, 2, 3, 4, 9, 8});
        CHECK_FALSE(BytesOf({9}).AppendToHandle(INVALID_HANDLE_VALUE));
        CHECK_FALSE(BytesOf({9}).AppendToHandle(nullptr));
    }
}

TEST_CASE("reading an open handle takes the whole file, or clears the array") {
    Scratch scratch;
    const std::wstring path = scratch.Path(L"five.bin");
    REQUIRE(BytesOf({1, 2, 3, 4, 5}).SaveFile(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    const MHandle file = OpenForUpdate(path);
    SetFilePointer(file.Get(), 3, nullptr, FILE_BEGIN);
    Bytes bytes;
    bytes.ReadFromHandle(file.Get());
    CHECK(Contents(bytes) == std::vector<unsigned char>{1, 2, 3, 4, 5});
    CHECK(SetFilePointer(file.Get(), 0, nullptr, FILE_CURRENT) == 5);

    Wide text(Wide::MemUnits(2));
    text.ReadFromHandle(file.Get()); // five bytes are no whole number of characters
    CHECK(text.IsEmpty());
    CHECK(text.Data() != nullptr);
    bytes.ReadFromHandle(INVALID_HANDLE_VALUE);
    CHECK(bytes.IsEmpty());
}

TEST_CASE("records go into a module's resources and come out of them again") {
    Scratch scratch;
    const std::wstring module = scratch.CopyOfProgram(L"resources.exe");
    const auto kRecords = MAKEINTRESOURCEW(10); // RT_RCDATA
    CHECK(BytesOf({10, 20, 30, 40})
              .UpdateModuleResource(module.c_str(), kRecords, 7, LANG_NEUTRAL, SUBLANG_NEUTRAL, FALSE));
    CHECK(BytesOf({1, 2, 3}).UpdateModuleResource(module.c_str(), kRecords, 8, LANG_NEUTRAL, SUBLANG_NEUTRAL,
                                                  FALSE));
    CHECK_FALSE(BytesOf({1}).UpdateModuleResource(scratch.Path(L"missing.exe").c_str(), kRecords, 7,
                                                  LANG_NEUTRAL, SUBLANG_NEUTRAL, FALSE));

    Bytes bytes;
    bytes.LoadResourceFromFile(module.c_str(), kRecords, 7);
    CHECK(Contents(bytes) == std::vector<unsigned char>{10, 20, 30, 40});
    Wide text;
    text.LoadResourceFromFile(module.c_str(), kRecords, 7);
    CHECK(text.GetUnits().count == 2);
    text.LoadResourceFromFile(module.c_str(), kRecords, 8); // three bytes
    CHECK(text.IsEmpty());
    bytes.LoadResourceFromFile(module.c_str(), kRecords, 9);
    CHECK(bytes.IsEmpty());
    bytes = BytesOf({1});
    bytes.LoadResourceFromFile(scratch.Path(L"not a module.exe").c_str(), kRecords, 7);
    CHECK(bytes.IsEmpty());

    SUBCASE("the module file is opened as data, so one that could not run here still gives its resources") {
        MarkForAnotherProcessor(module);
        bytes.LoadResourceFromFile(module.c_str(), kRecords, 7);
        CHECK(Contents(bytes) == std::vector<unsigned char>{10, 20, 30, 40});
    }
    SUBCASE("a null module is the module the library reads its resources from") {
        const HMODULE data = LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        REQUIRE(data);
        SetLibraryResourceModule(data);
        bytes.LoadResource(nullptr, kRecords, 7);
        SetLibraryResourceModule(nullptr);
        FreeLibrary(data);
        CHECK(Contents(bytes) == std::vector<unsigned char>{10, 20, 30, 40});
        bytes.LoadResource(nullptr, kRecords, 7); // this program has no such resource
        CHECK(bytes.IsEmpty());
    }
}

TEST_CASE("the fingerprint is the buffer family's over the same bytes") {
    CHECK(Bytes().Fingerprint() == 0.0);
    const Bytes abc = BytesOf({97, 98, 99});
    CHECK(abc.Fingerprint() == 97.0 / 256 + 99.0 / 257 + 101.0 / 258);
    MemoryPH<unsigned char> buffer(3);
    std::memcpy(buffer.Data(), abc.Data(), 3);
    CHECK(abc.Fingerprint() == Persistence::Fingerprint(buffer));
}

TEST_CASE("block check values cover each block, the last one possibly shorter") {
    const Bytes ten = BytesOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    Doubles checks;
    ten.ComputeBlockChecks(checks, Bytes::MemUnits(4));
    REQUIRE(checks.GetUnits().count == 3);
    CHECK(checks[0] == TermsOf({1, 2, 3, 4}));
    CHECK(checks[2] == TermsOf({9, 10}));
    CHECK(ten.VerifyBlockChecks(checks, Bytes::MemUnits(4)));
    CHECK_FALSE(ten.VerifyBlockChecks(checks, Bytes::MemUnits(5)));
    checks.ShrinkUnits(Doubles::MemUnits(1));
    CHECK_FALSE(ten.VerifyBlockChecks(checks, Bytes::MemUnits(4)));

    Bytes().ComputeBlockChecks(checks, Bytes::MemUnits(4));
    CHECK(checks.IsEmpty());
    CHECK_THROWS_AS(Wide().ComputeBlockChecks(checks, Wide::MemUnits(0x80000000)), MUnitException);
}

TEST_CASE("a check value inserted into records is verified and removed again") {
    SUBCASE("bytes, 16-bit characters and doubles alike") {
        Bytes bytes = BytesOf({1, 2, 3, 4, 5, 6});
        bytes.InsertCheckValue(Bytes::MemUnits(1), Bytes::MemUnits(3), Bytes::MemUnits(2));
        CHECK(bytes.ByteSize() == 14);
        CHECK(bytes.VerifyAndRemoveCheckValue(Bytes::MemUnits(1), Bytes::MemUnits(3), Bytes::MemUnits(2)));
        CHECK(Contents(bytes) == std::vector<unsigned char>{1, 2, 3, 4, 5, 6});

        Wide text(Wide::MemUnits(4));
        std::memcpy(text.Data(), L"abcd", 8);
        text.InsertCheckValue(Wide::MemUnits(0), Wide::MemUnits(4), Wide::MemUnits(4));
        CHECK(text.VerifyAndRemoveCheckValue(Wide::MemUnits(0), Wide::MemUnits(4), Wide::MemUnits(4)));
        CHECK(std::wstring(text.begin(), text.end()) == L"abcd");

        Doubles numbers(Doubles::MemUnits(3));
        numbers[0] = 1.5, numbers[1] = -2.25, numbers[2] = 1e300;
        numbers.InsertCheckValue(Doubles::MemUnits(1), Doubles::MemUnits(1), Doubles::MemUnits(0));
        CHECK(numbers.GetUnits().count == 4);
        CHECK(numbers.VerifyAndRemoveCheckValue(Doubles::MemUnits(1), Doubles::MemUnits(1),
                                                Doubles::MemUnits(0)));
        CHECK(numbers[2] == 1e300);
    }
    SUBCASE("a changed byte fails the verification and leaves the placeholder") {
        Bytes bytes = BytesOf({1, 2, 3, 4});
        bytes.InsertCheckValue(Bytes::MemUnits(0), Bytes::MemUnits(4), Bytes::MemUnits(4));
        bytes[1] = 9;
        CHECK_FALSE(
            bytes.VerifyAndRemoveCheckValue(Bytes::MemUnits(0), Bytes::MemUnits(4), Bytes::MemUnits(4)));
        CHECK(bytes.ByteSize() == 12);
        double placeholder = 0;
        std::memcpy(&placeholder, bytes.Data() + 4, sizeof placeholder);
        CHECK(placeholder == StructPersistence::kCheckPlaceholder);
    }
    SUBCASE("too little content, or a range outside it, changes nothing") {
        Bytes bytes = BytesOf({1, 2, 3});
        CHECK_FALSE(
            bytes.VerifyAndRemoveCheckValue(Bytes::MemUnits(0), Bytes::MemUnits(0), Bytes::MemUnits(0)));
        bytes.InsertCheckValue(Bytes::MemUnits(2), Bytes::MemUnits(2), Bytes::MemUnits(0));
        bytes.InsertCheckValue(Bytes::MemUnits(0), Bytes::MemUnits(1), Bytes::MemUnits(4));
        CHECK(Contents(bytes) == std::vector<unsigned char>{1, 2, 3});
    }
}
