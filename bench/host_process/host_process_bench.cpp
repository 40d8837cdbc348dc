// process() of the standard class through the binary interface, against the
// bare crossfeed network on the same frames and sub-blocks, at 48 kHz, for
// several block sizes, with no parameter changes and with four per block.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "host/parameter_changes.h"
#include "module_host.h"
#include "sondrel/crossfeed.h"
#include "stereo_block.h"
#include "vst3/event_interfaces.h"

namespace {

using namespace zarnek;

constexpr double kRate = 48000;
constexpr vst3::int32 kMaxBlock = 4096;

// A started instance of the standard class, or null with the benchmark marked
// skipped.
std::unique_ptr<testhost::HostInstance> startSondrel(benchmark::State& state) {
  const testhost::SharedModule& module = testhost::SharedModule::Load(SONDREL_MODULE_PATH);
  auto cid = module.ClassId("Sondrel");
  if (!cid) {
    state.SkipWithError("the module lists no Sondrel class");
    return nullptr;
  }
  auto h = std::make_unique<testhost::HostInstance>(module.Factory(), *cid);
  if (!*h || !h->Start(kRate, kMaxBlock)) {
    state.SkipWithError("the Sondrel class cannot be started");
    return nullptr;
  }
  return h;
}

void fillSignal(testhost::StereoBlock& block) {
  for (std::size_t i = 0; i < block.in[0].size(); ++i) {
    block.in[0][i] = static_cast<float>(0.5 * std::sin(0.01 * double(i)));
    block.in[1][i] = static_cast<float>(0.5 * std::cos(0.013 * double(i)));
  }
}

// Times `calls` back-to-back runs of `run` in nanoseconds.
template <class Run>
double timeBatch(int calls, Run&& run) {
  const auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) run(i);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - begin).count();
}

// The Effect values of the four changes per block and the gains the processor
// derives from each, so the bare network sees the same values.
constexpr vst3::ParamID kEffectID = 0;  // the Effect parameter of the Sondrel classes
constexpr int kChanges = 4;
constexpr double kEffects[2][kChanges] = {{0.25, 0.5, 0.75, 0.5}, {0.5, 0.25, 0.5, 0.75}};

struct Gains {
  float gd;
  float gc;
};

Gains gainsOf(double normalized) {
  const float effect = static_cast<float>(normalized) * 100.0f;
  const float gd = static_cast<float>(1 - 0.002 * double{effect});
  return {gd, static_cast<float>((1 - double{gd}) * 5)};
}

// Host and bare network side by side in one loop, on the same frames: each
// round times a batch of host calls without changes, the bare network on the
// whole block, a batch of host calls with four Effect changes at offsets 0,
// 1/4, 1/2 and 3/4 of the block, and the bare network on those four
// sub-blocks with the same gains. The counters are per call:
//   host_ns, bare_ns, ratio        no changes
//   host4_ns, bare4_ns, ratio4     four changes, bare on the same sub-blocks
//   fixed_ns                       host_ns - bare_ns
//   per_change_ns                  ((host4_ns - bare4_ns) - fixed_ns) / 4
// The benchmark's own time is the whole round.
void HostVsBare(benchmark::State& state) {
  constexpr int kBatch = 32;
  auto frames = static_cast<vst3::int32>(state.range(0));
  std::unique_ptr<testhost::HostInstance> started = startSondrel(state);
  if (!started) return;
  testhost::HostInstance& h = *started;
  std::unique_ptr<sondrel::crossfeed::Crossfeed> network =
      sondrel::crossfeed::NewCrossfeed(false, kRate);
  testhost::StereoBlock block(kMaxBlock);
  fillSignal(block);
  host::Ref<host::ParameterChanges> changes[2];
  Gains gains[2][kChanges];
  const vst3::int32 quarter = frames / 4;
  for (int set = 0; set < 2; ++set) {
    for (int k = 0; k < kChanges; ++k) {
      changes[set]->Append(kEffectID, k * quarter, kEffects[set][k]);
      gains[set][k] = gainsOf(kEffects[set][k]);
    }
  }
  const Gains plain = gainsOf(0.5);
  const auto usize = static_cast<std::size_t>(frames);
  const auto uquarter = static_cast<std::size_t>(quarter);
  double host = 0, bare = 0, host4 = 0, bare4 = 0;
  for (auto _ : state) {
    host += timeBatch(kBatch, [&](int) {
      h.processor->lpVtbl->process(h.processor, block.Prepare(frames, nullptr));
      benchmark::ClobberMemory();
    });
    bare += timeBatch(kBatch, [&](int) {
      network->ProcessBlock(block.in[0].data(), block.in[1].data(), block.out[0].data(),
                            block.out[1].data(), usize, plain.gd, plain.gc);
      benchmark::ClobberMemory();
    });
    host4 += timeBatch(kBatch, [&](int i) {
      h.processor->lpVtbl->process(h.processor, block.Prepare(frames, changes[i & 1]->Get()));
      benchmark::ClobberMemory();
    });
    bare4 += timeBatch(kBatch, [&](int i) {
      for (int k = 0; k < kChanges; ++k) {
        const std::size_t start = static_cast<std::size_t>(k) * uquarter;
        const std::size_t count = k + 1 < kChanges ? uquarter : usize - start;
        network->ProcessBlock(block.in[0].data() + start, block.in[1].data() + start,
                              block.out[0].data() + start, block.out[1].data() + start, count,
                              gains[i & 1][k].gd, gains[i & 1][k].gc);
      }
      benchmark::ClobberMemory();
    });
  }
  const double calls = double(state.iterations()) * kBatch;
  const double hostNs = host / calls, bareNs = bare / calls;
  const double host4Ns = host4 / calls, bare4Ns = bare4 / calls;
  state.counters["host_ns"] = hostNs;
  state.counters["bare_ns"] = bareNs;
  state.counters["ratio"] = hostNs / bareNs;
  state.counters["host4_ns"] = host4Ns;
  state.counters["bare4_ns"] = bare4Ns;
  state.counters["ratio4"] = host4Ns / bare4Ns;
  state.counters["fixed_ns"] = hostNs - bareNs;
  state.counters["per_change_ns"] = ((host4Ns - bare4Ns) - (hostNs - bareNs)) / kChanges;
  h.Stop();
}

// One instance per thread, each on its own thread at 32-frame blocks with no
// changes: the per-thread rate at 8 threads divided by the rate at 1 shows
// whether concurrent instances disturb each other (shared cache lines).
void HostProcessPerThread(benchmark::State& state) {
  constexpr vst3::int32 kFrames = 32;
  std::unique_ptr<testhost::HostInstance> started = startSondrel(state);
  if (!started) return;
  testhost::HostInstance& h = *started;
  testhost::StereoBlock block(kMaxBlock);
  fillSignal(block);
  for (auto _ : state) {
    h.processor->lpVtbl->process(h.processor, block.Prepare(kFrames, nullptr));
    benchmark::DoNotOptimize(block.out[0].data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  h.Stop();
}

// The bare network alone on the same threads and blocks: how the machine
// itself scales from one busy core to eight, the bound for the figure above.
void BarePerThread(benchmark::State& state) {
  constexpr std::size_t kFrames = 32;
  std::unique_ptr<sondrel::crossfeed::Crossfeed> network =
      sondrel::crossfeed::NewCrossfeed(false, kRate);
  testhost::StereoBlock block(kMaxBlock);
  fillSignal(block);
  const Gains plain = gainsOf(0.5);
  for (auto _ : state) {
    network->ProcessBlock(block.in[0].data(), block.in[1].data(), block.out[0].data(),
                          block.out[1].data(), kFrames, plain.gd, plain.gc);
    benchmark::DoNotOptimize(block.out[0].data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFrames));
}

BENCHMARK(HostVsBare)->ArgsProduct({{32, 64, 512, 4096}})->ArgNames({"frames"});
BENCHMARK(HostProcessPerThread)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BarePerThread)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
