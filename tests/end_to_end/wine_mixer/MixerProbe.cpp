// The mixer probe library: loaded into a program by a message hook, it reads Wine's mixer from
// inside that program whenever a test asks. It runs inside a system callback, so it throws nothing.
#include "tests/end_to_end/wine_mixer/MixerProbe.h"

namespace {

MixerProbeExchange* Exchange() {
    static MixerProbeExchange* const exchange = [] {
        const HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kMixerProbeMapping);
        // The view keeps the mapping alive; the handle is no longer needed.
        void* const view = mapping ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0) : nullptr;
        if (mapping) CloseHandle(mapping);
        return static_cast<MixerProbeExchange*>(view);
    }();
    return exchange;
}

bool Read(MixerProbeExchange& exchange) {
    const HMIXER mixer = OpenMixerNamed(exchange.device);
    if (!mixer) return false;
    MIXERCONTROLW volume, mute;
    DWORD muted = 0;
    const bool read = DestinationControl(mixer, MIXERCONTROL_CONTROLTYPE_VOLUME, volume) &&
                      DestinationControl(mixer, MIXERCONTROL_CONTROLTYPE_MUTE, mute) &&
                      ControlValue(mixer, volume, exchange.volume, false) &&
                      ControlValue(mixer, mute, muted, false);
    exchange.mute = muted != 0;
    mixerClose(mixer);
    return read;
}

} // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK ProbeMixer(int code, WPARAM wParam, LPARAM lParam) {
    MixerProbeExchange* const exchange = Exchange();
    if (code == HC_ACTION && exchange && exchange->answered != exchange->asked) {
        const LONG asked = exchange->asked;
        exchange->read = Read(*exchange);
        InterlockedExchange(&exchange->answered, asked);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
