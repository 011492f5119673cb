#include "tools/simcard/SharedState.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        simcard::OnProcessAttach(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        simcard::OnProcessDetach();
    }
    return TRUE;
}
