#include "dsp/biquad/kernel_step.h"
#include "dsp/biquad/kernels.h"

namespace sondrel::biquad::kernel {
namespace {

registry::State processBlockGeneric(const registry::Coefficients& c, double d0, double d1,
                                    std::span<double> buffer) {
  return StepByTwo(c, d0, d1, buffer);
}

}  // namespace

void RegisterGeneric(registry::OpRegistry& r) { r.Register("generic", 0, 0, processBlockGeneric); }

}  // namespace sondrel::biquad::kernel
