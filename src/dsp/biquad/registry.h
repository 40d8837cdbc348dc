// The process-wide registry of block kernels, one per processor capability level.
#pragma once

#include <cstdint>
#include <shared_mutex>
#include <span>
#include <string>
#include <vector>

namespace sondrel::biquad::registry {

// The registry's own copy of the section coefficients, so kernels need not depend on the
// section module. Same fields, same order.
struct Coefficients {
  double B0 = 0;
  double B1 = 0;
  double B2 = 0;
  double A1 = 0;
  double A2 = 0;
};

struct State {
  double d0 = 0;
  double d1 = 0;
};

// Filters `buffer` in place through one section starting from state (d0, d1) and returns
// the final state.
using ProcessBlockFn = State (*)(const Coefficients& c, double d0, double d1,
                                 std::span<double> buffer);

// 0 portable code, 1 SSE2, 3 AVX2.
using SIMDLevel = std::int32_t;

struct OpEntry {
  std::string Name;
  SIMDLevel Level = 0;
  std::int32_t Priority = 0;
  ProcessBlockFn ProcessBlock = nullptr;
};

class OpRegistry {
 public:
  // Appends one entry under the write lock.
  void Register(std::string name, SIMDLevel level, std::int32_t priority, ProcessBlockFn fn);
  // A copy of the entries in registration order.
  std::vector<OpEntry> Entries() const;

 private:
  mutable std::shared_mutex mutex_;
  std::vector<OpEntry> entries_;
  // Cleared by every registration: the list is no longer known to be in priority order.
  bool sorted_ = true;
};

// The one registry of the process; never destroyed, so no thread can reach it after
// destruction at unload.
OpRegistry& Global();

}  // namespace sondrel::biquad::registry
