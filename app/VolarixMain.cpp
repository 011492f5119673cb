// The program's process-wide objects, constructed in this order before the entry point runs and
// destroyed in the reverse order at exit: the application object, then the end of the worker
// threads' guard, which waits for them when the start-up did not.
#include "app/Volarix.h"
#include "app/shared/WorkerThreads.h"

namespace {
CVolarixApp application;
const WorkerThreadGuardAtExit workerThreadGuardAtExit;
} // namespace
