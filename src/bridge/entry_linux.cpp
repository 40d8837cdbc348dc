// Linux hosts look for ModuleEntry and ModuleExit and refuse a module without
// them; they behave as bundleEntry and bundleExit.
#include "bridge/entry.h"

SONDREL_EXPORT bool ModuleEntry(void* sharedLibraryHandle) {
  return bundleEntry(sharedLibraryHandle);
}

SONDREL_EXPORT bool ModuleExit() { return bundleExit(); }
