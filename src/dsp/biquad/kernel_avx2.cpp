#include "dsp/biquad/kernel_step.h"
#include "dsp/biquad/kernels.h"

namespace sondrel::biquad::kernel {
namespace {

// Four samples per iteration, then the remaining zero to three one at a time.
inline __attribute__((always_inline)) registry::State unrolledByFour(
    const registry::Coefficients& c, double d0, double d1, std::span<double> buffer) {
  const std::size_t n = buffer.size();
  double* x = buffer.data();
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Step(c, d0, d1, x[i]);
    Step(c, d0, d1, x[i + 1]);
    Step(c, d0, d1, x[i + 2]);
    Step(c, d0, d1, x[i + 3]);
  }
  for (; i < n; ++i) Step(c, d0, d1, x[i]);
  return {d0, d1};
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) registry::State processBlockAVX2Code(
    const registry::Coefficients& c, double d0, double d1, std::span<double> buffer) {
  return unrolledByFour(c, d0, d1, buffer);
}
#endif

registry::State processBlockBaseline(const registry::Coefficients& c, double d0, double d1,
                                     std::span<double> buffer) {
  return unrolledByFour(c, d0, d1, buffer);
}

registry::ProcessBlockFn selectAVX2() {
#if defined(__x86_64__) || defined(__i386__)
  // Registration runs from a load-time constructor, possibly before the CPU model is read.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return processBlockAVX2Code;
#endif
  return processBlockBaseline;
}

}  // namespace

void RegisterAVX2(registry::OpRegistry& r) { r.Register("avx2", 3, 20, selectAVX2()); }

}  // namespace sondrel::biquad::kernel
