#pragma once
// Opening a web page in the user's default browser.
#include <windows.h>

#include <shellapi.h>

#include <optional>

#include "library/String.h"

// Whether the text is an address that may be handed to a browser or the shell: it begins with
// "http://" or "https://" and holds no blank, quotation mark or control character, so it can
// neither name a program to run nor add arguments to the browser's command line.
[[nodiscard]] bool IsWebAddress(const MStringEx<wchar_t>& address);

// The executable of the user's default browser: the default value of
// HKCU\Software\Clients\StartMenuInternet names it, and its "shell\open\command" key under
// HKLM\Software\Clients\StartMenuInternet holds its command line, of which the program is the
// first quoted part (or the whole text when it is not quoted).
[[nodiscard]] std::optional<MStringEx<wchar_t>> FindDefaultBrowser();

// Opens the address with the default browser, else through the shell; the result of the last
// ShellExecuteW, above 32 on success. An address that is not a web address is refused with
// SE_ERR_ACCESSDENIED and nothing is started.
HINSTANCE OpenUrl(HWND owner, const wchar_t* verb, const MStringEx<wchar_t>& address, int showCommand);
