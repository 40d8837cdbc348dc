// process() of the standard class through the binary interface, against the
// bare crossfeed network on the same frames and sub-blocks, at 48 kHz.
//
// HostVsBare: one instance, several block sizes, with no parameter changes
// and with four per block, for three kinds of host: one that passes empty
// (non-null) parameter and event lists and a transport record, as real hosts
// do; the same host handing other buffers on every call (two sets, taken in
// turn, the bare network on the same turns); and a host passing no lists.
//
// PerThreadHost / PerThreadBare: N instances (and N bare networks), all
// created one after another on one thread as hosts do, then each driven from
// its own thread, with and without four changes per block. At the end a table
// gives each one's per-thread rate at N threads divided by its rate at one
// thread, and the host's figure divided by the bare network's own at that N.
//
// The module to load is the one built beside the benchmark, or the one
// SONDREL_BENCH_MODULE names (to set a build against another one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/event_list.h"
#include "host/parameter_changes.h"
#include "module_host.h"
#include "sondrel/crossfeed.h"
#include "stereo_block.h"
#include "vst3/constants.h"
#include "vst3/event_interfaces.h"

namespace {

using namespace zarnek;

constexpr double kRate = 48000;
constexpr vst3::int32 kMaxBlock = 4096;

std::string modulePath() {
  const char* chosen = std::getenv("SONDREL_BENCH_MODULE");
  return chosen != nullptr && *chosen != '\0' ? chosen : SONDREL_MODULE_PATH;
}

// An instance of the standard class, created but not started; null when the
// module has no such class or refuses to create one.
std::unique_ptr<testhost::HostInstance> createSondrel() {
  const testhost::SharedModule& module = testhost::SharedModule::Load(modulePath());
  auto cid = module.ClassId("Sondrel");
  if (!cid) return nullptr;
  auto h = std::make_unique<testhost::HostInstance>(module.Factory(), *cid);
  return *h ? std::move(h) : nullptr;
}

// A started instance of the standard class, or null.
std::unique_ptr<testhost::HostInstance> newSondrel() {
  std::unique_ptr<testhost::HostInstance> h = createSondrel();
  if (!h || !h->Start(kRate, kMaxBlock)) return nullptr;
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

// What a real host hands with every block besides the audio: empty input
// changes and events, lists for the plug-in's output, and a transport record.
struct HostLists {
  HostLists() {
    transport.state =
        vst3::kPlaying | vst3::kTempoValid | vst3::kTimeSigValid | vst3::kProjectTimeMusicValid;
    transport.sampleRate = kRate;
    transport.tempo = 120;
    transport.timeSigNumerator = 4;
    transport.timeSigDenominator = 4;
  }
  // Points the record at the lists; `changes` replaces the empty input changes.
  vst3::ProcessData* Attach(vst3::ProcessData* data, vst3::IParameterChanges* changes) {
    data->inputParameterChanges = changes != nullptr ? changes : noChanges->Get();
    data->outputParameterChanges = outputChanges->Get();
    data->inputEvents = noEvents->Get();
    data->outputEvents = outputEvents->Get();
    data->processContext = &transport;
    return data;
  }

  host::Ref<host::ParameterChanges> noChanges;
  host::Ref<host::ParameterChanges> outputChanges;
  host::Ref<host::EventList> noEvents;
  host::Ref<host::EventList> outputEvents;
  vst3::ProcessContext transport{};
};

// Four Effect changes at offsets 0, 1/4, 1/2 and 3/4 of a block of `frames`,
// in two sets taken in turn, and the gains the bare network uses for them.
struct FourChanges {
  explicit FourChanges(vst3::int32 frames) : quarter(frames / 4) {
    for (int set = 0; set < 2; ++set) {
      for (int k = 0; k < kChanges; ++k) {
        lists[set]->Append(kEffectID, k * quarter, kEffects[set][k]);
        gains[set][k] = gainsOf(kEffects[set][k]);
      }
    }
  }
  // The bare network on the four sub-blocks of set `set`.
  void RunBare(sondrel::crossfeed::Crossfeed& network, testhost::StereoBlock& block,
               std::size_t frames, int set) const {
    const auto q = static_cast<std::size_t>(quarter);
    for (int k = 0; k < kChanges; ++k) {
      const std::size_t start = static_cast<std::size_t>(k) * q;
      const std::size_t count = k + 1 < kChanges ? q : frames - start;
      network.ProcessBlock(block.in[0].data() + start, block.in[1].data() + start,
                           block.out[0].data() + start, block.out[1].data() + start, count,
                           gains[set][k].gd, gains[set][k].gc);
    }
  }

  vst3::int32 quarter;
  host::Ref<host::ParameterChanges> lists[2];
  Gains gains[2][kChanges];
};

enum class HostKind { EmptyLists = 0, MovingBuffers = 1, NoLists = 2 };

// Host and bare network side by side in one loop, on the same frames: each
// round times a batch of host calls without changes, the bare network on the
// whole block, a batch of host calls with four Effect changes, and the bare
// network on those four sub-blocks with the same gains. The counters are per call:
//   host_ns, bare_ns, ratio        no changes
//   host4_ns, bare4_ns, ratio4     four changes, bare on the same sub-blocks
//   fixed_ns                       host_ns - bare_ns
//   per_change_ns                  ((host4_ns - bare4_ns) - fixed_ns) / 4
// The benchmark's own time is the whole round.
void HostVsBare(benchmark::State& state) {
  constexpr int kBatch = 32;
  auto frames = static_cast<vst3::int32>(state.range(0));
  const auto kind = static_cast<HostKind>(state.range(1));
  std::unique_ptr<testhost::HostInstance> started = newSondrel();
  if (!started) {
    state.SkipWithError("the Sondrel class cannot be started");
    return;
  }
  testhost::HostInstance& h = *started;
  std::unique_ptr<sondrel::crossfeed::Crossfeed> network =
      sondrel::crossfeed::NewCrossfeed(false, kRate);
  // Two buffer sets: the moving host takes them in turn, the others use the first.
  testhost::StereoBlock sets[2] = {testhost::StereoBlock(kMaxBlock),
                                   testhost::StereoBlock(kMaxBlock)};
  fillSignal(sets[0]);
  fillSignal(sets[1]);
  const auto blockOf = [&](int i) -> testhost::StereoBlock& {
    return sets[kind == HostKind::MovingBuffers ? (i & 1) : 0];
  };
  HostLists lists;
  const auto prepare = [&](int i, vst3::IParameterChanges* changes) {
    vst3::ProcessData* data = blockOf(i).Prepare(frames, changes);
    return kind == HostKind::NoLists ? data : lists.Attach(data, changes);
  };
  const FourChanges four(frames);
  const Gains plain = gainsOf(0.5);
  const auto usize = static_cast<std::size_t>(frames);
  double host = 0, bare = 0, host4 = 0, bare4 = 0;
  for (auto _ : state) {
    host += timeBatch(kBatch, [&](int i) {
      h.processor->lpVtbl->process(h.processor, prepare(i, nullptr));
      benchmark::ClobberMemory();
    });
    bare += timeBatch(kBatch, [&](int i) {
      testhost::StereoBlock& b = blockOf(i);
      network->ProcessBlock(b.in[0].data(), b.in[1].data(), b.out[0].data(), b.out[1].data(), usize,
                            plain.gd, plain.gc);
      benchmark::ClobberMemory();
    });
    host4 += timeBatch(kBatch, [&](int i) {
      h.processor->lpVtbl->process(h.processor, prepare(i, four.lists[i & 1]->Get()));
      benchmark::ClobberMemory();
    });
    bare4 += timeBatch(kBatch, [&](int i) {
      four.RunBare(*network, blockOf(i), usize, i & 1);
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

// One thread's instance, network, buffers and lists.
constexpr int kMaxThreads = 8;
constexpr vst3::int32 kThreadFrames = 32;

struct Lane {
  std::unique_ptr<testhost::HostInstance> instance;
  std::unique_ptr<sondrel::crossfeed::Crossfeed> network;
  std::unique_ptr<testhost::StereoBlock> block;
  std::unique_ptr<HostLists> lists;
  std::unique_ptr<FourChanges> four;
};

// All lanes, made once on the first thread that asks: the instances created
// one after another, then each set up, as a host loads a session's plug-ins
// before it starts its audio threads; then the networks, buffers and lists.
std::vector<Lane>* lanes() {
  static std::once_flag once;
  static std::vector<Lane>* made = nullptr;
  std::call_once(once, [] {
    auto* all = new std::vector<Lane>(kMaxThreads);
    for (Lane& lane : *all) lane.instance = createSondrel();
    for (Lane& lane : *all) {
      if (lane.instance && !lane.instance->Start(kRate, kMaxBlock)) lane.instance.reset();
    }
    for (Lane& lane : *all) {
      lane.network = sondrel::crossfeed::NewCrossfeed(false, kRate);
      lane.block = std::make_unique<testhost::StereoBlock>(kMaxBlock);
      fillSignal(*lane.block);
      lane.lists = std::make_unique<HostLists>();
      lane.four = std::make_unique<FourChanges>(kThreadFrames);
    }
    for (const Lane& lane : *all) {
      if (!lane.instance) return;
    }
    made = all;
  });
  return made;
}

// The calling benchmark thread's lane; null, with the run marked failed, when
// the instances could not be made.
Lane* laneOf(benchmark::State& state) {
  std::vector<Lane>* all = lanes();
  if (all == nullptr) {
    state.SkipWithError("the Sondrel class cannot be started");
    return nullptr;
  }
  return &(*all)[static_cast<std::size_t>(state.thread_index())];
}

void setPerThreadRate(benchmark::State& state) {
  state.counters["per_thread_rate"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kThreadFrames,
                         benchmark::Counter::kIsRate | benchmark::Counter::kAvgThreads);
}

void PerThreadHost(benchmark::State& state) {
  Lane* found = laneOf(state);
  if (found == nullptr) return;
  Lane& lane = *found;
  const bool changes = state.range(0) != 0;
  vst3::IAudioProcessor* p = lane.instance->processor;
  int i = 0;
  for (auto _ : state) {
    vst3::IParameterChanges* list = changes ? lane.four->lists[i & 1]->Get() : nullptr;
    p->lpVtbl->process(p, lane.lists->Attach(lane.block->Prepare(kThreadFrames, list), list));
    ++i;
    benchmark::ClobberMemory();
  }
  setPerThreadRate(state);
}

void PerThreadBare(benchmark::State& state) {
  Lane* found = laneOf(state);
  if (found == nullptr) return;
  Lane& lane = *found;
  const bool changes = state.range(0) != 0;
  const Gains plain = gainsOf(0.5);
  testhost::StereoBlock& b = *lane.block;
  int i = 0;
  for (auto _ : state) {
    if (changes) {
      lane.four->RunBare(*lane.network, b, kThreadFrames, i & 1);
    } else {
      lane.network->ProcessBlock(b.in[0].data(), b.in[1].data(), b.out[0].data(), b.out[1].data(),
                                 kThreadFrames, plain.gd, plain.gc);
    }
    ++i;
    benchmark::ClobberMemory();
  }
  setPerThreadRate(state);
}

BENCHMARK(HostVsBare)->ArgsProduct({{32, 64, 512, 4096}, {0, 1, 2}})->ArgNames({"frames", "host"});
BENCHMARK(PerThreadHost)
    ->ArgName("changes")
    ->Arg(0)
    ->Arg(4)
    ->Threads(1)
    ->Threads(4)
    ->Threads(kMaxThreads)
    ->UseRealTime();
BENCHMARK(PerThreadBare)
    ->ArgName("changes")
    ->Arg(0)
    ->Arg(4)
    ->Threads(1)
    ->Threads(4)
    ->Threads(kMaxThreads)
    ->UseRealTime();

// The console output, then the scaling table of the per-thread benchmarks
// over all repetitions: the best and the median per-thread rate at N threads
// divided by the same figure at one thread, and the host's ratio divided by
// the bare network's at that N.
class ScalingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const auto it = run.counters.find("per_thread_rate");
      if (it == run.counters.end()) continue;
      const std::string family = run.run_name.function_name + "/" + run.run_name.args;
      rates_[{family, run.threads}].push_back(it->second.value);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    if (rates_.empty()) return;
    std::ostream& out = GetOutputStream();
    out << "\nper-thread rate at N threads / at 1 thread (best, median), and host / bare:\n";
    out << std::left << std::setw(28) << "" << std::right << std::setw(8) << "threads"
        << std::setw(10) << "best" << std::setw(10) << "median" << std::setw(14) << "/bare best"
        << std::setw(14) << "/bare median"
        << "\n";
    for (const auto& [key, values] : rates_) {
      const auto& [family, threads] = key;
      const Figures f = scaling(family, threads);
      std::string bareFamily = family;
      const auto at = bareFamily.find("Host");
      Figures b{};
      if (at != std::string::npos) {
        bareFamily.replace(at, 4, "Bare");
        b = scaling(bareFamily, threads);
      }
      out << std::left << std::setw(28) << family << std::right << std::setw(8) << threads
          << std::fixed << std::setprecision(3) << std::setw(10) << f.best << std::setw(10)
          << f.median;
      if (b.best > 0)
        out << std::setw(14) << f.best / b.best << std::setw(14) << f.median / b.median;
      out << "\n";
    }
  }

 private:
  struct Figures {
    double best = 0;
    double median = 0;
  };
  Figures of(const std::string& family, int threads) const {
    const auto it = rates_.find({family, threads});
    if (it == rates_.end() || it->second.empty()) return {};
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return {v.back(), n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2};
  }
  Figures scaling(const std::string& family, int threads) const {
    const Figures one = of(family, 1);
    const Figures many = of(family, threads);
    if (one.best <= 0 || one.median <= 0) return {};
    return {many.best / one.best, many.median / one.median};
  }

  std::map<std::pair<std::string, int>, std::vector<double>> rates_;
};

}  // namespace

// Five repetitions, interleaved at random, unless the command line says otherwise.
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, {repetitions.data(), interleave.data()});
  argc = static_cast<int>(args.size());
  benchmark::Initialize(&argc, args.data());
  if (benchmark::ReportUnrecognizedArguments(argc, args.data())) return 1;
  ScalingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
