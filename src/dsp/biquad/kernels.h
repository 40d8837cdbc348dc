// The built-in block kernels and their start-up registration.
#pragma once

#include "dsp/biquad/registry.h"
#include "dsp/biquad/stereo_chain.h"

namespace zarnek::biquad {

// Each kernel module appends its one entry. The "avx2" entry's kernels are compiled for
// AVX2 when the processor has it; otherwise they are baseline code (the stereo chain then
// in 128-bit registers), so every entry runs on every processor.
namespace kernel {
void RegisterAVX2(registry::OpRegistry& r);
void RegisterSSE2(registry::OpRegistry& r);
void RegisterGeneric(registry::OpRegistry& r);
}  // namespace kernel

// Registers "avx2", "sse2" and "generic" in that order with the global registry. Called
// from the module's start-up before anything else; later calls do nothing.
void RegisterBuiltinKernels();

// The kernels of the best built-in entry up to level `ceiling` (at least 0) that this
// processor runs. Main thread: it reads the registry under its lock.
registry::OpEntry SelectKernels(registry::SIMDLevel ceiling);

}  // namespace zarnek::biquad
