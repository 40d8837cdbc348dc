// The most a host can make one block cost: the reserved maximum of note
// events and of parameter points, each in descending offset order (the worst
// order for sorting) and every point at a distinct offset (a sub-block per
// point), over a processor that copies input to output and reads its events.
// Arguments: the maximum block size set up (the room follows it), and 1 for
// points at distinct offsets or 0 for all points at two offsets (which
// leaves the collecting and ordering alone, without one sub-block per point).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "bridge/core/component.h"
#include "copy_processor.h"
#include "framework/bus/builder.h"
#include "host_block.h"

namespace zarnek::coretest {
namespace {

class NoteCopyProcessor : public CopyProcessor {
 public:
  NoteCopyProcessor()
      : CopyProcessor(bus::NewBuilder()
                          .WithStereoInput("In")
                          .WithStereoOutput("Out")
                          .WithEventInput("Notes")
                          .BuildOrThrow()) {}
  void ProcessAudio(process::Context& ctx) override {
    CopyProcessor::ProcessAudio(ctx);
    ctx.ForEachInputEvent([this](const midi::Event& e) { notes += e.data1; });
  }
  std::int64_t notes = 0;
};

// A core set up for maxBlock and started, or null.
std::unique_ptr<bridge::ComponentImpl> startedCore(std::int32_t maxBlock,
                                                   NoteCopyProcessor** proc = nullptr) {
  auto owned = std::make_unique<NoteCopyProcessor>();
  if (proc != nullptr) *proc = owned.get();
  std::unique_ptr<bridge::ComponentImpl> core = bridge::NewComponent(std::move(owned));
  vst3::ProcessSetup setup{0, 0, maxBlock, 48000};
  if (!core->Initialize(nullptr).Ok() || !core->SetupProcessing(&setup).Ok() ||
      !core->SetActive(true).Ok() || !core->SetProcessing(true).Ok()) {
    return nullptr;
  }
  return core;
}

// The hostile block's host records: the room's worth of notes and of points.
void fillHostile(HostBlock& block, std::int32_t maxBlock, bool distinct) {
  auto room = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(maxBlock, bridge::kMinBlockItems, bridge::kMaxBlockItems));
  for (std::int32_t i = 0; i < room; ++i) {
    block.inputEvents->Events().push_back(
        HostNoteOn((maxBlock - 1 - i) % maxBlock, 0, static_cast<std::int16_t>(i % 128), 1.0f));
  }
  // One queue per parameter; the room's units go to one queue entry each and
  // the points, all descending.
  std::vector<host::ParamValueQueue::Point> level;
  std::vector<host::ParamValueQueue::Point> pan;
  for (std::int32_t i = 0; i < room - 2; ++i) {
    std::int32_t offset = distinct ? (maxBlock - 1 - i) % maxBlock : maxBlock / 2 - i % 2;
    host::ParamValueQueue::Point p{offset, 0.25 + 0.5 * (i % 2)};
    (i < (room - 2) / 2 ? level : pan).push_back(p);
  }
  AddQueue(*block.changes, 1, level);
  AddQueue(*block.changes, 2, pan);
}

void BM_HostileBlock(benchmark::State& state) {
  auto maxBlock = static_cast<std::int32_t>(state.range(0));
  bool distinct = state.range(1) != 0;
  auto room = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(maxBlock, bridge::kMinBlockItems, bridge::kMaxBlockItems));
  NoteCopyProcessor* proc = nullptr;
  std::unique_ptr<bridge::ComponentImpl> core = startedCore(maxBlock, &proc);
  if (!core) {
    state.SkipWithError("set-up failed");
    return;
  }
  HostBlock block(maxBlock);
  fillHostile(block, maxBlock, distinct);
  for (auto _ : state) {
    block.outputEvents->Events().clear();
    benchmark::DoNotOptimize(core->Process(&block.data));
  }
  const process::Context& ctx = core->CurrentContext();
  state.counters["events"] = static_cast<double>(room);
  state.counters["points"] = static_cast<double>(room - 2);
  state.counters["queued"] = static_cast<double>(ctx.GetParameterChanges().size());
  state.counters["coalesced"] = static_cast<double>(ctx.CoalescedParameterChanges());
  benchmark::DoNotOptimize(proc->notes);
}
BENCHMARK(BM_HostileBlock)->ArgsProduct({{512, 16384}, {1, 0}})->Unit(benchmark::kMicrosecond);

// The first hostile block of a freshly set-up core: the page faults it takes
// (set-up writes all the room it reserves, so none are expected).
void BM_FirstHostileBlock(benchmark::State& state) {
  auto maxBlock = static_cast<std::int32_t>(state.range(0));
  HostBlock block(maxBlock);
  fillHostile(block, maxBlock, true);
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<bridge::ComponentImpl> core = startedCore(maxBlock);
    if (!core) {
      state.SkipWithError("set-up failed");
      return;
    }
    block.outputEvents->Events().clear();
    state.ResumeTiming();
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    benchmark::DoNotOptimize(core->Process(&block.data));
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    faults += after.ru_minflt - before.ru_minflt;
    state.PauseTiming();
    core.reset();
    state.ResumeTiming();
  }
  state.counters["minor_faults_per_block"] =
      static_cast<double>(faults) /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_FirstHostileBlock)
    ->Arg(512)
    ->Arg(16384)
    ->Iterations(50)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zarnek::coretest

BENCHMARK_MAIN();
