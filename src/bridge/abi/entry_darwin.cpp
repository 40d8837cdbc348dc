// macOS hosts call bundleEntry with the bundle's CFBundleRef (not used here)
// and bundleExit; both only answer true.
#include "bridge/abi/entry.h"

ZARNEK_EXPORT bool bundleEntry(void* bundle);
ZARNEK_EXPORT bool bundleExit();

ZARNEK_EXPORT bool bundleEntry(void*) { return zarnekModuleEntry() != 0; }

ZARNEK_EXPORT bool bundleExit() { return zarnekModuleExit() != 0; }
