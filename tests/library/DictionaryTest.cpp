#include <doctest/doctest.h>

#include <memory>
#include <string>

#include "library/Dictionary.h"
#include "library/String.h"

namespace {

enum Mode : unsigned long { Standard = 0, Minimal = 1, Compact = 2 };
using Names = Dictionary<Mode, std::string>;

std::unique_ptr<Names::Entry> Name(Mode mode, const char* name) {
    return std::make_unique<Names::Entry>(mode, name);
}

// A key that, like the library's strings, also compares without regard to case.
struct Key {
    bool operator==(const Key&) const = default;
    bool EqualsNoCase(const Key& other) const { return _stricmp(text.c_str(), other.text.c_str()) == 0; }
    std::string text;
};

std::uint32_t CodeOf(auto&& action) {
    try {
        action();
    } catch (const DictionaryException& e) {
        return e.code;
    }
    return 0;
}

} // namespace

TEST_CASE("a dictionary is built from its pairs and answers by key") {
    Names names(Name(Standard, "Standard"), Name(Compact, "Compact"), nullptr, Name(Minimal, "lost"));
    CHECK(names.GetCount() == 2);
    CHECK(names.Get(Compact) == "Compact");
    CHECK(names.IndexOf(Compact) == 1);
    CHECK(names.ContainsKey(Standard));
    CHECK_FALSE(names.ContainsKey(Minimal));
    names.Get(Standard) = "Normal";
    CHECK(names.Get(Standard) == "Normal");
}

TEST_CASE("a present key cannot be added again, and an absent one is not found") {
    Dictionary<unsigned char, std::string> keys{{0x41, "A"}, {0x42, "B"}};
    CHECK(CodeOf([&] { keys.Add(std::make_unique<Pair<unsigned char, std::string>>(0x41, "again")); }) == 2);
    CHECK(keys.GetCount() == 2);
    CHECK(keys.Get(0x41) == "A");
    CHECK(CodeOf([&] { keys.Get(0x43); }) == 1);
    CHECK(CodeOf([&] { keys.IndexOf(0x43); }) == 1);
    keys.Add(nullptr);
    CHECK(keys.GetCount() == 2);
}

TEST_CASE("keys that differ only in case are both added, and a lookup finds the first") {
    Dictionary<Key, unsigned long> files;
    files.Add(std::make_unique<Pair<Key, unsigned long>>(Key{"Main.cpp"}, 1));
    files.Add(std::make_unique<Pair<Key, unsigned long>>(Key{"MAIN.CPP"}, 2));
    CHECK(files.GetCount() == 2);
    CHECK(files.IndexOf(Key{"main.cpp"}) == 0);
    CHECK(files.Get(Key{"MAIN.cpp"}) == 1);
    CHECK(files.ContainsKey(Key{"main.CPP"}));
    CHECK_FALSE(files.ContainsKey(Key{"main.c"}));
}

TEST_CASE("narrow string keys are added exactly and looked up without regard to case") {
    using Files = Dictionary<MStringEx<char>, unsigned long>;
    Files files(std::make_unique<Files::Entry>("VolarixDlg.cpp", 1),
                std::make_unique<Files::Entry>("VOLARIXDLG.CPP", 2), nullptr);
    CHECK(files.GetCount() == 2);
    CHECK(files.IndexOf("volarixdlg.cpp") == 0);
    CHECK(files.ContainsKey("VolarixDlg.CPP"));
    CHECK_FALSE(files.ContainsKey("VolarixDlg.cp"));
    CHECK(CodeOf([&] { files.Add(std::make_unique<Files::Entry>("VolarixDlg.cpp", 3)); }) == 2);
    CHECK(CodeOf([&] { files.IndexOf("Other.cpp"); }) == 1);
}
