// Instances of the crossfeed kept alive, as a host keeps the plug-ins of a
// session: created one after another, each initialised, set up and
// activated. Reports the heap and resident memory each set-up instance
// holds, each setupProcessing call's time against the crossfeed network's own
// design at that rate (timed in the same run, call by call), and the page
// faults the first process() calls of a fresh instance take. The bundle is
// the one built beside the benchmark, or the one SONDREL_BENCH_BUNDLE names.
//
// Counters of BM_KeepSetUpInstances (one iteration = 100 instances):
//   heap_bytes_per_instance  malloc'd bytes still held per instance
//   rss_bytes_per_instance   resident memory gained per instance
//   setup_ns_min, setup_ns_median    each setupProcessing call
//   design_ns_min, design_ns_median  the network's SetRate at the same rate
//   setup_per_design_min, setup_per_design_median
// Counters of BM_FirstBlocksOfAFreshInstance:
//   minor_faults_per_instance  page faults inside the first 16 process() calls
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "host/event_list.h"
#include "host/module.h"
#include "host/parameter_changes.h"
#include "resident_bytes.h"
#include "sondrel/crossfeed.h"
#include "vst3/base_interfaces.h"
#include "vst3/component_interfaces.h"
#include "vst3/constants.h"
#include "vst3/event_interfaces.h"
#include "vst3/factory_interfaces.h"

namespace {

using namespace zarnek;

constexpr double kRate = 48000;
constexpr int kKept = 100;

// Bytes malloc hands out and has not had back, in the arenas and in mapped blocks.
double heapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

double nsSince(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
}

struct Figures {
  double min;
  double median;
};
Figures figures(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2]};
}

// One instance as a host holds it.
struct Instance {
  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
};

class Sondrel {
 public:
  explicit Sondrel(benchmark::State& state) {
    const char* chosen = std::getenv("SONDREL_BENCH_BUNDLE");
    auto opened =
        host::Module::Open(chosen != nullptr && *chosen != '\0' ? chosen : SONDREL_BUNDLE_PATH);
    if (!opened.Ok()) {
      state.SkipWithError(opened.error.Message().c_str());
      return;
    }
    module_ = std::move(opened.value);
    cid_ = module_->ClassId("Sondrel");
    if (!cid_) state.SkipWithError("no class named Sondrel");
  }
  explicit operator bool() const { return cid_.has_value(); }

  // Created and initialised; null members when that fails.
  Instance Create() const {
    Instance made;
    vst3::IPluginFactory* factory = module_->Factory();
    void* obj = nullptr;
    if (factory->lpVtbl->createInstance(factory, vst3::AsChar8(*cid_),
                                        vst3::AsChar8(vst3::IID_IComponent),
                                        &obj) != vst3::kResultOk) {
      return made;
    }
    made.component = static_cast<vst3::IComponent*>(obj);
    made.component->lpVtbl->initialize(made.component, nullptr);
    void* audio = nullptr;
    made.component->lpVtbl->queryInterface(made.component, vst3::AsChar8(vst3::IID_IAudioProcessor),
                                           &audio);
    made.processor = static_cast<vst3::IAudioProcessor*>(audio);
    vst3::SpeakerArrangement stereo[1] = {vst3::SpeakerArr::kStereo};
    made.processor->lpVtbl->setBusArrangements(made.processor, stereo, 1, stereo, 1);
    return made;
  }

  static bool SetUp(const Instance& i, vst3::int32 maxBlock) {
    vst3::ProcessSetup setup{0, vst3::kSample32, maxBlock, kRate};
    return i.processor->lpVtbl->setupProcessing(i.processor, &setup) == vst3::kResultOk;
  }

  static void Release(const Instance& i) {
    i.processor->lpVtbl->setProcessing(i.processor, 0);
    i.component->lpVtbl->setActive(i.component, 0);
    i.component->lpVtbl->terminate(i.component);
    i.processor->lpVtbl->release(i.processor);
    i.component->lpVtbl->release(i.component);
  }

 private:
  std::unique_ptr<host::Module> module_;
  std::optional<vst3::TUID> cid_;
};

void BM_KeepSetUpInstances(benchmark::State& state) {
  const auto maxBlock = static_cast<vst3::int32>(state.range(0));
  Sondrel sondrel(state);
  if (!sondrel) return;
  // The network's own design at the set-up's rate, timed between set-ups.
  std::unique_ptr<sondrel::crossfeed::Crossfeed> network =
      sondrel::crossfeed::NewCrossfeed(false, kRate);
  std::vector<Instance> kept;
  kept.reserve(kKept);
  std::vector<double> setupNs, designNs;
  setupNs.reserve(kKept * 64);
  designNs.reserve(kKept * 64);
  double heap = 0, rss = 0;
  std::int64_t refused = 0;
  // Warm-up: the first instance brings the module's process-wide tables.
  Instance first = sondrel.Create();
  if (first.component == nullptr) {
    state.SkipWithError("createInstance failed");
    return;
  }
  Sondrel::SetUp(first, maxBlock);
  for (auto _ : state) {
    const double heapBefore = heapBytes();
    const double rssBefore = ResidentBytes();
    for (int i = 0; i < kKept; ++i) {
      Instance made = sondrel.Create();
      if (made.component == nullptr) {
        ++refused;
        continue;
      }
      auto begin = std::chrono::steady_clock::now();
      if (!Sondrel::SetUp(made, maxBlock)) ++refused;
      setupNs.push_back(nsSince(begin));
      begin = std::chrono::steady_clock::now();
      network->SetRate(kRate);
      benchmark::ClobberMemory();
      designNs.push_back(nsSince(begin));
      made.component->lpVtbl->setActive(made.component, 1);
      kept.push_back(made);
    }
    heap += (heapBytes() - heapBefore) / kKept;
    rss += (ResidentBytes() - rssBefore) / kKept;
    state.PauseTiming();
    for (const Instance& i : kept) Sondrel::Release(i);
    kept.clear();
    state.ResumeTiming();
  }
  Sondrel::Release(first);
  const auto rounds =
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  const Figures setup = figures(setupNs);
  const Figures design = figures(designNs);
  state.counters["heap_bytes_per_instance"] = heap / rounds;
  state.counters["rss_bytes_per_instance"] = rss / rounds;
  state.counters["setup_ns_min"] = setup.min;
  state.counters["setup_ns_median"] = setup.median;
  state.counters["design_ns_min"] = design.min;
  state.counters["design_ns_median"] = design.median;
  state.counters["setup_per_design_min"] = setup.min / design.min;
  state.counters["setup_per_design_median"] = setup.median / design.median;
  state.counters["refused"] = static_cast<double>(refused);
}

// A fresh instance's first process() calls at the announced maximum block
// size, with a transport record and, as a busy host sends them, a note at
// every frame (which a class without an event input never asks for) and four
// Effect changes per block.
void BM_FirstBlocksOfAFreshInstance(benchmark::State& state) {
  constexpr int kFirstBlocks = 16;
  const auto maxBlock = static_cast<vst3::int32>(state.range(0));
  Sondrel sondrel(state);
  if (!sondrel) return;
  const auto frames = static_cast<std::size_t>(maxBlock);
  std::vector<float> in0(frames, 0.25f), in1(frames, -0.25f), out0(frames), out1(frames);
  float* inPtr[2] = {in0.data(), in1.data()};
  float* outPtr[2] = {out0.data(), out1.data()};
  vst3::AudioBusBuffers inBus{};
  vst3::AudioBusBuffers outBus{};
  inBus.numChannels = outBus.numChannels = 2;
  inBus.channelBuffers32 = inPtr;
  outBus.channelBuffers32 = outPtr;
  host::Ref<host::ParameterChanges> changes, outChanges;
  host::Ref<host::EventList> events(frames), outEvents;
  for (vst3::int32 i = 0; i < maxBlock; ++i) {
    events->Events().push_back(host::NoteEvent(i % 2 == 0, i, 0, 60, 0.5f));
  }
  for (int k = 0; k < 4; ++k) changes->Append(0, k * (maxBlock / 4), 0.25 * k);
  vst3::ProcessContext transport{};
  transport.sampleRate = kRate;
  vst3::ProcessData data{};
  data.symbolicSampleSize = vst3::kSample32;
  data.numSamples = maxBlock;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.inputParameterChanges = changes->Get();
  data.outputParameterChanges = outChanges->Get();
  data.inputEvents = events->Get();
  data.outputEvents = outEvents->Get();
  data.processContext = &transport;
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Instance made = sondrel.Create();
    Sondrel::SetUp(made, maxBlock);
    made.component->lpVtbl->setActive(made.component, 1);
    made.processor->lpVtbl->setProcessing(made.processor, 1);
    state.ResumeTiming();
    const long before = minorFaults();
    for (int b = 0; b < kFirstBlocks; ++b) made.processor->lpVtbl->process(made.processor, &data);
    faults += minorFaults() - before;
    state.PauseTiming();
    Sondrel::Release(made);
    state.ResumeTiming();
  }
  state.counters["minor_faults_per_instance"] =
      static_cast<double>(faults) /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

BENCHMARK(BM_KeepSetUpInstances)
    ->Arg(512)
    ->Arg(4096)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBlocksOfAFreshInstance)
    ->Arg(512)
    ->Arg(4096)
    ->Iterations(50)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
