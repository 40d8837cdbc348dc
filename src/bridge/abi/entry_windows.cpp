// Windows hosts call InitDll after loading the module and ExitDll before
// unloading it; both only answer true. The exports are listed in exports.def.
#include "bridge/abi/entry.h"

ZARNEK_EXPORT bool InitDll();
ZARNEK_EXPORT bool ExitDll();

ZARNEK_EXPORT bool InitDll() { return zarnekModuleEntry() != 0; }

ZARNEK_EXPORT bool ExitDll() { return zarnekModuleExit() != 0; }
