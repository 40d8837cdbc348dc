// Per-bus channel views of a context, for processors with several buses.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/bus/bus.h"
#include "framework/process/context.h"

namespace zarnek::process {

// Its lists are rewritten on every block: on cache lines of its own.
class alignas(base::kCacheLine) MultiBusContext {
 public:
  // [main-thread] Empty bus lists; the core attaches it to a context with
  // ContextControl::NewMultiBusContext.
  MultiBusContext(Context& context, const bus::Configuration* config)
      : busConfig(config), context_(context) {}
  MultiBusContext(const MultiBusContext&) = delete;
  MultiBusContext& operator=(const MultiBusContext&) = delete;

  // [audio-thread] One entry per audio bus of that direction, in layout
  // order, read-only here like the context's views. The channel views are the
  // same ones as in the context's Input and Output.
  const LineVector<BusBuffers>& inputBuses = inputBuses_;
  const LineVector<BusBuffers>& outputBuses = outputBuses_;
  const bus::Configuration* const busConfig;

  // [audio-thread] The context these buses belong to, with all its operations.
  Context& GetContext() { return context_; }
  // [audio-thread]
  const Context& GetContext() const { return context_; }

  // [audio-thread]
  std::int32_t NumInputBuses() const { return static_cast<std::int32_t>(inputBuses_.size()); }
  // [audio-thread]
  std::int32_t NumOutputBuses() const { return static_cast<std::int32_t>(outputBuses_.size()); }
  // [audio-thread] Zeroes every channel of every output bus.
  void ClearAllOutputs();

 private:
  friend class ContextControl;

  LineVector<BusBuffers> inputBuses_;
  LineVector<BusBuffers> outputBuses_;
  Context& context_;
};

}  // namespace zarnek::process
