// Diagnostics on the standard error stream. A host's stderr may be a closed
// pipe or the write may come from any thread, so every diagnostic is prepared
// in a fixed buffer and written with one system write (on Linux and macOS
// while SIGPIPE is blocked).
#pragma once

#include <string_view>

namespace zarnek::base {

// Writes `text` to standard error in one system write; a broken pipe is
// ignored (and on Linux and macOS the SIGPIPE it raises is consumed), so the
// host is never killed by it.
void WriteToStderr(std::string_view text) noexcept;

// The return addresses of a thread's stack, innermost first.
struct StackTrace {
  static constexpr int kMaxFrames = 48;
  void* frames[kMaxFrames];
  int count = 0;
};

// The calling thread's stack, starting with the caller of CaptureStack.
void CaptureStack(StackTrace& trace) noexcept;

// Writes the block "zarnek: panic in <label>: <description>\n<trace>\n", one
// frame a line; <trace> is `trace` when given, else the calling thread's
// stack.
void WriteFailureBlock(std::string_view label, std::string_view description,
                       const StackTrace* trace = nullptr) noexcept;

}  // namespace zarnek::base
