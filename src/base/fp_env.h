// The host owns its audio thread's floating-point environment and may have set
// flush-to-zero, denormals-are-zero, another rounding mode or unmasked traps.
// The DSP is defined bit for bit in the default environment, so the process
// path and the designs made at set-up run inside a DefaultFpEnvironment
// scope, which restores the host's environment (including its sticky
// exception flags) on every way out. The scope sets the registers themselves:
// FE_DFL_ENV of MinGW-w64's C runtime keeps flush-to-zero, denormals-are-zero
// and the SSE rounding mode as they were.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace zarnek::base {

#if defined(__x86_64__) || defined(__i386__)

// Inline, as every process call makes one: reading the SSE register is the
// scope's real cost, so nothing else is added around it.
class DefaultFpEnvironment {
 public:
  DefaultFpEnvironment() noexcept : savedCsr_(_mm_getcsr()), savedControlWord_(readControlWord()) {
    if ((savedCsr_ & ~kCsrFlags) != kDefaultCsr) _mm_setcsr(kDefaultCsr | (savedCsr_ & kCsrFlags));
    if (!x87Default()) writeControlWord(kDefaultControlWord);
  }
  ~DefaultFpEnvironment() {
    // Restoring the whole register also gives the host back its own sticky
    // flags, so exceptions raised by our DSP do not show up in its checks.
    _mm_setcsr(savedCsr_);
    if (!x87Default()) writeControlWord(savedControlWord_);
  }
  DefaultFpEnvironment(const DefaultFpEnvironment&) = delete;
  DefaultFpEnvironment& operator=(const DefaultFpEnvironment&) = delete;

 private:
  // SSE: round to nearest, every exception masked, no flush-to-zero, no
  // denormals-are-zero. The sticky exception flags (bits 0..5) are kept.
  static constexpr std::uint32_t kDefaultCsr = 0x1F80;
  static constexpr std::uint32_t kCsrFlags = 0x3F;
  // x87: extended precision, round to nearest, every exception masked.
  static constexpr std::uint16_t kDefaultControlWord = 0x037F;
  static constexpr std::uint16_t kControlWordModes = 0x0F3F;

  static std::uint16_t readControlWord() {
    std::uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
  }
  static void writeControlWord(std::uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
  bool x87Default() const {
    return (savedControlWord_ & kControlWordModes) == (kDefaultControlWord & kControlWordModes);
  }

  std::uint32_t savedCsr_;
  std::uint16_t savedControlWord_;
};

#else

class DefaultFpEnvironment {
 public:
  DefaultFpEnvironment() noexcept;
  ~DefaultFpEnvironment();
  DefaultFpEnvironment(const DefaultFpEnvironment&) = delete;
  DefaultFpEnvironment& operator=(const DefaultFpEnvironment&) = delete;

 private:
  alignas(16) unsigned char savedEnv_[64];
};

#endif

}  // namespace zarnek::base
