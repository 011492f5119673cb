#include "library/String.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <memory>

namespace {

HMODULE g_resourceModule = nullptr;
LANGID g_messageLanguage = 0;

// Only the ASCII letters fold, as the C runtime does in its default locale.
template <class T>
constexpr T FoldCase(T c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<T>(c - 'A' + 'a') : c;
}

template <class T>
bool EqualNoCase(std::basic_string_view<T> a, std::basic_string_view<T> b) noexcept {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](T x, T y) { return FoldCase(x) == FoldCase(y); });
}

// A byte counts as the signed value widened to 16 bits, so the bytes of UTF-8 sequences (0x80 and
// up) are never white space.
template <class T>
bool IsSpace(T c) noexcept {
    if constexpr (sizeof(T) == 1)
        return IsUnicodeSpace(static_cast<wchar_t>(static_cast<signed char>(c)));
    else
        return IsUnicodeSpace(c);
}

// The Microsoft C runtime's own printf family: "%s" takes a text of the format's width.
int CountFormatted(const wchar_t* format, va_list args) {
    return _vscwprintf(format, args);
}
int CountFormatted(const char* format, va_list args) {
    return _vscprintf(format, args);
}
int WriteFormatted(wchar_t* out, std::size_t room, const wchar_t* format, va_list args) {
    return _vsnwprintf(out, room, format, args);
}
int WriteFormatted(char* out, std::size_t room, const char* format, va_list args) {
    return _vsnprintf(out, room, format, args);
}

std::uint32_t DigitValue(wchar_t c, std::uint32_t radix) {
    std::uint32_t value = radix;
    if (c >= L'0' && c <= L'9')
        value = static_cast<std::uint32_t>(c - L'0');
    else if (radix == 16 && c >= L'A' && c <= L'F')
        value = static_cast<std::uint32_t>(c - L'A' + 10);
    else if (radix == 16 && c >= L'a' && c <= L'f')
        value = static_cast<std::uint32_t>(c - L'a' + 10);
    if (value >= radix) throw MStringException(MStringException::NotADigit, MStringException::NoSystemError);
    return value;
}

using DigitFunction = std::uint32_t (*)(wchar_t);

DigitFunction DigitTest(std::uint32_t radix) {
    switch (radix) {
    case 2:
        return BinaryDigitValue;
    case 8:
        return OctalDigitValue;
    case 10:
        return DecimalDigitValue;
    case 16:
        return HexDigitValue;
    default:
        throw MStringException(MStringException::UnsupportedRadix, MStringException::NoSystemError);
    }
}

// Every element of a string, its terminator (or, in a string loaded without one, its last
// character) included; 1001 without a block.
template <class T>
std::basic_string_view<T> AllElements(const MStringEx<T>& s) {
    if (s.Data() == nullptr) throw MAtomException(MAtomException::NoData, 0);
    return {s.Data(), s.Count()};
}

template <class T>
std::basic_string_view<T> UpToFirstZero(std::basic_string_view<T> v) noexcept {
    return v.substr(0, v.find(T{0}));
}

// Converts every element of a string chunk by chunk, each at most what one system call takes, in
// two passes: the first counts, the second writes into a string of exactly that many elements, so
// the result ends in a zero exactly when the source does. A string of no elements raises 105.
template <class To, class From, class Convert>
MStringEx<To> ConvertChunked(const MStringEx<From>& string, Convert convert) {
    const std::basic_string_view<From> source = AllElements(string);
    constexpr std::size_t kChunk = 0x40000000 / sizeof(From);
    auto eachChunk = [&](auto&& step) {
        for (std::size_t at = 0; at < source.size(); at += kChunk) step(source.substr(at, kChunk));
    };
    std::uint32_t total = 0;
    eachChunk(
        [&](std::basic_string_view<From> chunk) { total = CheckedAdd(total, convert(chunk, nullptr, 0)); });
    MStringEx<To> result(CheckedSubtractOne(total));
    std::uint32_t written = 0;
    eachChunk([&](std::basic_string_view<From> chunk) {
        if (written >= total) throw MAtomException(MAtomException::OutOfRange, 0);
        written = CheckedAdd(written, convert(chunk, result.Data() + written, total - written));
    });
    if (written < total) {
        result[written] = 0;
        result.SetLength(written + 1);
    }
    return result;
}

int ToInt(std::size_t n) noexcept {
    return static_cast<int>(std::min<std::size_t>(n, INT_MAX));
}

struct LocalFreeDeleter {
    void operator()(void* p) const noexcept { LocalFree(p); }
};
struct CoTaskMemFreeDeleter {
    void operator()(void* p) const noexcept { CoTaskMemFree(p); }
};

} // namespace

HMODULE LibraryResourceModule() noexcept {
    return g_resourceModule;
}
void SetLibraryResourceModule(HMODULE module) noexcept {
    g_resourceModule = module;
}
LANGID LibraryMessageLanguage() noexcept {
    return g_messageLanguage;
}
void SetLibraryMessageLanguage(LANGID language) noexcept {
    g_messageLanguage = language;
}

std::uint32_t BinaryDigitValue(wchar_t c) {
    return DigitValue(c, 2);
}
std::uint32_t OctalDigitValue(wchar_t c) {
    return DigitValue(c, 8);
}
std::uint32_t DecimalDigitValue(wchar_t c) {
    return DigitValue(c, 10);
}
std::uint32_t HexDigitValue(wchar_t c) {
    return DigitValue(c, 16);
}

// ---- formatting

template <StringChar T>
MStringEx<T>& MStringEx<T>::FormatV(const T* format, va_list args) {
    if (format == nullptr) return Clear();
    va_list counting;
    va_copy(counting, args);
    const int length = CountFormatted(format, counting);
    va_end(counting);
    MStringEx formatted(static_cast<std::uint32_t>(std::max(length, 0)));
    if (length > 0) {
        WriteFormatted(formatted.data_, static_cast<std::size_t>(length) + 1, format, args);
        formatted.data_[length] = 0;
    }
    return Take(std::move(formatted));
}

template <StringChar T>
void MStringEx<T>::FormatList(const T* format, ...) {
    va_list args;
    va_start(args, format);
    try {
        FormatV(format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

// ---- texts from the system

template <StringChar T>
MStringEx<T> MStringEx<T>::FromStringResource(HMODULE module, std::uint32_t id) requires WideChar<T> {
    if (module == nullptr) module = GetModuleHandleW(nullptr);
    // Sixteen entries to a block; each entry is a 16-bit length and that many code units.
    const auto blockId = static_cast<WORD>(id / 16 + 1);
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(blockId), RT_STRING);
    if (resource == nullptr) throw MStringException(MStringException::ResourceNotFound, GetLastError());
    const DWORD bytes = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    if (loaded == nullptr) throw MStringException(MStringException::ResourceLoadFailed, GetLastError());
    const auto* block = static_cast<const wchar_t*>(LockResource(loaded));
    if (block == nullptr)
        throw MStringException(MStringException::ResourceLockFailed, MStringException::NoSystemError);

    const std::size_t units = bytes / sizeof(wchar_t);
    const MStringException missing(MStringException::EntryMissing, MStringException::NoSystemError);
    std::size_t at = 0;
    for (std::uint32_t skipped = 0; skipped < id % 16; ++skipped) {
        if (at >= units) throw missing;
        at += 1 + std::size_t{block[at]};
    }
    if (at >= units) throw missing;
    const std::size_t length = block[at];
    if (length == 0 || length > units - at - 1) throw missing;
    return MStringEx(UpToZero(StringView(block + at + 1, length)));
}

template <StringChar T>
MStringEx<T> MStringEx<T>::FromVersionInfo(const wchar_t* key, HMODULE module) requires WideChar<T> {
    constexpr DWORD kPathCapacity = 40000;
    MemoryPH<wchar_t> path(kPathCapacity);
    const DWORD pathLength = GetModuleFileNameW(module, path.Data(), kPathCapacity);
    path[std::min(pathLength, kPathCapacity - 1)] = 0; // a cut path comes without terminator

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.Data(), &ignored);
    if (size == 0) throw MStringException(MStringException::ResourceLoadFailed, GetLastError());
    MemoryPH<unsigned char> info(size);
    if (!GetFileVersionInfoW(path.Data(), 0, size, info.Data()))
        throw MStringException(MStringException::ResourceLoadFailed, GetLastError());

    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* table = nullptr;
    UINT tableBytes = 0;
    if (!VerQueryValueW(info.Data(), L"\\VarFileInfo\\Translation", &table, &tableBytes) || table == nullptr)
        throw MStringException(MStringException::NoTranslation, MStringException::NoSystemError);
    const auto* translations = static_cast<const Translation*>(table);
    for (UINT i = 0; i < tableBytes / sizeof(Translation); ++i) {
        const MStringEx query = Format(L"\\StringFileInfo\\%04x%04x\\%s", translations[i].language,
                                       translations[i].codePage, key);
        void* value = nullptr;
        UINT characters = 0;
        if (VerQueryValueW(info.Data(), query.Text(), &value, &characters) && value != nullptr)
            return MStringEx(UpToZero(StringView(static_cast<const wchar_t*>(value), characters)));
    }
    throw MStringException(MStringException::ResourceLoadFailed, MStringException::NoSystemError);
}

template <StringChar T>
MStringEx<T> MStringEx<T>::FromWindowText(HWND window) requires WideChar<T> {
    // A hung window answers nothing at all, a slow one gets 100 ms for each request.
    constexpr UINT kTimeoutMs = 100;
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &length))
        return MStringEx();
    MStringEx text(CheckDwordFit(length));
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data_),
                             SMTO_ABORTIFHUNG, kTimeoutMs, &copied))
        return MStringEx();
    text.data_[length] = 0;
    return text;
}

template <StringChar T>
MStringEx<T> MStringEx<T>::FromSystemError(DWORD code) requires WideChar<T> {
    constexpr DWORD kFlags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM;
    auto ask = [code](LANGID language, wchar_t*& message) {
        return FormatMessageW(kFlags, nullptr, code, language, reinterpret_cast<LPWSTR>(&message), 0,
                              nullptr);
    };
    wchar_t* message = nullptr;
    DWORD length = ask(LibraryMessageLanguage(), message);
    if (length == 0 && LibraryMessageLanguage() != 0) {
        const DWORD error = GetLastError();
        const bool noSuchLanguage = error == ERROR_RESOURCE_LANG_NOT_FOUND ||
                                    error == ERROR_MR_MID_NOT_FOUND || (error >= 15100 && error <= 15199);
        if (noSuchLanguage) length = ask(0, message);
    }
    const std::unique_ptr<wchar_t, LocalFreeDeleter> owned(length != 0 ? message : nullptr);
    if (!owned) return Format(L"Unknown error code - %d.", static_cast<int>(code));
    MStringEx text(StringView(owned.get(), length));
    text.Trim();
    return text;
}

template <StringChar T>
MStringEx<T> MStringEx<T>::FromBstr(BSTR text) requires WideChar<T> {
    return text == nullptr ? MStringEx() : MStringEx(StringView(text, SysStringLen(text)));
}

template <StringChar T>
SIZE MStringEx<T>::TextExtent(HWND window) const requires WideChar<T> {
    const StringView text = View();
    if (text.size() > INT_MAX) throw MUnitException(MUnitException::DoesNotFitDword);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    HDC dc = GetDC(window);
    if (dc == nullptr) return {};
    const HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
    RECT extent{};
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &extent, DT_CALCRECT | DT_EXPANDTABS);
    if (previous != nullptr) SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return {extent.right - extent.left, extent.bottom - extent.top};
}

// ---- comparison

template <StringChar T>
bool MStringEx<T>::Equals(const T* text, bool caseSensitive) const {
    if (!caseSensitive) return EqualsNoCase(MStringEx(text));
    return radix_ == kDefaultRadix && *this == text;
}

template <StringChar T>
bool MStringEx<T>::EqualsNoCase(const MStringEx& other) const {
    return EqualNoCase(View(), other.View());
}

template <StringChar T>
bool MStringEx<T>::StartsWith(const MStringEx& prefix) const {
    const StringView s = View(), p = prefix.View();
    return !p.empty() && p.size() <= s.size() && EqualNoCase(s.substr(0, p.size()), p);
}

template <StringChar T>
bool MStringEx<T>::EndsWithNoCase(const MStringEx& suffix) const {
    const StringView s = View(), p = suffix.View();
    return !p.empty() && p.size() <= s.size() && EqualNoCase(s.substr(s.size() - p.size()), p);
}

// ---- search

template <StringChar T>
std::int32_t MStringEx<T>::FindChar(T character, std::uint32_t start, bool caseSensitive) const {
    const StringView text = TextPart();
    const T wanted = caseSensitive ? character : FoldCase(character);
    for (std::size_t i = start; i < text.size(); ++i)
        if ((caseSensitive ? text[i] : FoldCase(text[i])) == wanted) return static_cast<std::int32_t>(i);
    return kNotFound;
}

template <StringChar T>
std::int32_t MStringEx<T>::Find(const MStringEx& text, std::uint32_t start, bool caseSensitive) const {
    const StringView s = View(), t = text.View();
    if (start >= s.size() || t.size() > s.size() - start) return kNotFound;
    for (std::size_t p = start; p <= s.size() - t.size(); ++p) {
        const StringView candidate = s.substr(p, t.size());
        if (caseSensitive ? candidate == t : EqualNoCase(candidate, t)) return static_cast<std::int32_t>(p);
    }
    return kNotFound;
}

std::int32_t FindStringResource(const MStringEx<wchar_t>& s, std::uint32_t id) {
    return s.Find(MStringEx<wchar_t>::LoadResourceString(id), 0, false);
}

// ---- parts

template <StringChar T>
MStringEx<T> MStringEx<T>::Left(std::uint32_t n) const {
    return MStringEx(View().substr(0, n));
}

template <StringChar T>
MStringEx<T> MStringEx<T>::Right(std::uint32_t n) const {
    const StringView s = View();
    return MStringEx(s.substr(s.size() - std::min<std::size_t>(n, s.size())));
}

template <StringChar T>
MStringEx<T> MStringEx<T>::Mid(std::uint32_t start, std::uint32_t n) const {
    const StringView s = View();
    return start >= s.size() ? MStringEx() : MStringEx(s.substr(start, n));
}

template <StringChar T>
MStringEx<T> MStringEx<T>::MidToEnd(std::uint32_t start) const {
    const StringView s = View();
    return start >= s.size() ? MStringEx() : MStringEx(s.substr(start));
}

template <StringChar T>
MStringEx<T> MStringEx<T>::LeftOfLast(T character, bool keepAllWhenAbsent) const {
    const StringView text = TextPart();
    const std::size_t at = text.rfind(character);
    if (at == StringView::npos) return keepAllWhenAbsent ? MStringEx(text) : MStringEx();
    return MStringEx(text.substr(0, at));
}

template <StringChar T>
MStringEx<T> MStringEx<T>::LeftOfNth(T character, std::uint32_t n) const {
    const StringView text = TextPart();
    std::size_t at = text.size();
    for (std::uint32_t found = 0, from = 0; found < n; ++found) {
        at = text.find(character, from);
        if (at == StringView::npos) return MStringEx(text);
        from = static_cast<std::uint32_t>(at + 1);
    }
    return MStringEx(text.substr(0, at));
}

template <StringChar T>
MStringEx<T> MStringEx<T>::FileNamePart() const requires NarrowChar<T> {
    const StringView text = TextPart();
    const std::size_t at = text.rfind('\\');
    return MStringEx(at == StringView::npos ? text : text.substr(at + 1));
}

template <StringChar T>
MList<MStringEx<T>> MStringEx<T>::Split(const MStringEx& separator, bool caseSensitive,
                                        bool skipMarkers) const {
    const StringView s = View();
    const std::uint32_t separatorLength = separator.Length();
    MList<MStringEx> pieces;
    auto add = [&](StringView piece) { pieces.Append(std::make_unique<MStringEx>(piece)); };
    if (separatorLength == 0) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            add(s.substr(i, 1));
            if (!skipMarkers) add({});
        }
        return pieces;
    }
    std::uint32_t pos = 0;
    for (std::int32_t found; (found = Find(separator, pos, caseSensitive)) != kNotFound;) {
        const auto at = static_cast<std::uint32_t>(found);
        if (at > pos) add(s.substr(pos, at - pos));
        if (!skipMarkers) add({});
        pos = at + separatorLength;
    }
    if (pos < s.size()) add(s.substr(pos));
    return pieces;
}

// ---- edits

template <StringChar T>
MStringEx<T>& MStringEx<T>::TrimLeft() {
    const StringView s = View();
    const auto first = std::find_if_not(s.begin(), s.end(), IsSpace<T>);
    if (first == s.begin()) return *this;
    return Take(MStringEx(s.substr(static_cast<std::size_t>(first - s.begin()))));
}

template <StringChar T>
MStringEx<T>& MStringEx<T>::TrimRight() {
    const StringView s = View();
    const auto last = std::find_if_not(s.rbegin(), s.rend(), IsSpace<T>);
    if (last == s.rbegin()) return *this;
    return Take(MStringEx(s.substr(0, static_cast<std::size_t>(s.rend() - last))));
}

template <StringChar T>
MStringEx<T>& MStringEx<T>::TrimLeftChar(T character) {
    const StringView s = View();
    const std::size_t first = std::min(s.find_first_not_of(character), s.size());
    return first == 0 ? *this : Take(MStringEx(s.substr(first)));
}

template <StringChar T>
MStringEx<T>& MStringEx<T>::TrimRightChar(T character) {
    const StringView s = View();
    const std::size_t kept = s.find_last_not_of(character) + 1; // npos + 1 is 0
    return kept == s.size() ? *this : Take(MStringEx(s.substr(0, kept)));
}

template <StringChar T>
MStringEx<T>& MStringEx<T>::Remove(T character) {
    const std::uint32_t length = Length();
    T* const first = RequireData();
    T* const kept = std::remove(first, first + length, character);
    if (kept != first + length) {
        *kept = 0;
        this->SetLength(static_cast<std::uint32_t>(kept - first) + 1);
    }
    return *this;
}

template <StringChar T>
MStringEx<T>& MStringEx<T>::Reverse() {
    const std::uint32_t length = Length();
    std::reverse(RequireData(), this->data_ + length);
    return *this;
}

template <StringChar T>
MStringEx<T>& MStringEx<T>::ReplaceCharWithHyphen(T character) {
    const std::uint32_t length = Length();
    std::replace(RequireData(), this->data_ + length, character, T('-'));
    return *this;
}

template <StringChar T>
MStringEx<T>& MStringEx<T>::AppendBackslash() {
    const T backslash = '\\';
    return Take(Concatenate(View(), StringView(&backslash, 1)));
}

template <StringChar T>
MStringEx<T>& MStringEx<T>::GroupThousands(const MStringEx& separator) {
    const StringView s = View(), sep = separator.View();
    if (sep.empty() || s.size() <= 3) return *this;
    const std::size_t groups = (s.size() - 1) / 3;
    MStringEx grouped(CheckDwordFit(std::uint64_t{s.size()} + std::uint64_t{groups} * sep.size()));
    T* out = grouped.data_;
    std::size_t from = (s.size() - 1) % 3 + 1;
    out += s.copy(out, from);
    for (; from < s.size(); from += 3) {
        out += sep.copy(out, sep.size());
        out += s.copy(out, 3, from);
    }
    return Take(std::move(grouped));
}

template <StringChar T>
MStringEx<T> MStringEx<T>::InsertBefore(T character, bool caseSensitive, std::uint32_t start,
                                        const MStringEx& text) {
    const std::int32_t found = FindChar(character, start, caseSensitive);
    return InsertAt(found == kNotFound ? Length() : static_cast<std::uint32_t>(found), text);
}

template <StringChar T>
MStringEx<T> MStringEx<T>::InsertAt(std::uint32_t position, const MStringEx& other) {
    const StringView s = View(), inserted = other.View();
    if (inserted.empty()) return *this;
    const std::size_t at = std::min<std::size_t>(position, s.size());
    MStringEx joined(
        CheckedAdd(static_cast<std::uint32_t>(s.size()), static_cast<std::uint32_t>(inserted.size())));
    T* out = joined.data_;
    out += s.copy(out, at);
    out += inserted.copy(out, inserted.size());
    s.copy(out, s.size() - at, at);
    Take(std::move(joined));
    return *this;
}

template <StringChar T>
MStringEx<T>& MStringEx<T>::ReplaceAll(const MStringEx& text, const MStringEx& replacement,
                                       bool caseSensitive) {
    const StringView t = text.View(), r = replacement.View();
    if (t.empty()) return *this;
    // Each occurrence, from the left and without overlap.
    auto eachOccurrence = [&](const MStringEx& s, auto&& visit) {
        for (std::int32_t at = s.Find(text, 0, caseSensitive); at != kNotFound;) {
            const std::size_t position = static_cast<std::size_t>(at);
            visit(position);
            at = s.Find(text, static_cast<std::uint32_t>(position + t.size()), caseSensitive);
        }
    };
    // One pass: every occurrence replaced.
    auto replaced = [&](const MStringEx& s) {
        const StringView from = s.View();
        std::uint64_t length = from.size();
        eachOccurrence(s, [&](std::size_t) { length = length - t.size() + r.size(); });
        MStringEx result(CheckDwordFit(length));
        T* out = result.data_;
        std::size_t pos = 0;
        eachOccurrence(s, [&](std::size_t at) {
            out += from.copy(out, at - pos, pos);
            out += r.copy(out, r.size());
            pos = at + t.size();
        });
        from.copy(out, from.size() - pos, pos);
        return result;
    };
    MStringEx result = replaced(*this);
    if (r.size() <= t.size()) {
        // A shorter replacement shrinks the string with every pass, so the passes end. One of the
        // same length may keep re-creating the text; a pass that returns to an earlier result is
        // caught by comparing with a checkpoint taken at doubling distances.
        MStringEx checkpoint = *this;
        for (std::uint32_t steps = 0, distance = 1; result.Find(text, 0, caseSensitive) != kNotFound;) {
            if (r.size() == t.size()) {
                if (result.View() == checkpoint.View()) break;
                if (++steps == distance) {
                    checkpoint = result;
                    distance *= 2;
                    steps = 0;
                }
            }
            result = replaced(result);
        }
    }
    return Take(std::move(result));
}

// ---- numbers and other texts

template <StringChar T>
bool MStringEx<T>::IsValidNumber(bool allowLeadingPlus) const requires WideChar<T> {
    StringView digits = TextPart();
    if (allowLeadingPlus && !digits.empty() && digits.front() == L'+') digits.remove_prefix(1);
    if (digits.empty()) return false;
    try {
        const auto digitValue = DigitTest(radix_);
        for (const wchar_t c : digits) (void)digitValue(c);
    } catch (const MUnitException&) {
        return false;
    }
    return true;
}

template <StringChar T>
std::uint32_t MStringEx<T>::ToInteger() const requires WideChar<T> {
    const MStringEx terminated(TextPart());
    return static_cast<std::uint32_t>(std::wcstoul(terminated.Text(), nullptr, static_cast<int>(radix_)));
}

template <StringChar T>
MStringEx<T> MStringEx<T>::FromUInt64(bool group, std::uint64_t value) requires WideChar<T> {
    MStringEx text = Format(L"%I64u", value);
    if (group) text.GroupThousands(L",");
    return text;
}

template <StringChar T>
MStringEx<T> MStringEx<T>::FromGuid(const GUID& guid) requires WideChar<T> {
    LPOLESTR text = nullptr;
    if (FAILED(StringFromCLSID(guid, &text))) text = nullptr;
    const std::unique_ptr<wchar_t, CoTaskMemFreeDeleter> owned(text);
    return MStringEx(owned.get());
}

template <StringChar T>
bool MStringEx<T>::HasInvalidFileNameChar() const requires WideChar<T> {
    return TextPart().find_first_of(L"<>:\"/\\|?*") != StringView::npos;
}

// ---- UTF-8

MStringEx<wchar_t> Utf8ToWide(const MStringEx<char>& utf8) {
    return ConvertChunked<wchar_t>(utf8, [](std::string_view chunk, wchar_t* out, std::uint32_t room) {
        const int n = MultiByteToWideChar(CP_UTF8, 0, chunk.data(), ToInt(chunk.size()), out, ToInt(room));
        return static_cast<std::uint32_t>(std::max(n, 0));
    });
}

MStringEx<char> WideToUtf8(const MStringEx<wchar_t>& wide) {
    return ConvertChunked<char>(wide, [](std::wstring_view chunk, char* out, std::uint32_t room) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, chunk.data(), ToInt(chunk.size()), out, ToInt(room),
                                          nullptr, nullptr);
        return static_cast<std::uint32_t>(std::max(n, 0));
    });
}

template <StringChar T>
MStringEx<T> MStringEx<T>::FromUtf8(const MStringEx<char>& utf8) requires WideChar<T> {
    return MStringEx(UpToFirstZero(AllElements(Utf8ToWide(utf8))));
}

template <StringChar T>
MStringEx<char> MStringEx<T>::ToUtf8() const requires WideChar<T> {
    return MStringEx<char>(UpToFirstZero(AllElements(WideToUtf8(*this))));
}

template class MStringEx<wchar_t>;
template class MStringEx<char>;
