// The tool's exit codes, as --help lists them.
#pragma once

namespace sondrel::render {

inline constexpr int kExitOk = 0;
// Nothing was written: an input could not be read, the plug-in refused, ...
// In a batch: at least one file failed (the others were written).
inline constexpr int kExitFailed = 1;
// The command line is wrong; nothing was read or written.
inline constexpr int kExitUsage = 2;
// The output was written, but clipped or from a short input, and no
// --allow-clip / --allow-short accepted that.
inline constexpr int kExitProblem = 3;

}  // namespace sondrel::render
