#include "framework/process/multibus.h"

#include <algorithm>
#include <memory>

namespace sondrel::process {

void MultiBusContext::ClearAllOutputs() {
  for (BusBuffers& bus : OutputBuses) {
    for (ChannelView view : bus.Channels) std::fill(view.begin(), view.end(), 0.0f);
  }
}

MultiBusContext* NewMultiBusContext(Context& context, const bus::Configuration* config) {
  context.buses_ = std::make_unique<MultiBusContext>(context, config);
  context.Buses = context.buses_.get();
  return context.Buses;
}

}  // namespace sondrel::process
