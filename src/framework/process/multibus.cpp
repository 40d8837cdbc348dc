/*
 * Writes silence through the output bus views, so only the samples they currently span change.
 */
#include "framework/process/multibus.h"

#include <algorithm>

namespace zarnek::process {

void MultiBusContext::ClearAllOutputs() {
  for (const BusBuffers& bus : outputBuses_) {
    for (ChannelView view : bus.channels) std::fill(view.begin(), view.end(), 0.0f);
  }
}

}  // namespace zarnek::process
