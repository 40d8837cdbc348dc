// The built-in block kernels and their start-up registration.
#pragma once

#include "dsp/biquad/registry.h"

namespace sondrel::biquad {

// Each kernel module appends its one entry. The "avx2" entry's kernel is compiled for AVX2
// when the processor has it and is the same loop in baseline code otherwise.
namespace kernel {
void RegisterAVX2(registry::OpRegistry& r);
void RegisterSSE2(registry::OpRegistry& r);
void RegisterGeneric(registry::OpRegistry& r);
}  // namespace kernel

// Registers "avx2", "sse2" and "generic" in that order with the global registry. Called
// from the module's start-up before anything else; later calls do nothing.
void RegisterBuiltinKernels();

}  // namespace sondrel::biquad
