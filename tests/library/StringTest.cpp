// Wide strings: construction, assignment, concatenation, formatting and the texts that come
// from the system (string tables, version information, windows, error messages).
#include "library/String.h"

#include "tests/library/Raises.h"
#include "tests/support/StringTestSupport.h"

#include <doctest/doctest.h>

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

using String = MStringEx<wchar_t>;

namespace {

// FormatV wants a va_list; this hands it one.
String& FormatInPlace(String& s, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    s.FormatV(format, args);
    va_end(args);
    return s;
}

// A string loaded from a real file that holds exactly these elements, with no terminator.
String Loaded(std::wstring_view elements) {
    wchar_t folder[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"vxs", 0, path);
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, elements.data(), static_cast<DWORD>(elements.size() * sizeof(wchar_t)), &written,
              nullptr);
    CloseHandle(file);
    String s;
    s.LoadFile(path);
    DeleteFileW(path);
    return s;
}

std::wstring Elements(const String& s) {
    return std::wstring(s.Data(), s.Count());
}

// A copy of this test program with resources written into it, loaded for them alone (none of its
// code runs). Removed again at the end of the test.
class ResourceModule {
public:
    explicit ResourceModule(const wchar_t* name) {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        path_ = std::wstring(folder) + name;
        REQUIRE(CopyFileW(self, path_.c_str(), FALSE));
    }
    ~ResourceModule() {
        if (module_ != nullptr) FreeLibrary(module_);
        DeleteFileW(path_.c_str());
    }

    void Write(LPCWSTR type, WORD id, const std::vector<BYTE>& data) {
        HANDLE update = BeginUpdateResourceW(path_.c_str(), FALSE);
        REQUIRE(update != nullptr);
        REQUIRE(UpdateResourceW(update, type, MAKEINTRESOURCEW(id), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                const_cast<BYTE*>(data.data()), static_cast<DWORD>(data.size())));
        REQUIRE(EndUpdateResourceW(update, FALSE));
    }

    HMODULE Load() {
        module_ = LoadLibraryExW(path_.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
        REQUIRE(module_ != nullptr);
        return module_;
    }

private:
    std::wstring path_;
    HMODULE module_ = nullptr;
};

template <class Unit>
void Append(std::vector<BYTE>& bytes, const Unit* units, std::size_t count) {
    const auto* raw = reinterpret_cast<const BYTE*>(units);
    bytes.insert(bytes.end(), raw, raw + count * sizeof(Unit));
}

// One block of a string table: sixteen entries, each a length and that many code units.
std::vector<BYTE> StringBlock(const std::vector<std::wstring>& entries) {
    std::vector<BYTE> block;
    for (std::size_t i = 0; i < 16; ++i) {
        const std::wstring entry = i < entries.size() ? entries[i] : L"";
        const auto length = static_cast<WORD>(entry.size());
        Append(block, &length, 1);
        Append(block, entry.data(), entry.size());
    }
    return block;
}

// One node of a version resource: its header, key and value, each padded to four bytes, then
// its children.
std::vector<BYTE> VersionNode(const wchar_t* key, WORD type, const void* value, WORD valueLength,
                              WORD valueBytes, const std::vector<std::vector<BYTE>>& children = {}) {
    std::vector<BYTE> node(6);
    auto pad = [&] { node.resize((node.size() + 3) & ~std::size_t{3}); };
    Append(node, key, wcslen(key) + 1);
    pad();
    Append(node, static_cast<const BYTE*>(value), valueBytes);
    for (const auto& child : children) {
        pad();
        node.insert(node.end(), child.begin(), child.end());
    }
    const WORD header[3] = {static_cast<WORD>(node.size()), valueLength, type};
    std::memcpy(node.data(), header, sizeof header);
    return node;
}

std::vector<BYTE> VersionString(const wchar_t* key, const wchar_t* value) {
    const auto characters = static_cast<WORD>(wcslen(value) + 1);
    return VersionNode(key, 1, value, characters, static_cast<WORD>(characters * 2));
}

// Two translations; only the second holds "Comments".
std::vector<BYTE> TwoTranslationVersion() {
    VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = VS_FFI_SIGNATURE;
    fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
    const auto english =
        VersionNode(L"040904b0", 1, nullptr, 0, 0, {VersionString(L"ProductName", L"Volarix")});
    const auto german =
        VersionNode(L"040704e4", 1, nullptr, 0, 0,
                    {VersionString(L"ProductName", L"Volarix DE"), VersionString(L"Comments", L"zweite")});
    const auto strings = VersionNode(L"StringFileInfo", 1, nullptr, 0, 0, {english, german});
    const DWORD translations[] = {MAKELONG(0x0409, 0x04B0), MAKELONG(0x0407, 0x04E4)};
    const auto table = VersionNode(L"Translation", 0, translations, sizeof translations, sizeof translations);
    const auto variables = VersionNode(L"VarFileInfo", 1, nullptr, 0, 0, {table});
    return VersionNode(L"VS_VERSION_INFO", 0, &fixed, sizeof fixed, sizeof fixed, {strings, variables});
}

LRESULT CALLBACK AnnouncesMoreThanItWrites(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETTEXTLENGTH) return 10;
    if (message == WM_GETTEXT) {
        lstrcpynW(reinterpret_cast<wchar_t*>(lParam), L"abc", static_cast<int>(wParam));
        return 3;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

struct Window {
    explicit Window(HWND handle_) : handle(handle_) { REQUIRE(handle != nullptr); }
    ~Window() { DestroyWindow(handle); }
    HWND handle;
};

// A window whose thread never reads its messages again.
struct UnresponsiveWindow {
    UnresponsiveWindow() {
        thread = CreateThread(nullptr, 0, &Run, this, 0, nullptr);
        REQUIRE(WaitForSingleObject(created, 10000) == WAIT_OBJECT_0);
    }
    ~UnresponsiveWindow() {
        SetEvent(release);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        CloseHandle(created);
        CloseHandle(release);
    }
    static DWORD WINAPI Run(void* self) {
        auto& me = *static_cast<UnresponsiveWindow*>(self);
        me.handle = CreateWindowExW(0, L"STATIC", L"asleep", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
        SetEvent(me.created);
        WaitForSingleObject(me.release, INFINITE);
        DestroyWindow(me.handle);
        return 0;
    }
    HANDLE created = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = nullptr;
    HWND handle = nullptr;
};

} // namespace

TEST_CASE("every way to an empty string gives one terminating zero with radix 10") {
    String fromAssignment(L"x");
    fromAssignment = static_cast<const wchar_t*>(nullptr);
    const String cases[] = {String(),       String(static_cast<const wchar_t*>(nullptr)),
                            String(L'\0'),  String::Format(nullptr),
                            fromAssignment, String(L"")};
    for (const String& s : cases) {
        CHECK(s.Count() == 1);
        CHECK(s[0] == 0);
        CHECK(s.IsEmpty());
        CHECK(s.Length() == 0);
        CHECK(s.Radix() == 10);
    }
    CHECK(String(L'A').Count() == 2);
}

TEST_CASE("a string from a counted buffer stops at its first zero only when asked") {
    MemoryPH<wchar_t> buffer(3);
    buffer[0] = L'a', buffer[1] = 0, buffer[2] = L'b';

    const String text(buffer, true);
    CHECK(text == L"a");
    CHECK(text.Count() == 2);
    CHECK(String(buffer) == L"a");

    const String whole(buffer, false);
    CHECK(Elements(whole) == std::wstring(L"a\0b\0", 4));
    CHECK(whole.Length() == 3);
    CHECK(whole.TextPart() == L"a");

    const ShellMemory<wchar_t> noData;
    CHECK(FailureOf([&] { String s(noData); }) == AtomFailure{MAtomException::NoData, 0});
}

TEST_CASE("a string from registry bytes reads whole code units up to the first zero") {
    MMemoryPH<unsigned char, HEAP_ZERO_MEMORY> bytes;
    const char fiveBytes[] = {'a', 0, 'b', 0, 'c'};
    bytes.CopyFrom(reinterpret_cast<const unsigned char*>(fiveBytes), decltype(bytes)::MemUnits(5));
    CHECK(String(bytes) == L"ab");

    const char withZero[] = {'a', 0, 0, 0, 'b', 0};
    bytes.CopyFrom(reinterpret_cast<const unsigned char*>(withZero), decltype(bytes)::MemUnits(6));
    CHECK(String(bytes) == L"a");

    bytes.Clear();
    CHECK(String(bytes).IsEmpty());
}

TEST_CASE("copies take the radix along; texts and Clear of an empty string leave it") {
    String s(L"ff");
    s.SetRadix(16);
    const String copy(s);
    CHECK(copy.Radix() == 16);
    String assigned;
    assigned = s;
    CHECK(assigned.Radix() == 16);
    assigned = L"10";
    CHECK(assigned == L"10");
    CHECK(assigned.Radix() == 16);
    assigned += String(L"1");
    CHECK(assigned.Radix() == 16);
    CHECK((s + static_cast<const wchar_t*>(nullptr)).Radix() == 16);
    CHECK((s + L"").Radix() == 10);

    assigned.Clear();
    CHECK(assigned.IsEmpty());
    CHECK(assigned.Radix() == 10);
    String empty;
    empty.SetRadix(2);
    empty.Clear();
    CHECK(empty.Radix() == 2);

    CHECK_FALSE(copy == String(L"ff")); // same elements, other radix
    CHECK(copy.Equals(String(L"ff")) == false);
    CHECK(String(L"ff").Equals(String(L"ff")));
}

TEST_CASE("assignment from a text may take the string's own text") {
    String s(L"volume");
    s = s.Text() + 2;
    CHECK(s == L"lume");
    s = s.Text();
    CHECK(s == L"lume");
}

TEST_CASE("concatenation joins texts and strings, also a string with itself") {
    const String a(L"Master"), b(L" Volume");
    CHECK(a + b == L"Master Volume");
    CHECK(a + L"!" == L"Master!");
    CHECK(L"[" + a == L"[Master");
    CHECK(static_cast<const wchar_t*>(nullptr) + a == L"Master");
    CHECK((String() + String()).IsEmpty());

    String twice(L"ab");
    twice += twice;
    CHECK(twice == L"abab");
    CHECK(twice.Count() == 5);
}

TEST_CASE("a moved string takes its block along and leaves none behind") {
    String from(L"Wave");
    const wchar_t* block = from.Data();
    String to(std::move(from));
    CHECK(to.Data() == block);
    CHECK(to == L"Wave");
    CHECK(FailureOf([&] { (void)from.View(); }).code == MAtomException::NoData);
    from = L"again";
    CHECK(from == L"again");

    String other(L"x");
    other = std::move(to);
    CHECK(other == L"Wave");
}

TEST_CASE("Format follows the Microsoft runtime's wide printf rules") {
    const String name(L"Line In");
    CHECK(String::Format(L"%s: %d%%", name, 75) == L"Line In: 75%");
    CHECK(String::Format(L"%u|%04x|%d", 4000000000u, 0x1Au, -1) == L"4000000000|001a|-1");
    CHECK(String::Format(L"%I64u", 18446744073709551615ull) == L"18446744073709551615");
    CHECK(String::Format(L"%s and %s", L"text", name.Text()) == L"text and Line In");
    CHECK(String::Format(L"plain") == L"plain");
    const wchar_t buffer[8] = L"array";
    CHECK(String::Format(L"<%s>", buffer) == L"<array>");
}

TEST_CASE("FormatV gives the right text when the string is its own format or argument") {
    String s(L"%s-%s");
    CHECK(FormatInPlace(s, s.Text(), L"left", L"right") == L"left-right");
    CHECK(FormatInPlace(s, L"[%s]", s.Text()) == L"[left-right]");
    s.SetRadix(8);
    CHECK(FormatInPlace(s, L"%d", 7).Radix() == 8);
    CHECK(FormatInPlace(s, nullptr).IsEmpty());
}

TEST_CASE("a string-table entry is found in its block of sixteen") {
    ResourceModule file(L"vx-string-table.exe");
    file.Write(RT_STRING, 1,
               StringBlock({L"zero", L"", L"two", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"",
                            L"fifteen"}));
    file.Write(RT_STRING, 2,
               StringBlock({L"%s has %d lines", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"", L"",
                            L"", L"", std::wstring(L"thirty\0one", 10)}));
    // Block 3's first entry claims more code units than the block holds.
    const WORD overlong[] = {40, L'c', L'u', L't'};
    std::vector<BYTE> cut;
    Append(cut, overlong, 4);
    file.Write(RT_STRING, 3, cut);
    const HMODULE module = file.Load();

    CHECK(String::FromStringResource(module, 0) == L"zero");
    CHECK(String::FromStringResource(module, 2) == L"two");
    CHECK(String::FromStringResource(module, 15) == L"fifteen");
    CHECK(String::FromStringResource(module, 31) == L"thirty");
    CHECK(String::FromStringResource(module, 31).Radix() == 10);

    const std::uint32_t missing[] = {1, 3, 32, 33}; // empty, empty, runs past its block, beyond it
    for (std::uint32_t id : missing) {
        CAPTURE(id);
        CHECK(FailureOf([&] { (void)String::FromStringResource(module, id); }) ==
              AtomFailure{MStringException::EntryMissing, MStringException::NoSystemError});
    }
    const AtomFailure noBlock = FailureOf([&] { (void)String::FromStringResource(module, 16 * 9); });
    CHECK(noBlock.code == MStringException::ResourceNotFound);
    CHECK(noBlock.error != 0);

    const HMODULE previous = LibraryResourceModule();
    SetLibraryResourceModule(module);
    CHECK(String::LoadResourceString(15) == L"fifteen");
    CHECK(String::FormatResource(16, L"Speaker", 2, L"unused") == L"Speaker has 2 lines");
    CHECK(FindStringResource(String(L"Two Lines"), 2) == 0);
    CHECK(FindStringResource(String(L"Line Two"), 2) == 5);
    SetLibraryResourceModule(previous);
}

TEST_CASE("a version key is taken from the first translation that holds it") {
    ResourceModule file(L"vx-version-info.exe");
    file.Write(RT_VERSION, 1, TwoTranslationVersion());
    const HMODULE module = file.Load();

    CHECK(String::FromVersionInfo(L"ProductName", module) == L"Volarix");
    CHECK(String::FromVersionInfo(L"Comments", module) == L"zweite");
    CHECK(FailureOf([&] { (void)String::FromVersionInfo(L"CompanyName", module); }) ==
          AtomFailure{MStringException::ResourceLoadFailed, MStringException::NoSystemError});

    // The test program itself has no version information.
    const AtomFailure none = FailureOf([] { (void)String::FromVersionInfo(L"ProductName"); });
    CHECK(none.code == MStringException::ResourceLoadFailed);
    CHECK(none.error != MStringException::NoSystemError);
}

TEST_CASE("a window's text is read with bounded waits") {
    const Window label(CreateWindowExW(0, L"STATIC", L"Volume Control", WS_POPUP, 0, 0, 50, 20, nullptr,
                                       nullptr, nullptr, nullptr));
    CHECK(String::FromWindowText(label.handle) == L"Volume Control");

    WNDCLASSW liar{};
    liar.lpfnWndProc = AnnouncesMoreThanItWrites;
    liar.lpszClassName = L"VxAnnouncesMore";
    RegisterClassW(&liar);
    const Window shorter(CreateWindowExW(0, L"VxAnnouncesMore", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr,
                                         nullptr, nullptr, nullptr));
    const String text = String::FromWindowText(shorter.handle);
    CHECK(text.Count() == 11);
    CHECK(text.TextPart() == L"abc");
    CHECK(text[10] == 0);

    const UnresponsiveWindow asleep;
    CHECK(String::FromWindowText(asleep.handle).IsEmpty());
    CHECK(String::FromWindowText(nullptr).IsEmpty());
}

TEST_CASE("a system error reads as the system's trimmed message or the fallback text") {
    const String notFound = String::FromSystemError(ERROR_FILE_NOT_FOUND);
    CHECK_FALSE(notFound.IsEmpty());
    String trimmed(notFound);
    CHECK(trimmed.Trim() == notFound.Text());
    CHECK(notFound.FindChar(L'\n') == String::kNotFound);

    CHECK(String::FromSystemError(0xFFFFFFFF) == L"Unknown error code - -1.");
    CHECK(String::FromSystemError(0x2000ABCD) == L"Unknown error code - 536914893.");
}

TEST_CASE("a text is measured in its window's font, one line per line break") {
    const Window label(
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr));
    HFONT font = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    SendMessageW(label.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    const SIZE one = String(L"Mute").TextExtent(label.handle);
    HDC dc = GetDC(label.handle);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE expected{};
    GetTextExtentPoint32W(dc, L"Mute", 4, &expected);
    SelectObject(dc, old);
    ReleaseDC(label.handle, dc);
    CHECK(one.cx == expected.cx);
    CHECK(one.cy == expected.cy);

    const SIZE two = String(L"Mute\nPick").TextExtent(label.handle);
    CHECK(two.cy == 2 * one.cy);
    CHECK(String().TextExtent(label.handle).cx == 0);
    CHECK(String(L"a\tb").TextExtent(label.handle).cx > String(L"a b").TextExtent(label.handle).cx);
    DeleteObject(font);
}

TEST_CASE("a BSTR and a GUID become strings") {
    BSTR text = SysAllocStringLen(L"a\0b", 3);
    const String fromBstr = String::FromBstr(text);
    SysFreeString(text);
    CHECK(Elements(fromBstr) == std::wstring(L"a\0b\0", 4));
    CHECK(String::FromBstr(nullptr).IsEmpty());

    constexpr GUID kGuid = {0x53ED824F, 0x4B1F, 0x448F, {0x85, 0x2C, 0x27, 0x10, 0xCB, 0x75, 0xB2, 0xB8}};
    CHECK(String::FromGuid(kGuid) == L"{53ED824F-4B1F-448F-852C-2710CB75B2B8}");
}

TEST_CASE("a loaded string without terminator is read no further than its block") {
    const String s = Loaded(L"12345");
    CHECK(s.Length() == 4);
    CHECK(s.View() == L"1234");
    CHECK(s.FindChar(L'5') == String::kNotFound);
    CHECK(s.Find(String(L"45")) == String::kNotFound);
    CHECK(s.ToInteger() == 1234);
    CHECK(s + L"" == L"1234");
    CHECK(String::Format(L"<%s>", s) == L"<1234>");
    CHECK_FALSE(s.IsTerminated());

    const String nothing = Loaded(L"");
    CHECK(nothing.Count() == 0);
    CHECK_FALSE(nothing.IsEmpty());
    CHECK(CodeOf([&] { (void)nothing.Length(); }) == MUnitException::SubtractUnderflow);
    CHECK(CodeOf([&] { (void)nothing.FindChar(L'a'); }) == MUnitException::SubtractUnderflow);
}
