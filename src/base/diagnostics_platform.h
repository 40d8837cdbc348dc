// The platform's half of the diagnostics (diagnostics_<platform>.cpp): where
// a code address lies, and the one write to standard error.
#pragma once

#include <cstdint>

namespace zarnek::base {

// The symbol and module around a code address, as far as the platform tells;
// a name is null when unknown. The names stay valid until the thread's next
// DescribeFrame.
struct FrameOrigin {
  const char* symbol = nullptr;
  std::uintptr_t symbolStart = 0;
  const char* module = nullptr;
  std::uintptr_t moduleStart = 0;
};

FrameOrigin DescribeFrame(void* address) noexcept;

}  // namespace zarnek::base
