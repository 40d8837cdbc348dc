// Sorting a full change queue in the orders hosts deliver, against a plain
// insertion sort of the same entries.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "framework/process/context.h"
#include "framework/process/context_control.h"

namespace zarnek::process {
namespace {

// Times two ways of ordering the same 16384 parameter changes by sample offset: the Context's own
// sort, driven through ContextControl, and a local insertion sort. Both take their input from one
// generator and refill their storage inside the timed loop, so the figures include that copying as
// well as the sorting.
constexpr std::int32_t kBlock = 16384;

// `queues` parameter queues, each with its points spread over the block in
// offset order, collected queue after queue.
std::vector<ParameterChange> hostOrder(int queues) {
  std::vector<ParameterChange> changes;
  const int points = kBlock / queues;
  for (int q = 0; q < queues; ++q) {
    for (int p = 0; p < points; ++p) {
      // Adding q interleaves the queues without shared offsets: with 2 queues, the first yields 0,
      // 2, 4 and so on, the second 1, 3, 5. One queue comes out already sorted.
      changes.push_back(
          {static_cast<std::uint32_t>(q), 0.5, static_cast<std::int64_t>(p) * kBlock / points + q});
    }
  }
  return changes;
}

void insertionSort(std::vector<ParameterChange>& a) {
  for (std::size_t i = 1; i < a.size(); ++i) {
    const ParameterChange moving = a[i];
    std::size_t j = i;
    // The strict comparison leaves entries with equal offsets in their original order.
    while (j > 0 && a[j - 1].sampleOffset > moving.sampleOffset) {
      a[j] = a[j - 1];
      --j;
    }
    a[j] = moving;
  }
}

void BM_SortParameterChanges(benchmark::State& state) {
  const auto changes = hostOrder(static_cast<int>(state.range(0)));
  Context ctx(kBlock, nullptr);
  const ContextControl core(ctx);
  for (auto _ : state) {
    // Empties the previous pass's sorted entries, so each iteration sorts the unsorted host order
    // again.
    core.ResetParameterChanges();
    for (const auto& c : changes) core.AddParameterChange(c.paramID, c.value, c.sampleOffset);
    core.SortParameterChanges();
    benchmark::DoNotOptimize(ctx.GetParameterChanges().data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(changes.size()));
}

void BM_InsertionSortReference(benchmark::State& state) {
  const auto changes = hostOrder(static_cast<int>(state.range(0)));
  std::vector<ParameterChange> work;
  // Reserved up front so that assign does not allocate inside the timed loop.
  work.reserve(changes.size());
  for (auto _ : state) {
    work.assign(changes.begin(), changes.end());
    insertionSort(work);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(changes.size()));
}

BENCHMARK(BM_SortParameterChanges)->Arg(1)->Arg(2)->Arg(16)->Arg(256);
BENCHMARK(BM_InsertionSortReference)->Arg(1)->Arg(2)->Arg(16)->Arg(256);

}  // namespace
}  // namespace zarnek::process
