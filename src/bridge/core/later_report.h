// Where the values a factory program applied outside a block changed are
// left for the next processed block to report to the host.
#pragma once

#include <cstdint>

#include "bridge/core/component.h"

namespace zarnek::bridge {

// The host is told through the output parameter changes of the next
// processed block, at its first sample, not by restartComponent from inside
// the host's call: a host may hold its own lock around setParamNormalized
// that its restartComponent takes again (Ardour 7 does when it loads a
// factory preset, and hangs). Allocates nothing, so it serves whichever
// thread the host calls from.
class LaterReport final : public ProgramChangeSink {
 public:
  explicit LaterReport(ProgramState& programs) : programs_(programs) {}
  // [any-thread]
  void ParameterChanged(std::uint32_t id, double) override { programs_.ReportLater({&id, 1}); }

 private:
  ProgramState& programs_;
};

}  // namespace zarnek::bridge
