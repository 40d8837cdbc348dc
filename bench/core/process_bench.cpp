// The process path's cost over a processor that copies input to output:
// Process driven with host records, against the processor's ProcessAudio
// called directly on the same frames. Arguments: block size, and changes per
// block (Process) or sub-blocks per block (the direct call), 0 or 8.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/core/component.h"
#include "copy_processor.h"
#include "framework/process/context_control.h"
#include "host_block.h"

namespace zarnek::coretest {
namespace {

// changes evenly spread offsets, alternating between the two parameters.
void addChanges(HostBlock& block, std::int32_t blockSize, std::int32_t changes) {
  std::vector<host::ParamValueQueue::Point> level;
  std::vector<host::ParamValueQueue::Point> pan;
  for (std::int32_t k = 0; k < changes; ++k) {
    host::ParamValueQueue::Point p{k * blockSize / changes, 0.1 + 0.1 * (k % 8)};
    (k % 2 == 0 ? level : pan).push_back(p);
  }
  if (!level.empty()) AddQueue(*block.changes, 1, level);
  if (!pan.empty()) AddQueue(*block.changes, 2, pan);
}

void BM_Process(benchmark::State& state) {
  auto blockSize = static_cast<std::int32_t>(state.range(0));
  auto changes = static_cast<std::int32_t>(state.range(1));
  std::unique_ptr<bridge::ComponentImpl> core =
      bridge::NewComponent(std::make_unique<CopyProcessor>());
  vst3::ProcessSetup setup{0, 0, blockSize, 48000};
  if (!core->Initialize(nullptr).Ok() || !core->SetupProcessing(&setup).Ok() ||
      !core->SetActive(true).Ok() || !core->SetProcessing(true).Ok()) {
    state.SkipWithError("set-up failed");
    return;
  }
  HostBlock block(blockSize);
  block.UseTransport();
  block.transport.state = vst3::kPlaying | vst3::kTempoValid | vst3::kProjectTimeMusicValid;
  block.transport.tempo = 120;
  addChanges(block, blockSize, changes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(core->Process(&block.data));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * blockSize);
}

// The processor's own call on the same frames, once per sub-block: range(1)
// sub-blocks of equal length (one when 0), each with a context made beforehand.
void BM_DirectProcessAudio(benchmark::State& state) {
  auto blockSize = static_cast<std::int32_t>(state.range(0));
  std::int32_t parts = state.range(1) > 0 ? static_cast<std::int32_t>(state.range(1)) : 1;
  CopyProcessor proc;
  HostBlock block(blockSize);
  std::vector<std::unique_ptr<process::Context>> contexts;
  for (std::int32_t k = 0; k < parts; ++k) {
    auto start = static_cast<std::size_t>(k * blockSize / parts);
    auto end = static_cast<std::size_t>((k + 1) * blockSize / parts);
    auto ctx = std::make_unique<process::Context>(blockSize, proc.GetParameters());
    const process::ContextControl core(*ctx);
    for (std::size_t c = 0; c < 2; ++c) {
      core.Input().emplace_back(block.In(0, c).data() + start, end - start);
      core.Output().emplace_back(block.Out(0, c).data() + start, end - start);
    }
    core.SetNumSamples(static_cast<std::int64_t>(end - start));
    contexts.push_back(std::move(ctx));
  }
  for (auto _ : state) {
    for (std::unique_ptr<process::Context>& ctx : contexts) proc.ProcessAudio(*ctx);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * blockSize);
}

void blockSizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t size : {32, 64, 512, 4096}) {
    b->Args({size, 0});
    b->Args({size, 8});
  }
}

BENCHMARK(BM_Process)->Apply(blockSizes);
BENCHMARK(BM_DirectProcessAudio)->Apply(blockSizes);

}  // namespace
}  // namespace zarnek::coretest

BENCHMARK_MAIN();
