#include "bridge/fp_env.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#else
#include <cfenv>
#include <cstring>
#endif

namespace sondrel::bridge {

#if defined(__x86_64__) || defined(__i386__)

namespace {
// SSE: round to nearest, every exception masked, no flush-to-zero, no
// denormals-are-zero. The sticky exception flags (bits 0..5) are kept.
constexpr std::uint32_t kDefaultCsr = 0x1F80;
constexpr std::uint32_t kCsrFlags = 0x3F;
// x87: extended precision, round to nearest, every exception masked.
constexpr std::uint16_t kDefaultControlWord = 0x037F;
constexpr std::uint16_t kControlWordModes = 0x0F3F;

std::uint16_t readControlWord() {
  std::uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

void writeControlWord(std::uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
}  // namespace

DefaultFpEnvironment::DefaultFpEnvironment() noexcept
    : savedCsr_(_mm_getcsr()), savedControlWord_(readControlWord()) {
  if ((savedCsr_ & ~kCsrFlags) != kDefaultCsr) _mm_setcsr(kDefaultCsr | (savedCsr_ & kCsrFlags));
  if ((savedControlWord_ & kControlWordModes) != (kDefaultControlWord & kControlWordModes)) {
    writeControlWord(kDefaultControlWord);
  }
}

DefaultFpEnvironment::~DefaultFpEnvironment() {
  // Restoring the whole register also gives the host back its own sticky
  // flags, so exceptions raised by our DSP do not show up in its checks.
  _mm_setcsr(savedCsr_);
  if ((savedControlWord_ & kControlWordModes) != (kDefaultControlWord & kControlWordModes)) {
    writeControlWord(savedControlWord_);
  }
}

#else

static_assert(sizeof(std::fenv_t) <= 64, "the saved environment does not fit");

DefaultFpEnvironment::DefaultFpEnvironment() noexcept {
  std::fenv_t env;
  std::fegetenv(&env);
  // Copied bytewise because savedEnv_ is a raw buffer.
  std::memcpy(savedEnv_, &env, sizeof env);
  std::fesetenv(FE_DFL_ENV);
}

DefaultFpEnvironment::~DefaultFpEnvironment() {
  std::fenv_t env;
  std::memcpy(&env, savedEnv_, sizeof env);
  std::fesetenv(&env);
}

#endif

}  // namespace sondrel::bridge
