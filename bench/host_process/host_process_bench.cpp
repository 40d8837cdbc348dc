// process() of the standard class through the binary interface, against the
// bare crossfeed network on the same frames, at 48 kHz, for several block
// sizes, with no parameter changes and with four per block.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "host/parameter_changes.h"
#include "module_host.h"
#include "sondrel/crossfeed.h"
#include "stereo_block.h"
#include "vst3/event_interfaces.h"

namespace {

using namespace sondrel;

constexpr double kRate = 48000;
constexpr vst3::int32 kMaxBlock = 4096;

void fillSignal(testhost::StereoBlock& block) {
  for (std::size_t i = 0; i < block.in[0].size(); ++i) {
    block.in[0][i] = static_cast<float>(0.5 * std::sin(0.01 * double(i)));
    block.in[1][i] = static_cast<float>(0.5 * std::cos(0.013 * double(i)));
  }
}

void HostProcess(benchmark::State& state) {
  auto frames = static_cast<vst3::int32>(state.range(0));
  bool withChanges = state.range(1) != 0;
  const testhost::SharedModule& module = testhost::SharedModule::Load(SONDREL_MODULE_PATH);
  auto cid = module.classId("Sondrel");
  if (!cid) {
    state.SkipWithError("the module lists no Sondrel class");
    return;
  }
  testhost::HostInstance h(module.factory(), *cid);
  if (!h || !h.start(kRate, kMaxBlock)) {
    state.SkipWithError("the Sondrel class cannot be started");
    return;
  }
  testhost::StereoBlock block(kMaxBlock);
  fillSignal(block);
  host::Ref<host::ParameterChanges> changes;
  vst3::IParameterChanges* host = withChanges ? changes->Get() : nullptr;
  int round = 0;
  for (auto _ : state) {
    if (withChanges) {
      changes->Clear();
      // Effect twice, Model, Polarity: four changes at spread offsets.
      changes->Append(0, 0, 0.25 + 0.25 * (round & 1));
      changes->Append(0, frames / 2, 0.5);
      changes->Append(1, frames / 4, 0.5 * (round & 1));
      changes->Append(2, (3 * frames) / 4, 0.0);
      ++round;
    }
    h.processor->lpVtbl->process(h.processor, block.prepare(frames, host));
    benchmark::DoNotOptimize(block.out[0].data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frames);
  h.stop();
}

void BareNetwork(benchmark::State& state) {
  auto frames = static_cast<std::size_t>(state.range(0));
  std::unique_ptr<crossfeed::Crossfeed> network = crossfeed::newCrossfeed(false, kRate);
  testhost::StereoBlock block(kMaxBlock);
  fillSignal(block);
  for (auto _ : state) {
    network->processBlock(block.in[0].data(), block.in[1].data(), block.out[0].data(),
                          block.out[1].data(), frames, 0.9f, 0.5f);
    benchmark::DoNotOptimize(block.out[0].data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frames));
}

// One instance per thread, each on its own thread at 32-frame blocks with no
// changes: the per-thread rate at 8 threads divided by the rate at 1 shows
// whether concurrent instances disturb each other (shared cache lines).
void HostProcessPerThread(benchmark::State& state) {
  constexpr vst3::int32 kFrames = 32;
  const testhost::SharedModule& module = testhost::SharedModule::Load(SONDREL_MODULE_PATH);
  auto cid = module.classId("Sondrel");
  if (!cid) {
    state.SkipWithError("the module lists no Sondrel class");
    return;
  }
  testhost::HostInstance h(module.factory(), *cid);
  if (!h || !h.start(kRate, kMaxBlock)) {
    state.SkipWithError("the Sondrel class cannot be started");
    return;
  }
  testhost::StereoBlock block(kMaxBlock);
  fillSignal(block);
  for (auto _ : state) {
    h.processor->lpVtbl->process(h.processor, block.prepare(kFrames, nullptr));
    benchmark::DoNotOptimize(block.out[0].data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  h.stop();
}

BENCHMARK(HostProcess)->ArgsProduct({{32, 64, 512, 4096}, {0, 4}})->ArgNames({"frames", "changes"});
BENCHMARK(BareNetwork)->ArgsProduct({{32, 64, 512, 4096}})->ArgNames({"frames"});
BENCHMARK(HostProcessPerThread)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
