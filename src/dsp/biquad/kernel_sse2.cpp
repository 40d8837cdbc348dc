// The recurrence is serial, so this kernel is scalar double arithmetic like the others; on
// x86-64 the compiler emits it with SSE2 instructions, which every such processor has.
#include "dsp/biquad/kernel_step.h"
#include "dsp/biquad/kernels.h"

namespace sondrel::biquad::kernel {
namespace {

registry::State processBlockSSE2(const registry::Coefficients& c, double d0, double d1,
                                 std::span<double> buffer) {
  const std::size_t n = buffer.size();
  double* x = buffer.data();
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    Step(c, d0, d1, x[i]);
    Step(c, d0, d1, x[i + 1]);
  }
  if (i < n) Step(c, d0, d1, x[i]);
  return {d0, d1};
}

}  // namespace

void RegisterSSE2(registry::OpRegistry& r) { r.Register("sse2", 1, 10, processBlockSSE2); }

}  // namespace sondrel::biquad::kernel
