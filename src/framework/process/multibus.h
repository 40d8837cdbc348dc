// Per-bus channel views of a context, for processors with several buses.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/bus/bus.h"
#include "framework/process/context.h"

namespace sondrel::process {

class MultiBusContext {
 public:
  MultiBusContext(Context& context, const bus::Configuration* config)
      : BusConfig(config), context_(context) {}
  MultiBusContext(const MultiBusContext&) = delete;
  MultiBusContext& operator=(const MultiBusContext&) = delete;

  // One entry per audio bus of that direction, in layout order. The channel
  // views are the same ones as in the context's Input and Output.
  std::vector<BusBuffers> InputBuses;
  std::vector<BusBuffers> OutputBuses;
  const bus::Configuration* BusConfig = nullptr;

  // The context these buses belong to, with all its operations.
  Context& GetContext() { return context_; }
  const Context& GetContext() const { return context_; }

  std::int32_t NumInputBuses() const { return static_cast<std::int32_t>(InputBuses.size()); }
  std::int32_t NumOutputBuses() const { return static_cast<std::int32_t>(OutputBuses.size()); }
  // Zeroes every channel of every output bus.
  void ClearAllOutputs();

 private:
  Context& context_;
};

// Creates the context's bus views (empty lists) for config, owned by the
// context and linked both ways (context.Buses points at it); replaces any
// earlier ones.
MultiBusContext* NewMultiBusContext(Context& context, const bus::Configuration* config);

}  // namespace sondrel::process
