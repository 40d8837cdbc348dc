// Zeroing the host's output buffers of a block that is not rendered.
#pragma once

#include "vst3/records.h"

namespace zarnek::bridge {

// Zeroes every output channel the host passed (valid pointers only, as many
// channels as each bus counts, numSamples samples of the block's sample size),
// so a block that is not rendered, or failed half-way, never sends stale or
// half-rendered audio on.
void SilenceOutputs(const vst3::ProcessData* data) noexcept;

}  // namespace zarnek::bridge
