// Registers and releases handles one after another, as the instances of a
// long-lived host do, and counts ids that are not above the one before (an id
// handed out twice would be one), refused registrations, and the slots used.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "bridge/core/component_interface.h"
#include "bridge/dispatch/component_wrapper.h"
#include "bridge/registry/handle_registry.h"

namespace {

using zarnek::bridge::ComponentWrapper;

// The low part of an id names its slot.
constexpr std::uint64_t kSlotPart = (std::uint64_t{1} << 24) - 1;

void BM_RegisterAndRelease(benchmark::State& state) {
  std::uint64_t last = 0;
  std::uint64_t highestSlot = 0;
  std::int64_t notIncreasing = 0;
  std::int64_t refused = 0;
  for (auto _ : state) {
    auto wrapper = std::make_unique<ComponentWrapper>(nullptr);
    std::uint64_t id = zarnek::bridge::RegisterComponent(wrapper);
    if (id == 0) {
      ++refused;
      continue;
    }
    if (id <= last) ++notIncreasing;
    last = id;
    highestSlot = std::max(highestSlot, id & kSlotPart);
    zarnek::bridge::UnregisterComponent(id);
  }
  state.counters["ids_not_increasing"] = static_cast<double>(notIncreasing);
  state.counters["refused"] = static_cast<double>(refused);
  state.counters["slots_used"] = static_cast<double>(highestSlot);
}
BENCHMARK(BM_RegisterAndRelease)->Iterations(10000000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
