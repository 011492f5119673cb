#include "app/shared/Help.h"

#include <vector>

#include "app/shared/Process.h"
#include "library/Handle.h"

namespace {
constexpr DWORD kViewerReadyWaitMs = 10000;
// Room for a full path, the "\\?\" form included.
constexpr std::size_t kLongestPath = 40000;
UINT helpFileNameFormat = 0;
} // namespace

void SetHelpFileNameFormat(UINT stringId) noexcept {
    helpFileNameFormat = stringId;
}

MStringEx<wchar_t> GetHelpFilePath() {
    const MStringEx<wchar_t> module = GetModulePath();
    if (module.IsEmpty()) return {};
    std::vector<wchar_t> full(kLongestPath, L'\0');
    wchar_t* fileName = nullptr;
    const DWORD length =
        GetFullPathNameW(module.Text(), static_cast<DWORD>(full.size()), full.data(), &fileName);
    if (length == 0 || length >= full.size() || !fileName) return {};
    *fileName = L'\0';
    return MStringEx<wchar_t>::FormatResource(helpFileNameFormat, full.data(),
                                              MStringEx<wchar_t>::FromVersionInfo(L"ProductName"));
}

MStringEx<wchar_t> HelpViewerCommandLine(int topicId) {
    return MStringEx<wchar_t>::Format(L"hh.exe -mapid %d ms-its:%s", topicId, GetHelpFilePath());
}

void ShowHelpTopic(int topicId) {
    // No application name: the system finds hh.exe on its search path.
    StartProcess(nullptr, HelpViewerCommandLine(topicId).Text(), nullptr, kViewerReadyWaitMs);
}
