#include "app/shared/CommandLine.h"

#include <string_view>

namespace {

// Only the ASCII letters are equal in either case.
bool SameIgnoringLetterCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    const auto fold = [](wchar_t c) {
        return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

} // namespace

CommandLine::CommandLine() : opening_(L"\"*"), closing_(L"*\"") {
    using enum CommandLabel;
    switches_.Emplace(HomeFolder, L"/P:");
    switches_.Emplace(StartCount, L"/S:");
    switches_.Emplace(Origin, L"/H:");
    switches_.Emplace(Placement, L"/O:");
    switches_.Emplace(ExitMode, L"/E:");
    switches_.Emplace(AutoExitSeconds, L"/D:");
}

CommandLine::CommandLine(const MStringEx<wchar_t>& text) : CommandLine() {
    Parse(text);
}

void CommandLine::Parse(const MStringEx<wchar_t>& text) {
    const std::wstring_view all = text.TextPart();
    const std::wstring_view opening = opening_.View();
    const std::wstring_view closing = closing_.View();
    for (std::size_t p = all.find(opening); p != std::wstring_view::npos;) {
        const std::size_t start = p + opening.size();
        const std::size_t end = all.find(closing, start);
        if (end == std::wstring_view::npos) break; // no token after this one can be complete
        const std::wstring_view token = all.substr(start, end - start);
        for (const Switch& entry : switches_) {
            const std::wstring_view name = entry.second.View();
            if (!SameIgnoringLetterCase(token.substr(0, name.size()), name)) continue;
            parsed_.AddIfKeyAbsent(Option(entry.first, MStringEx<wchar_t>(token.substr(name.size()))));
            break;
        }
        p = all.find(opening, end + closing.size());
    }
}

MStringEx<wchar_t> CommandLine::GetValue(CommandLabel label) const {
    MStringEx<wchar_t> value;
    parsed_.TryGetValue(label, value);
    return value;
}

MStringEx<wchar_t> CommandLine::Build(MList<Option> options) const {
    MStringEx<wchar_t> text;
    for (const Switch& entry : switches_) {
        const std::uint32_t position = options.FindKey(entry.first);
        if (position == MList<Option>::kNotFound) continue;
        const std::unique_ptr<Option> option = options.RemoveAt(position);
        text += opening_ + entry.second + option->second + closing_;
    }
    return text;
}
