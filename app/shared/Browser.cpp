#include "app/shared/Browser.h"

#include <string_view>

#include "app/shared/RegistryKey.h"

namespace {
// ShellExecuteW answers a value above this when it started something.
constexpr INT_PTR kShellExecuteLastError = 32;
} // namespace

bool IsWebAddress(const MStringEx<wchar_t>& address) {
    const std::wstring_view text = address.TextPart();
    const auto hasScheme = [&](std::wstring_view scheme) {
        if (text.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            const wchar_t c = text[i];
            if ((c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c) != scheme[i])
                return false;
        }
        return true;
    };
    if (!hasScheme(L"http://") && !hasScheme(L"https://")) return false;
    for (const wchar_t c : text)
        if (c <= L' ' || c == L'"' || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return false;
    return true;
}

std::optional<MStringEx<wchar_t>> FindDefaultBrowser() {
    const RegistryKey clients =
        RegistryKey::Open(HKEY_CURRENT_USER, L"Software\\Clients\\StartMenuInternet", KEY_QUERY_VALUE);
    const auto name = clients.ReadString(nullptr);
    if (!name || name->TextPart().empty()) return std::nullopt;
    const auto commandKey =
        MStringEx<wchar_t>::Format(L"Software\\Clients\\StartMenuInternet\\%s\\shell\\open\\command", *name);
    const RegistryKey command = RegistryKey::Open(HKEY_LOCAL_MACHINE, commandKey.Text(), KEY_QUERY_VALUE);
    const auto line = command.ReadString(nullptr);
    if (!line) return std::nullopt;
    std::wstring_view text = line->TextPart();
    if (text.starts_with(L'"')) {
        text.remove_prefix(1);
        text = text.substr(0, text.find(L'"'));
    }
    if (text.empty()) return std::nullopt;
    return MStringEx<wchar_t>(text);
}

HINSTANCE OpenUrl(HWND owner, const wchar_t* verb, const MStringEx<wchar_t>& address, int showCommand) {
    if (!IsWebAddress(address)) return reinterpret_cast<HINSTANCE>(SE_ERR_ACCESSDENIED);
    if (const auto browser = FindDefaultBrowser()) {
        const HINSTANCE result =
            ShellExecuteW(owner, verb, browser->Text(), address.Text(), nullptr, showCommand);
        if (reinterpret_cast<INT_PTR>(result) > kShellExecuteLastError) return result;
    }
    return ShellExecuteW(owner, verb, address.Text(), nullptr, nullptr, showCommand);
}
