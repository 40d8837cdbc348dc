// The recurrence is serial, so this kernel is scalar double arithmetic like the others; on
// x86-64 the compiler emits it with SSE2 instructions, which every such processor has.
#include "dsp/biquad/kernel_step.h"
#include "dsp/biquad/kernels.h"

namespace sondrel::biquad::kernel {
namespace {

registry::State processBlockSSE2(const registry::Coefficients& c, double d0, double d1,
                                 std::span<double> buffer) {
  return StepByTwo(c, d0, d1, buffer);
}

}  // namespace

void RegisterSSE2(registry::OpRegistry& r) { r.Register("sse2", 1, 10, processBlockSSE2); }

}  // namespace sondrel::biquad::kernel
