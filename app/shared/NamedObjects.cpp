#include "app/shared/NamedObjects.h"

#include <vector>

namespace {

struct EventKind {
    const wchar_t* name; // "%s" takes the user's name
    bool perUser;
    bool manualReset;
    bool initiallySet;
};

constexpr EventKind kEvents[] = {
    {L"VX4{FBA6C6A4-CA01-4DB1-89FF-270ED4012A74}VXInstance%s", true, true, true},
    {L"VX4{2303CF2A-C198-4331-A89F-F7A31D6C9297}QuitAllVX%s", true, true, false},
    {L"VX4{70103187-A399-412A-813F-AA0561500CD9}SNAIconChange%s", true, false, false},
    {L"Volarix4{08D2C23D-0ACD-494A-812F-1A424EAA36D8}UninstallExitAll", false, true, false},
    {L"Volarix4{9374E890-0ABC-4F4E-8784-856AB86C4ABE}InstanceUninstall", false, true, false},
};

const EventKind& KindOf(SharedEvent event) {
    return kEvents[static_cast<int>(event)];
}

MStringEx<wchar_t> ForUser(const wchar_t* format) {
    return MStringEx<wchar_t>::Format(format, GetCurrentUserName());
}

} // namespace

MStringEx<wchar_t> GetCurrentUserName() {
    DWORD length = 0;
    GetUserNameW(nullptr, &length);
    if (length == 0) return {};
    std::vector<wchar_t> name(length + 1, L'\0');
    DWORD written = length;
    if (!GetUserNameW(name.data(), &written)) return {};
    return MStringEx<wchar_t>(name.data());
}

MStringEx<wchar_t> SharedEventName(SharedEvent event) {
    const EventKind& kind = KindOf(event);
    return kind.perUser ? ForUser(kind.name) : MStringEx<wchar_t>(kind.name);
}

MHandle CreateSharedEvent(SharedEvent event, bool* existed) {
    const EventKind& kind = KindOf(event);
    const MStringEx<wchar_t> name = SharedEventName(event);
    MHandle handle(CreateEventW(nullptr, kind.manualReset, kind.initiallySet, name.Text()));
    if (existed) *existed = handle.IsValid() && GetLastError() == ERROR_ALREADY_EXISTS;
    return handle;
}

MStringEx<wchar_t> ServerMutexName() {
    return ForUser(L"VX4Server{CECC3B3C-F93F-42F8-9326-B3EA51104A2F}SingleInstance%s");
}

ServerState ProbeServer() {
    const MStringEx<wchar_t> name = ServerMutexName();
    MHandle probe(CreateMutexW(nullptr, FALSE, name.Text()));
    if (!probe.IsValid()) return ServerState::Unknown;
    const DWORD error = GetLastError();
    probe.Close();
    return error == ERROR_ALREADY_EXISTS ? ServerState::Running : ServerState::NotRunning;
}

bool IsMainProgramRunning() {
    bool existed = false;
    const MHandle probe = CreateSharedEvent(SharedEvent::InstanceMarker, &existed);
    return existed;
}

MStringEx<wchar_t> CommunicationMessageName() {
    return ForUser(L"VX4{53ED824F-4B1F-448F-852C-2710CB75B2B8}CommunicationUse%s");
}

DWORD IdentificationAnswer(HWND window, WORD low, WORD high) noexcept {
    // A few rounds of multiply and xor-shift, so that every bit of the answer depends on every
    // bit of the three inputs.
    const auto handle = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window));
    DWORD x = ((DWORD{high} << 16) | low) ^ 0x5BD1E995u;
    x = (x ^ (x >> 15)) * 0x2C1B3C6Du + handle;
    x = (x ^ (x >> 12)) * 0x297A2D39u;
    x ^= handle * 0x9E3779B1u;
    x = (x ^ (x >> 15)) * 0x85EBCA6Bu;
    x ^= x >> 16;
    return x > 1 ? x : x + 2;
}
