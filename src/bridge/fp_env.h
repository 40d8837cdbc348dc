// The host owns its audio thread's floating-point environment and may have set
// flush-to-zero, denormals-are-zero, another rounding mode or unmasked traps.
// The DSP is defined bit for bit in the default environment, so the process
// path runs inside a DefaultFpEnvironment scope, which restores the host's
// environment (including its sticky exception flags) on every way out.
#pragma once

#include <cstdint>

namespace sondrel::bridge {

class DefaultFpEnvironment {
 public:
  DefaultFpEnvironment() noexcept;
  ~DefaultFpEnvironment();
  DefaultFpEnvironment(const DefaultFpEnvironment&) = delete;
  DefaultFpEnvironment& operator=(const DefaultFpEnvironment&) = delete;

 private:
#if defined(__x86_64__) || defined(__i386__)
  std::uint32_t savedCsr_;
  std::uint16_t savedControlWord_;
#else
  alignas(16) unsigned char savedEnv_[64];
#endif
};

}  // namespace sondrel::bridge
