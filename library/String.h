#pragma once
// MStringEx<T>: the library's string, of 16-bit UTF-16 code units (MStringEx<wchar_t>, the text
// type of both programs) or of bytes holding UTF-8 (MStringEx<char>).
//
// A string is a heap buffer (MemoryPH<T>) whose element count includes the terminating zero, so
// the empty string is one zero element and the length is count - 1. It owns its block alone and
// the block is exactly count elements long: every change of length builds a new block and swaps
// it in. The radix (10 unless a caller sets another) chooses the digits of IsValidNumber and
// ToInteger and takes part in the case-sensitive comparison with a text.
//
// Two ways of reading: most operations read the string by its elements, all count - 1 of them;
// those that say "by text" stop at the first zero. They agree for every string built from a text.
// A string loaded from a file or resource may hold no terminator at all; its last element then
// stands where the terminator would (only the conversions between UTF-8 and UTF-16, which take
// every element, see it as text), and no operation reads beyond it. Case folding, where asked
// for, folds the ASCII letters only.
//
// Failures: the heap errors of the buffers (MAtomException 1009), the count errors of
// library/CheckedCount.h (MUnitException 103, 105, 108), MAtomException 1001 for a string that
// holds no block (a moved-from string, or one whose allocation failed), 1002 for a position out of
// range, and MStringException for string tables, version information and digits.

#include "library/Atom.h"
#include "library/CheckedCount.h"
#include "library/Exceptions.h"
#include "library/List.h"
#include "library/StructArray.h"

#include <windows.h>

#include <oaidl.h>

#include <concepts>
#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

template <class T>
concept StringChar = std::same_as<T, wchar_t> || std::same_as<T, char>;

template <class T>
concept WideChar = std::same_as<T, wchar_t>;

template <class T>
concept NarrowChar = std::same_as<T, char>;

// The element types of the buffers that a string of T is built from: its own, and for an 8-bit
// string any kind of byte.
template <class U, class T>
concept StringSource = std::same_as<U, T> ||
    (sizeof(T) == 1 && (std::same_as<U, unsigned char> || std::same_as<U, signed char>));

// The language the library asks system messages in first (where its string tables come from is
// LibraryResourceModule, library/Persistence.h). It stays at its default in this system: 0, the
// system's choice.
LANGID LibraryMessageLanguage() noexcept;
void SetLibraryMessageLanguage(LANGID language) noexcept;

// The white space that Trim removes: the Unicode separators and the C0 and C1 spaces.
[[nodiscard]] constexpr bool IsUnicodeSpace(wchar_t c) noexcept {
    switch (c) {
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x180E:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || (c >= 0x2000 && c <= 0x200A);
    }
}

// The value of one digit; a character that is no digit of the radix raises MStringException 10006.
[[nodiscard]] std::uint32_t BinaryDigitValue(wchar_t c);
[[nodiscard]] std::uint32_t OctalDigitValue(wchar_t c);
[[nodiscard]] std::uint32_t DecimalDigitValue(wchar_t c);
[[nodiscard]] std::uint32_t HexDigitValue(wchar_t c);

template <StringChar T = wchar_t>
class MStringEx : public MemoryPH<T> {
public:
    using StringView = std::basic_string_view<T>;

    static constexpr std::uint32_t kDefaultRadix = 10;
    // What the searches answer when they find nothing.
    static constexpr std::int32_t kNotFound = -1;

    // The empty string.
    MStringEx() : MemoryPH<T>(1) { this->data_[0] = 0; }
    // A copy of a zero-terminated text; null gives the empty string.
    MStringEx(const T* text) : MStringEx(StringView(text == nullptr ? EmptyText() : text)) {}
    // One character; the character 0 gives the empty string.
    explicit MStringEx(T character) : MStringEx(StringView(&character, character == 0 ? 0 : 1)) {}
    // length characters and a terminator. Elements 0 and length are zero; the ones between are
    // for the caller to fill.
    explicit MStringEx(std::uint32_t length) : MemoryPH<T>(CheckedAddOne(length)) {
        this->data_[0] = 0;
        this->data_[length] = 0;
    }
    // From a counted buffer (of bytes of any kind for an 8-bit string): with stopAtZero the
    // elements before its first zero (all of them when it holds none), otherwise all of its
    // elements, zeros included; then a terminator. A buffer without data raises 1001.
    template <StringSource<T> U>
    explicit MStringEx(const MAtom<U>& buffer, bool stopAtZero = true)
        : MStringEx(stopAtZero ? UpToZero(ElementsOf(buffer)) : ElementsOf(buffer)) {}
    // From a byte array holding UTF-16 text, such as registry data: byte count / 2 code units
    // (an odd last byte is ignored), up to the first zero. An array without data raises 1001.
    template <StringSource<char> Byte>
    explicit MStringEx(const MMemory<Byte>& bytes) requires WideChar<T>
        : MStringEx(UpToZero(WideUnitsOf(bytes))) {}
    // Copies of part of a text, the elements of v and a terminator.
    explicit MStringEx(StringView v) : MStringEx(static_cast<std::uint32_t>(v.size())) {
        v.copy(this->data_, v.size());
    }

    MStringEx(const MStringEx& other) : MemoryPH<T>(other), radix_(other.radix_) {}
    // The moved-from string holds no block: only destruction and assignment remain for it.
    MStringEx(MStringEx&& other) noexcept : MemoryPH<T>(std::move(other)), radix_(other.radix_) {}
    ~MStringEx() override = default;

    // Copies the elements and the radix.
    MStringEx& operator=(const MStringEx& other) {
        this->AssignFrom(other);
        radix_ = other.radix_;
        return *this;
    }
    MStringEx& operator=(MStringEx&& other) noexcept {
        GiveBlockTo(other);
        std::swap(radix_, other.radix_);
        return *this;
    }
    // Takes a copy of the text (null: empty); the radix stays. The text may lie in this string.
    MStringEx& operator=(const T* text) { return Take(MStringEx(text)); }

    // Appends other, which may be this string itself; the radix stays.
    MStringEx& operator+=(const MStringEx& other) { return Take(Concatenate(View(), other.View())); }

    friend MStringEx operator+(const MStringEx& a, const T* b) {
        return b == nullptr ? a : Concatenate(a.View(), StringView(b));
    }
    friend MStringEx operator+(const T* a, const MStringEx& b) {
        return a == nullptr ? b : Concatenate(StringView(a), b.View());
    }
    friend MStringEx operator+(const MStringEx& a, const MStringEx& b) {
        return Concatenate(a.View(), b.View());
    }

    // Same length as the text and identical elements, the terminator included; null is empty.
    friend bool operator==(const MStringEx& s, const T* text) noexcept {
        const StringView t(text == nullptr ? EmptyText() : text);
        return s.data_ != nullptr && s.count_ == t.size() + 1 &&
               std::char_traits<T>::compare(s.data_, t.data(), t.size() + 1) == 0;
    }

    // ---- the buffer's own operations
    [[nodiscard]] bool IsEmpty() const override { return this->count_ == 1; }
    // An empty string is left as it is, radix included; any other becomes empty with radix 10.
    MStringEx& Clear() override {
        if (IsEmpty()) return *this;
        this->Reallocate(1);
        this->data_[0] = 0;
        radix_ = kDefaultRadix;
        return *this;
    }
    // Same elements, and for two strings the same radix.
    [[nodiscard]] bool Equals(const MAtom<T>& other) const override {
        if (!MemoryPH<T>::Equals(other)) return false;
        const auto* string = dynamic_cast<const MStringEx*>(&other);
        return string == nullptr || string->radix_ == radix_;
    }

    // ---- access
    // count - 1; a string of no elements at all (loaded from an empty file) raises 105.
    [[nodiscard]] std::uint32_t Length() const { return CheckedSubtractOne(this->count_); }
    [[nodiscard]] std::uint32_t GetLength() const { return Length(); }
    // The text for the system's functions. It is zero-terminated unless the string was loaded
    // from a file or resource without a terminator (IsTerminated); View is safe for every string.
    [[nodiscard]] const T* Text() const noexcept { return this->data_; }
    [[nodiscard]] bool IsTerminated() const noexcept {
        return this->data_ != nullptr && this->count_ != 0 && this->data_[this->count_ - 1] == 0;
    }
    // The Length elements; 1001 without a block.
    [[nodiscard]] StringView View() const { return {RequireData(), Length()}; }
    // The elements before the first zero.
    [[nodiscard]] StringView TextPart() const { return UpToZero(View()); }
    // A view of the Length elements over the string's own block, terminator excluded.
    [[nodiscard]] ShellMemory<T> TextView() { return ShellMemory<T>(RequireData(), Length()); }
    // The element at index, the terminator's included; 1002 beyond it.
    [[nodiscard]] T& At(std::uint32_t index) { return *MemoryPH<T>::At(index); }
    [[nodiscard]] const T& At(std::uint32_t index) const { return *MemoryPH<T>::At(index); }
    // The address of the first element; 1002 when the string holds none.
    [[nodiscard]] T* FirstElement() { return MemoryPH<T>::At(0); }

    [[nodiscard]] std::uint32_t Radix() const noexcept { return radix_; }
    void SetRadix(std::uint32_t radix) noexcept { radix_ = radix; }

    // ---- formatting, with the Microsoft C runtime's printf rules ("%s" takes a text of the
    // string's own width, "%I64u" an unsigned 64-bit value). Strings may be passed as arguments
    // themselves; other arguments must be numbers, enumerations or pointers.
    template <class... Args>
    [[nodiscard]] static MStringEx Format(const T* format, const Args&... args) {
        MStringEx result;
        if (format != nullptr) result.FormatList(format, FormatArgument(args)...);
        return result;
    }
    // Replaces the text by the formatted one; null clears. The format and the arguments may be
    // this string's own text: the new text is built before the old one goes.
    MStringEx& FormatV(const T* format, va_list args);

    // ---- the text to files, as the buffers write them (library/Atom.h): all of its elements, or
    // with withTerminator false all but the terminating zero. A string of no elements raises 105
    // then, one without a block 1001.
    const MStringEx& WriteToHandleText(HANDLE file, bool withTerminator) const {
        Content(withTerminator).WriteToHandle(file);
        return *this;
    }
    const MStringEx& AppendFileText(const wchar_t* path, bool withTerminator) const {
        Content(withTerminator).AppendFile(path);
        return *this;
    }
    bool SaveFileText(const wchar_t* path, bool withTerminator, DWORD disposition, DWORD flagsAndAttributes,
                      DWORD* error) const {
        return Content(withTerminator).SaveFile(path, disposition, flagsAndAttributes, error);
    }
    // Without an error out-parameter a failure always raises.
    bool SaveFileText(const wchar_t* path, bool withTerminator, DWORD disposition,
                      DWORD flagsAndAttributes) const {
        return SaveFileText(path, withTerminator, disposition, flagsAndAttributes, nullptr);
    }

    // ---- texts from the system (wide strings)
    // The entry of the library's string table (LibraryResourceModule).
    [[nodiscard]] static MStringEx LoadResourceString(std::uint32_t id) requires WideChar<T> {
        return FromStringResource(LibraryResourceModule(), id);
    }
    // An entry of a module's string table (null: the program's own). Raises MStringException:
    // 10002 when the entry's block does not exist, 10001 when it cannot be loaded, 10003 when it
    // cannot be locked, 10004 when the entry is missing, empty or runs past its block.
    [[nodiscard]] static MStringEx FromStringResource(HMODULE module, std::uint32_t id) requires WideChar<T>;
    template <class... Args>
    [[nodiscard]] static MStringEx FormatResource(std::uint32_t id,
                                                  const Args&... args) requires WideChar<T> {
        const MStringEx format = LoadResourceString(id);
        return Format(format.Text(), args...);
    }
    // The value of a key ("ProductName", "ProductVersion") in the first translation of a
    // module's version information that holds it (null module: the program's own). Raises
    // MStringException 10001 when the information cannot be read or no translation has the key,
    // 10005 when there is no translation table.
    [[nodiscard]] static MStringEx FromVersionInfo(const wchar_t* key,
                                                   HMODULE module = nullptr) requires WideChar<T>;
    // The window's text; empty when the window does not answer within 100 ms per request.
    [[nodiscard]] static MStringEx FromWindowText(HWND window) requires WideChar<T>;
    // The system's message for an error code, trimmed, or "Unknown error code - %d.".
    [[nodiscard]] static MStringEx FromSystemError(DWORD code) requires WideChar<T>;
    // The characters of a BSTR, SysStringLen of them; null gives the empty string.
    [[nodiscard]] static MStringEx FromBstr(BSTR text) requires WideChar<T>;
    // The size of the string drawn in the window's font, tabs expanded, broken only at line breaks.
    [[nodiscard]] SIZE TextExtent(HWND window) const requires WideChar<T>;

    // ---- comparison
    // caseSensitive: the same elements as the text and radix 10; otherwise EqualsNoCase.
    [[nodiscard]] bool Equals(const T* text, bool caseSensitive) const;
    // The same length and equal characters ignoring case.
    [[nodiscard]] bool EqualsNoCase(const MStringEx& other) const;
    // Whether the string begins (ends) with a non-empty prefix (suffix), ignoring case.
    [[nodiscard]] bool StartsWith(const MStringEx& prefix) const;
    [[nodiscard]] bool EndsWithNoCase(const MStringEx& suffix) const;

    // ---- search: a position, or kNotFound
    // The first occurrence of the character at or after start, by text.
    [[nodiscard]] std::int32_t FindChar(T character, std::uint32_t start = 0,
                                        bool caseSensitive = false) const;
    // The first occurrence of the text at or after start; an empty text is found at start, but
    // nothing is found at or beyond the end.
    [[nodiscard]] std::int32_t Find(const MStringEx& text, std::uint32_t start = 0,
                                    bool caseSensitive = false) const;

    // ---- parts, as new strings
    [[nodiscard]] MStringEx Left(std::uint32_t n) const;
    [[nodiscard]] MStringEx Right(std::uint32_t n) const;
    // Up to n characters from start; empty from the end on.
    [[nodiscard]] MStringEx Mid(std::uint32_t start, std::uint32_t n) const;
    [[nodiscard]] MStringEx MidToEnd(std::uint32_t start) const;
    // The characters before the last occurrence of the character, by text; when it does not
    // occur, the whole text with keepAllWhenAbsent, else the empty string.
    [[nodiscard]] MStringEx LeftOfLast(T character, bool keepAllWhenAbsent = true) const;
    // The characters before the n-th occurrence (from 1), by text; the whole text when there are
    // fewer or n is 0.
    [[nodiscard]] MStringEx LeftOfNth(T character, std::uint32_t n) const;
    // The characters after the last backslash, by text.
    [[nodiscard]] MStringEx FileNamePart() const requires NarrowChar<T>;
    // The pieces between occurrences of the separator. Unless skipMarkers, an empty string stands
    // in the list for each separator, in order; empty pieces are never listed. An empty separator
    // gives every character as a piece.
    [[nodiscard]] MList<MStringEx> Split(const MStringEx& separator, bool caseSensitive,
                                         bool skipMarkers) const;

    // ---- edits in place
    MStringEx& Trim() { return TrimLeft().TrimRight(); }
    MStringEx& TrimLeft();
    MStringEx& TrimRight();
    MStringEx& TrimChar(T character) { return TrimLeftChar(character).TrimRightChar(character); }
    MStringEx& TrimLeftChar(T character);
    MStringEx& TrimRightChar(T character);
    // The string without the run of the character at its start.
    MStringEx& CopyWithoutChar(T character) { return TrimLeftChar(character); }
    // Removes every occurrence of the character. The block stays; only the count shrinks.
    MStringEx& Remove(T character);
    // Reverses the order of the characters; the terminator stays last.
    MStringEx& Reverse();
    MStringEx& ReplaceCharWithHyphen(T character);
    MStringEx& AppendBackslash();
    // Inserts the separator between groups of three characters counted from the right.
    MStringEx& GroupThousands(const MStringEx& separator);
    // Inserts the text before the first occurrence of the character at or after start, or at the
    // end when it does not occur; returns a copy of the result.
    MStringEx InsertBefore(T character, bool caseSensitive, std::uint32_t start, const MStringEx& text);
    // Inserts the other string at the position (at most the length); returns a copy of the result.
    MStringEx InsertAt(std::uint32_t position, const MStringEx& other);
    // Replaces every occurrence of text by replacement, and again in the result while a
    // replacement that is not longer than the text leaves occurrences. An empty text changes
    // nothing.
    MStringEx& ReplaceAll(const MStringEx& text, const MStringEx& replacement, bool caseSensitive);

    // ---- numbers and other texts (wide strings)
    // Not empty, and every character before the first zero a digit of the radix; with
    // allowLeadingPlus one leading "+" is skipped first ("+" alone is no number).
    [[nodiscard]] bool IsValidNumber(bool allowLeadingPlus = false) const requires WideChar<T>;
    // The value in the radix by the rules of wcstoul.
    [[nodiscard]] std::uint32_t ToInteger() const requires WideChar<T>;
    // Decimal, with "," between thousands when asked.
    [[nodiscard]] static MStringEx FromUInt64(bool group, std::uint64_t value) requires WideChar<T>;
    // Braced, upper-case hexadecimal; empty when the system cannot write it.
    [[nodiscard]] static MStringEx FromGuid(const GUID& guid) requires WideChar<T>;
    // Whether the text holds any of < > : " / \ | ? *.
    [[nodiscard]] bool HasInvalidFileNameChar() const requires WideChar<T>;

    // ---- UTF-8
    // The UTF-16 form of UTF-8 bytes, up to the first zero. Invalid bytes are replaced, never refused.
    [[nodiscard]] static MStringEx FromUtf8(const MStringEx<char>& utf8) requires WideChar<T>;
    [[nodiscard]] static MStringEx FromUtf8Bytes(const MStringEx<char>& utf8) requires WideChar<T> {
        return FromUtf8(utf8);
    }
    // The UTF-8 form, up to the first zero.
    [[nodiscard]] MStringEx<char> ToUtf8() const requires WideChar<T>;

protected:
    // Exchanges this string's block with that of a string that takes the old one away, one just
    // built or moved from, which frees it when it ends. A string whose content must not linger
    // zeroes its block first.
    virtual void GiveBlockTo(MStringEx& other) noexcept { this->ExchangeStorage(other); }

private:
    [[nodiscard]] static const T* EmptyText() noexcept {
        static constexpr T kEmpty[1] = {};
        return kEmpty;
    }
    [[nodiscard]] static StringView UpToZero(StringView v) noexcept { return v.substr(0, v.find(T{0})); }
    template <class U>
    [[nodiscard]] static StringView ElementsOf(const MAtom<U>& buffer) {
        if (buffer.Data() == nullptr) throw MAtomException(MAtomException::NoData, 0);
        return {reinterpret_cast<const T*>(buffer.Data()), buffer.Count()};
    }
    template <class Byte>
    [[nodiscard]] static StringView WideUnitsOf(const MMemory<Byte>& bytes) {
        if (bytes.Data() == nullptr) throw MAtomException(MAtomException::NoData, 0);
        return {reinterpret_cast<const T*>(bytes.Data()), bytes.ByteSize() / sizeof(T)};
    }
    // A view for writing only, so it may see a constant string.
    [[nodiscard]] ShellMemory<T> Content(bool withTerminator) const {
        return TextContent(const_cast<MStringEx&>(*this), withTerminator);
    }
    [[nodiscard]] T* RequireData() const {
        if (this->data_ == nullptr) throw MAtomException(MAtomException::NoData, 0);
        return this->data_;
    }

    [[nodiscard]] static MStringEx Concatenate(StringView a, StringView b) {
        MStringEx joined(
            CheckedAdd(static_cast<std::uint32_t>(a.size()), static_cast<std::uint32_t>(b.size())));
        a.copy(joined.data_, a.size());
        b.copy(joined.data_ + a.size(), b.size());
        return joined;
    }
    // Gives this string the other's block; the radix stays.
    MStringEx& Take(MStringEx&& other) noexcept {
        GiveBlockTo(other);
        return *this;
    }

    // A string goes to printf as its text. One loaded without a terminator is copied first, into
    // a spare that lives until the whole Format call has ended.
    template <class U>
    static const U* FormatArgument(const MStringEx<U>& s, std::optional<MStringEx<U>>&& spare = {}) {
        if (s.IsTerminated()) return s.Text();
        return spare.emplace(s.View()).Text();
    }
    template <class A>
    requires std::is_scalar_v<std::decay_t<const A&>>
    static std::decay_t<const A&> FormatArgument(const A& a) noexcept { return a; }
    void FormatList(const T* format, ...);

    std::uint32_t radix_ = kDefaultRadix;
};

template <StringChar T>
[[nodiscard]] bool StringDiffersFrom(const MStringEx<T>& s, const std::type_identity_t<T>* text) noexcept {
    return !(s == text);
}

// Ordinal order of the code units; a proper prefix orders first.
template <StringChar T>
[[nodiscard]] bool StringLess(const MStringEx<T>& a, const MStringEx<T>& b) {
    return a.View() < b.View();
}
template <StringChar T>
[[nodiscard]] bool StringGreater(const MStringEx<T>& a, const MStringEx<T>& b) {
    return a.View() > b.View();
}

// Where the entry of the library's string table occurs in the string, ignoring case.
[[nodiscard]] std::int32_t FindStringResource(const MStringEx<wchar_t>& s, std::uint32_t id);

// The conversions between the two widths, over every element of the source. Invalid input is
// replaced by the system, never refused.
[[nodiscard]] MStringEx<wchar_t> Utf8ToWide(const MStringEx<char>& utf8);
[[nodiscard]] MStringEx<char> WideToUtf8(const MStringEx<wchar_t>& wide);

// The class of the texts that range queries over string lists look for.
template <StringChar T = wchar_t>
using CStringEx = MStringEx<T>;

extern template class MStringEx<wchar_t>;
extern template class MStringEx<char>;
