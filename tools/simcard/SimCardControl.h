#pragma once
// Drives the simulated sound card from a test program while programs run on it. The control
// interface is taken with GetProcAddress from the winmm.dll beside the calling program, so the
// caller may link against winmm or not. Every refused operation throws std::runtime_error with the
// card's reason.
//
//     SimCardControl card;
//     const DWORD volume = card.Control(0, L"wave", L"volume");
//     card.SetValues(0, volume, {65535, 0});      // every opener hears of it
#include "tools/simcard/SimCardApi.h"

#include <stdexcept>
#include <string>
#include <vector>

// The function of the control interface of that name, with its declared type.
#define SIMCARD_CALL(name) Get<decltype(&(name))>(#name)

class SimCardControl {
public:
    SimCardControl() : SimCardControl(BesideThisProgram()) {}
    // The card of another folder, such as that of an installation whose programs run on it.
    explicit SimCardControl(const std::wstring& dll) {
        module_ = GetModuleHandleW(dll.c_str());
        if (!module_) module_ = loaded_ = LoadLibraryW(dll.c_str());
        if (!module_ || !GetProcAddress(module_, "SimCardLoadCard"))
            throw std::runtime_error("that winmm.dll is not the simulated sound card");
    }
    ~SimCardControl() {
        if (loaded_) FreeLibrary(loaded_);
    }
    SimCardControl(const SimCardControl&) = delete;
    SimCardControl& operator=(const SimCardControl&) = delete;

    // A card description; without one, the built-in card.
    void LoadCard(const std::wstring& text) const {
        Check(SIMCARD_CALL(SimCardLoadCard)(text.c_str(), nullptr, 0));
    }
    void LoadBuiltInCard() const { Check(SIMCARD_CALL(SimCardLoadCard)(nullptr, nullptr, 0)); }
    void LoadCardFile(const std::wstring& path) const {
        Check(SIMCARD_CALL(SimCardLoadCardFile)(path.c_str(), nullptr, 0));
    }
    std::wstring LastError() const {
        wchar_t text[512] = {};
        SIMCARD_CALL(SimCardLastError)(text, 512);
        return text;
    }

    DWORD Line(UINT device, const wchar_t* line) const {
        return Id(SIMCARD_CALL(SimCardFindLine)(device, line));
    }
    // A control of a line (null: of any line), by its name or kind.
    DWORD Control(UINT device, const wchar_t* line, const wchar_t* control) const {
        return Id(SIMCARD_CALL(SimCardFindControl)(device, line, control));
    }

    std::vector<DWORD> Values(UINT device, DWORD control) const {
        std::vector<DWORD> values(SIMCARD_MAX_VALUES);
        const UINT count = SIMCARD_CALL(SimCardGetValues)(device, control, values.data(), SIMCARD_MAX_VALUES);
        Check(count != 0);
        values.resize(count);
        return values;
    }
    void SetValues(UINT device, DWORD control, const std::vector<DWORD>& values) const {
        Check(
            SIMCARD_CALL(SimCardSetValues)(device, control, values.data(), static_cast<UINT>(values.size())));
    }
    void SetControlFlags(UINT device, DWORD control, DWORD flags) const {
        Check(SIMCARD_CALL(SimCardSetControlFlags)(device, control, flags));
    }
    void RenameControl(UINT device, DWORD control, const wchar_t* name,
                       const wchar_t* shortName = nullptr) const {
        Check(SIMCARD_CALL(SimCardRenameControl)(device, control, name, shortName));
    }
    void RenameLine(UINT device, DWORD line, const wchar_t* name, const wchar_t* shortName = nullptr) const {
        Check(SIMCARD_CALL(SimCardRenameLine)(device, line, name, shortName));
    }
    void Notify(UINT device, UINT message, DWORD id) const {
        Check(SIMCARD_CALL(SimCardNotify)(device, message, id));
    }

    DWORD AddControl(UINT device, DWORD line, const std::wstring& description) const {
        return Id(SIMCARD_CALL(SimCardAddControl)(device, line, description.c_str()));
    }
    void RemoveControl(UINT device, DWORD control) const {
        Check(SIMCARD_CALL(SimCardRemoveControl)(device, control));
    }
    // A source of `destination`, or with SIMCARD_NONE a destination.
    DWORD AddLine(UINT device, DWORD destination, const std::wstring& description) const {
        return Id(SIMCARD_CALL(SimCardAddLine)(device, destination, description.c_str()));
    }
    void RemoveLine(UINT device, DWORD line) const { Check(SIMCARD_CALL(SimCardRemoveLine)(device, line)); }
    UINT AddDevice(const std::wstring& description) const {
        return Id(SIMCARD_CALL(SimCardAddDevice)(description.c_str()));
    }
    void RemoveDevice(UINT device) const { Check(SIMCARD_CALL(SimCardRemoveDevice)(device)); }

    void FailCalls(const SimCardFault& fault) const { Check(SIMCARD_CALL(SimCardFailCalls)(&fault)); }
    void FailAtRandom(const SimCardRandomFaults& faults) const {
        Check(SIMCARD_CALL(SimCardFailAtRandom)(&faults));
    }
    // Forgets every failure, random ones included.
    void ClearFaults() const { SIMCARD_CALL(SimCardClearFaults)(); }

    // Writes refused for their values or shape since the card was loaded, and the first of them.
    UINT RefusedWrites(SimCardCall* first = nullptr) const {
        return SIMCARD_CALL(SimCardRefusedWrites)(first);
    }
    // Asks a process for the number of its GDI objects, which it gives at its next mixer call.
    void RequestGdiObjects(DWORD processId) const {
        Check(SIMCARD_CALL(SimCardRequestGdiObjects)(processId));
    }
    // The answer, once the process has given it.
    bool GdiObjects(DWORD processId, SimCardGdiCount& objects) const {
        return SIMCARD_CALL(SimCardGdiObjects)(processId, &objects) != FALSE;
    }

    // Mixer handles open in one process, or with 0 in every running process.
    UINT OpenHandles(DWORD processId = 0) const { return SIMCARD_CALL(SimCardOpenHandles)(processId); }

    UINT CallCount() const { return SIMCARD_CALL(SimCardCallCount)(); }
    // The calls the log still holds, oldest first.
    std::vector<SimCardCall> Calls() const {
        std::vector<SimCardCall> calls;
        SimCardCall call;
        for (UINT i = 0, count = CallCount(); i < count; ++i)
            if (SIMCARD_CALL(SimCardGetCall)(i, &call)) calls.push_back(call);
        return calls;
    }
    void ClearCalls() const { SIMCARD_CALL(SimCardClearCalls)(); }
    // What mixerSetControlDetails was last given for a control; `count` is 0 when nothing was.
    SimCardWrite LastWrite(UINT device, DWORD control) const {
        SimCardWrite write{};
        if (!SIMCARD_CALL(SimCardGetLastWrite)(device, control, &write)) Check(LastError().empty());
        return write;
    }

private:
    static std::wstring BesideThisProgram() {
        wchar_t path[MAX_PATH];
        const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
        const std::wstring self(path, length);
        return self.substr(0, self.find_last_of(L'\\') + 1) + L"winmm.dll";
    }

    template <class Function>
    Function Get(const char* name) const {
        const auto function =
            reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
        if (!function) throw std::runtime_error(std::string("the simulated sound card lacks ") + name);
        return function;
    }

    void Check(BOOL done) const {
        if (done) return;
        const std::wstring reason = LastError();
        std::string text(reason.size() * 3 + 1, '\0');
        text.resize(
            static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, reason.c_str(), -1, text.data(),
                                                         static_cast<int>(text.size()), nullptr, nullptr)) -
            1);
        throw std::runtime_error("the simulated sound card refused: " + text);
    }
    template <class Number>
    Number Id(Number id) const {
        Check(id != static_cast<Number>(SIMCARD_NONE));
        return id;
    }

    HMODULE module_ = nullptr;
    HMODULE loaded_ = nullptr;
};

#undef SIMCARD_CALL
