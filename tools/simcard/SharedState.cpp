#include "tools/simcard/SharedState.h"

#include "tools/simcard/CardParser.h"
#include "tools/simcard/resource.h"

#include <dbt.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace simcard {
namespace {

constexpr DWORD kMagic = 0x64436D53; // "SmCd"
constexpr DWORD kLockTimeoutMs = 10000;
constexpr DWORD kHandleTag = 0x00C00000;
constexpr DWORD kHandleTagMask = 0xFFC00000;
constexpr wchar_t kSessionVariable[] = L"VX_SIMCARD_SESSION";
constexpr wchar_t kCardVariable[] = L"VX_SIMCARD";

// What this process holds of its session. Reached under `attachLock` until it is attached; after
// that only read.
struct Session {
    CRITICAL_SECTION attachLock;
    HMODULE module = nullptr;
    std::wstring name;
    HANDLE mutex = nullptr;
    HANDLE mapping = nullptr;
    State* state = nullptr;
};
Session session;

// Names the session after this process unless the environment already names one, so that
// processes started from here inherit it.
void ChooseSessionName() {
    wchar_t name[64] = {};
    const DWORD length = GetEnvironmentVariableW(kSessionVariable, name, 64);
    if (length > 0 && length < 64) {
        session.name = name;
    } else {
        session.name = std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
        SetEnvironmentVariableW(kSessionVariable, session.name.c_str());
    }
    std::replace(session.name.begin(), session.name.end(), L'\\', L'_');
}

// The card a new session starts with.
void CreateCard(State& state) {
    std::memset(&state, 0, sizeof state);
    state.magic = kMagic;
    state.layout = sizeof(State);
    state.nextDeviceUid = 1;
    std::wstring text, error;
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(kCardVariable, path, MAX_PATH);
    bool loaded;
    if (length > 0 && length < MAX_PATH) {
        loaded = ReadCardFile(path, text, error) && state.LoadCard(text, error);
        if (!loaded) error = std::wstring(L"the card ") + path + L": " + error;
    } else {
        loaded = state.LoadCard(BuiltInCard(), error);
    }
    if (!loaded) {
        CopyName(state.loadError, error.c_str());
        OutputDebugStringW((L"simulated sound card: " + error + L"\n").c_str());
    }
}

// Maps the session's state, creating its card when this process is the session's first.
void OpenSession() {
    const std::wstring prefix = L"VXSimCard." + session.name;
    session.mutex = CreateMutexW(nullptr, FALSE, (prefix + L".Lock").c_str());
    session.mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(State),
                                         (prefix + L".State").c_str());
    void* view =
        session.mapping ? MapViewOfFile(session.mapping, FILE_MAP_WRITE, 0, 0, sizeof(State)) : nullptr;
    if (session.mutex && view) {
        auto* state = static_cast<State*>(view);
        const DWORD wait = WaitForSingleObject(session.mutex, kLockTimeoutMs);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
            if (state->magic != kMagic) CreateCard(*state);
            const bool compatible = state->layout == sizeof(State);
            if (compatible) state->JoinSession(GetCurrentProcessId());
            ReleaseMutex(session.mutex);
            if (compatible) session.state = state;
        }
    }
    if (session.state) return;
    if (view) UnmapViewOfFile(view);
    if (session.mapping) CloseHandle(session.mapping);
    if (session.mutex) CloseHandle(session.mutex);
    session.mapping = session.mutex = nullptr;
}

bool Attach() {
    EnterCriticalSection(&session.attachLock);
    if (!session.state) OpenSession();
    const bool attached = session.state != nullptr;
    LeaveCriticalSection(&session.attachLock);
    return attached;
}

// xorshift32: small, and the same on every build.
DWORD NextRandom(DWORD& state) {
    if (state == 0) state = 0x9E3779B9;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// GDI handles of a process are indexes below 0x10000 in its handle table, whatever generation
// their upper half names, so asking for the type of each index finds them all.
SimCardGdiCount CountGdiObjects() {
    constexpr UINT_PTR kHandleIndexes = 0x10000;
    const DWORD lastError = GetLastError();
    SimCardGdiCount count{};
    for (UINT_PTR index = 1; index < kHandleIndexes; ++index) {
        const DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(index));
        if (!type) continue;
        ++count.total;
        if (type < std::size(count.byType)) ++count.byType[type];
    }
    SetLastError(lastError);
    return count;
}

bool ProcessRuns(DWORD processId) {
    if (processId == GetCurrentProcessId()) return true;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process) return false;
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

} // namespace

Device* State::DeviceByUid(DWORD uid, UINT& index) {
    for (index = 0; index < deviceCount; ++index)
        if (devices[index].uid == uid) return &devices[index];
    return nullptr;
}

bool State::LoadCard(std::wstring_view text, std::wstring& error) {
    std::vector<Device> parsed;
    if (!ParseCard(text, parsed, error)) return false;
    deviceCount = 0;
    for (const Device& device : parsed) AddDevice(device);
    faultCount = 0;
    randomFaults = SimCardRandomFaults{};
    callCount = 0;
    refusedWrites = 0;
    gdiProcess = 0;
    loadError[0] = L'\0';
    return true;
}

void State::AddDevice(const Device& device) {
    Device& added = devices[deviceCount++];
    added = device;
    added.uid = nextDeviceUid++;
}

void State::RemoveDevice(UINT index) {
    std::copy(devices + index + 1, devices + deviceCount, devices + index);
    --deviceCount;
}

OpenHandle* State::OpenHandleFor(DWORD deviceUid, HWND window) {
    ForgetDeadProcesses();
    for (UINT slot = 0; slot < kMaxHandles; ++slot) {
        OpenHandle& handle = handles[slot];
        if (handle.value) continue;
        handleSerial = (handleSerial + 1) & 0x3FFF;
        handle.value = kHandleTag | (handleSerial << 8) | slot;
        handle.deviceUid = deviceUid;
        handle.processId = GetCurrentProcessId();
        handle.window = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window));
        return &handle;
    }
    return nullptr;
}

OpenHandle* State::FindHandle(DWORD value) {
    if (!LooksLikeHandle(value)) return nullptr;
    OpenHandle& handle = handles[value & 0xFF];
    return handle.value == value && handle.processId == GetCurrentProcessId() ? &handle : nullptr;
}

bool State::LooksLikeHandle(UINT_PTR value) {
    return (value & kHandleTagMask) == kHandleTag;
}

void State::ForgetDeadProcesses() {
    for (OpenHandle& handle : handles)
        if (handle.value && !ProcessRuns(handle.processId)) handle = OpenHandle{};
    for (DWORD& process : processes)
        if (process && !ProcessRuns(process)) process = 0;
}

void State::JoinSession(DWORD processId) {
    ForgetDeadProcesses();
    if (std::find(std::begin(processes), std::end(processes), processId) != std::end(processes)) return;
    DWORD* free = std::find(std::begin(processes), std::end(processes), 0);

    if (free != std::end(processes)) *free = processId;
}

void State::NotifyOpeners(const Device& device, UINT message, DWORD id) {
    for (const OpenHandle& handle : handles)
        if (handle.value && handle.deviceUid == device.uid && handle.window)
            PostMessageW(reinterpret_cast<HWND>(static_cast<UINT_PTR>(handle.window)), message, handle.value,
                         static_cast<LPARAM>(id));
}

MMRESULT State::InjectedFailure(const SimCardCall& call) {
    const auto matches = [](DWORD wanted, DWORD actual) { return wanted == SIMCARD_ANY || wanted == actual; };
    for (UINT i = 0; i < faultCount; ++i) {
        SimCardFault& fault = faults[i];
        if (fault.function != call.function || !matches(fault.device, call.device) ||
            !matches(fault.lineId, call.lineId) || !matches(fault.controlId, call.controlId))
            continue;
        const MMRESULT error = fault.error;
        if (fault.count != SIMCARD_ALWAYS && --fault.count == 0) {
            std::copy(faults + i + 1, faults + faultCount, faults + i);
            --faultCount;
        }
        return error;
    }
    const SimCardRandomFaults& random = randomFaults;
    if (random.perMille == 0 || call.function >= 32 || !(random.functions & (1u << call.function)))
        return MMSYSERR_NOERROR;
    if (NextRandom(randomState) % 1000 >= random.perMille) return MMSYSERR_NOERROR;
    return random.errors[NextRandom(randomState) % random.errorCount];
}

void State::Log(const SimCardCall& call) {
    calls[callCount++ % kMaxCalls] = call;
}

void State::NoteRefusedWrite(const SimCardCall& call) {
    if (refusedWrites++ == 0) firstRefusedWrite = call;
}

void State::AnswerGdiRequest() {
    if (gdiProcess != GetCurrentProcessId() || gdiAnswered) return;
    gdiObjects = CountGdiObjects();
    gdiAnswered = TRUE;
}

StateAccess::StateAccess() {
    if (!Attach()) return;

    const DWORD wait = WaitForSingleObject(session.mutex, kLockTimeoutMs);
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) state_ = session.state;
}

StateAccess::~StateAccess() {
    if (state_) ReleaseMutex(session.mutex);
}

void OnProcessAttach(HMODULE module) {
    InitializeCriticalSection(&session.attachLock);
    session.module = module;
    ChooseSessionName();
}

// Closes what this process left open. Other threads may have ended holding the attach lock, so
// only the named mutex is taken here; one abandoned by a thread that ended is taken all the same.
void OnProcessDetach() {
    if (!session.state) return;
    const DWORD wait = WaitForSingleObject(session.mutex, kLockTimeoutMs);
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
        for (OpenHandle& handle : session.state->handles)
            if (handle.value && handle.processId == GetCurrentProcessId()) handle = OpenHandle{};
        ReleaseMutex(session.mutex);
    }
    UnmapViewOfFile(session.state);
    CloseHandle(session.mapping);
    CloseHandle(session.mutex);
    session.state = nullptr;
}

std::wstring BuiltInCard() {
    HRSRC resource = FindResourceW(session.module, MAKEINTRESOURCEW(IDR_DEFAULT_CARD), RT_RCDATA);
    HGLOBAL loaded = resource ? LoadResource(session.module, resource) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!bytes) return {};
    const int size = static_cast<int>(SizeofResource(session.module, resource));
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    text.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes, size, text.data(), size)));
    return text;
}

namespace {

BOOL CALLBACK PostDeviceChange(HWND window, LPARAM processes) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    const auto& members = *reinterpret_cast<const std::vector<DWORD>*>(processes);
    if (std::find(members.begin(), members.end(), owner) != members.end())
        PostMessageW(window, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    return TRUE;
}

} // namespace

void BroadcastDeviceChange(const std::vector<DWORD>& processes) {
    EnumWindows(PostDeviceChange, reinterpret_cast<LPARAM>(&processes));
}

bool ReadCardFile(const wchar_t* path, std::wstring& text, std::wstring& error) {
    std::wstring windowsPath = path;
    if (path[0] == L'/') {
        // Wine names the host's files through this function of its kernel32.
        using ToDos = LPWSTR(CDECL*)(LPCSTR);
        const auto toDos = reinterpret_cast<ToDos>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
        const int size = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
        std::string unixPath(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, path, -1, unixPath.data(), size, nullptr, nullptr);
        if (LPWSTR converted = toDos ? toDos(unixPath.c_str()) : nullptr) {
            windowsPath = converted;
            HeapFree(GetProcessHeap(), 0, converted);
        }
    }
    HANDLE file =
        CreateFileW(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = L"cannot be opened";
        return false;
    }
    const DWORD size = GetFileSize(file, nullptr);
    std::string bytes(size == INVALID_FILE_SIZE ? 0 : size, '\0');
    DWORD read = 0;
    const bool ok = size != INVALID_FILE_SIZE && size < (1u << 20) &&
                    ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
    CloseHandle(file);
    if (!ok) {
        error = L"cannot be read";
        return false;
    }
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / sizeof(wchar_t));
        return true;
    }
    std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const int count = static_cast<int>(bytes.size() - start);
    text.assign(static_cast<std::size_t>(count), L'\0');
    text.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, bytes.data() + start, count, text.data(), count)));
    return true;
}

} // namespace simcard
