// The contract between the component core and a plug-in's processor.
#pragma once

#include <cstdint>

#include "base/error.h"

namespace zarnek::bus {
class Configuration;
}
namespace zarnek::param {
class Registry;
}
namespace zarnek::process {
class Context;
}

namespace zarnek::plugin {

// The mandatory operations. The core owns the processor for the instance's
// life. Optional capabilities (capabilities.h) derive virtually from this
// class, so a processor takes one on by also deriving from it; the core finds
// it with dynamic_cast (see As).
class Processor {
 public:
  virtual ~Processor() = default;

  // [main-thread] The bus layout, or nullptr; the same object throughout the
  // instance's life.
  virtual bus::Configuration* GetBuses() = 0;
  // [main-thread]
  virtual std::int32_t GetLatencySamples() = 0;
  // [any-thread] The parameters, or nullptr; the same object throughout the
  // instance's life.
  virtual param::Registry* GetParameters() = 0;
  // [main-thread]
  virtual std::int32_t GetTailSamples() = 0;
  // [main-thread] Called at initialisation and again at every processing
  // set-up, with the same or new values; runs under the core's lock.
  virtual base::Error Initialize(double sampleRate, std::int32_t maxBlockSize) = 0;
  // [audio-thread] Renders one sub-block: must not allocate, block or throw.
  virtual void ProcessAudio(process::Context& context) = 0;
  // [main-thread] Runs under the core's lock.
  virtual base::Error SetActive(bool active) = 0;
};

// The capability Cap of processor, or nullptr when it has none.
template <class Cap>
Cap* As(Processor* processor) {
  return dynamic_cast<Cap*>(processor);
}

}  // namespace zarnek::plugin
