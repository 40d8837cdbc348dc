// What the binary interface looks like on the platform being built for: the
// values of the result codes and the byte order of interface and class IDs.
// Each platform's facts are in a file of their own (both compile everywhere,
// so tests can check either); this is the only place that chooses.
#pragma once

#include "vst3/platform_posix.h"
#include "vst3/platform_windows.h"

namespace zarnek::vst3 {

#if defined(_WIN32)
namespace platform = windows_abi;
#else
namespace platform = posix_abi;
#endif

}  // namespace zarnek::vst3
