#include "dsp/biquad/kernel_step.h"
#include "dsp/biquad/kernels.h"

namespace sondrel::biquad::kernel {
namespace {

registry::State processBlockGeneric(const registry::Coefficients& c, double d0, double d1,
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

void RegisterGeneric(registry::OpRegistry& r) { r.Register("generic", 0, 0, processBlockGeneric); }

}  // namespace sondrel::biquad::kernel
