// Linux hosts look for ModuleEntry and ModuleExit and refuse a module without
// them. bundleEntry and bundleExit are exported as on macOS, so every host
// finds the same set; all four only answer true.
#include "bridge/abi/entry.h"

ZARNEK_EXPORT bool bundleEntry(void* bundle);
ZARNEK_EXPORT bool bundleExit();
ZARNEK_EXPORT bool ModuleEntry(void* sharedLibraryHandle);
ZARNEK_EXPORT bool ModuleExit();

ZARNEK_EXPORT bool bundleEntry(void*) { return zarnekModuleEntry() != 0; }

ZARNEK_EXPORT bool bundleExit() { return zarnekModuleExit() != 0; }

ZARNEK_EXPORT bool ModuleEntry(void* sharedLibraryHandle) {
  return bundleEntry(sharedLibraryHandle);
}

ZARNEK_EXPORT bool ModuleExit() { return bundleExit(); }
