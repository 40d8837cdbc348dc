/*
 * Registers the biquad kernels in the global registry on first use and selects an entry from it
 * for a given SIMD ceiling.
 */
#include "dsp/biquad/kernels.h"

namespace zarnek::biquad {

void RegisterBuiltinKernels() {
  // The initialiser of a function-local static runs once, even with concurrent first calls.
  static const bool registered = [] {
    registry::OpRegistry& global = registry::Global();
    kernel::RegisterAVX2(global);
    kernel::RegisterSSE2(global);
    kernel::RegisterGeneric(global);
    return true;
  }();
  static_cast<void>(registered);
}

registry::OpEntry SelectKernels(registry::SIMDLevel ceiling) {
  RegisterBuiltinKernels();
  return registry::Global().Select(ceiling);
}

}  // namespace zarnek::biquad
