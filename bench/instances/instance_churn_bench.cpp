// Creates and releases instances of the crossfeed one after another, as a
// long-lived host does, with and without a set-up, and reports the time per
// instance, the resident memory the process gained, and how many creations
// were refused.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/module.h"
#include "resident_bytes.h"
#include "vst3/base_interfaces.h"
#include "vst3/component_interfaces.h"
#include "vst3/constants.h"
#include "vst3/factory_interfaces.h"

namespace {

// What a host does with an instance between creation and release.
enum class Lifecycle { None, SetUp };

// Initialises, sets up and activates the instance, then takes it down again,
// as a host does that loads a plug-in and closes it without playing.
void setUpAndTakeDown(void* obj) {
  using namespace zarnek::vst3;
  auto* component = static_cast<IComponent*>(obj);
  void* audio = nullptr;
  component->lpVtbl->initialize(component, nullptr);
  if (component->lpVtbl->queryInterface(component, AsChar8(IID_IAudioProcessor), &audio) ==
      kResultOk) {
    auto* processor = static_cast<IAudioProcessor*>(audio);
    ProcessSetup setup{};
    setup.symbolicSampleSize = kSample32;
    setup.maxSamplesPerBlock = 512;
    setup.sampleRate = 48000;
    processor->lpVtbl->setupProcessing(processor, &setup);
    component->lpVtbl->setActive(component, 1);
    component->lpVtbl->setActive(component, 0);
    processor->lpVtbl->release(processor);
  }
  component->lpVtbl->terminate(component);
}

void churn(benchmark::State& state, Lifecycle lifecycle) {
  auto opened = zarnek::host::Module::Open(SONDREL_BUNDLE_PATH);
  if (!opened.Ok()) {
    state.SkipWithError(opened.error.Message().c_str());
    return;
  }
  std::unique_ptr<zarnek::host::Module> module = std::move(opened.value);
  auto cid = module->ClassId("Sondrel");
  if (!cid) {
    state.SkipWithError("no class named Sondrel");
    return;
  }
  zarnek::vst3::IPluginFactory* factory = module->Factory();
  auto createOne = [&]() -> bool {
    void* obj = nullptr;
    if (factory->lpVtbl->createInstance(factory, zarnek::vst3::AsChar8(*cid),
                                        zarnek::vst3::AsChar8(zarnek::vst3::IID_IComponent),
                                        &obj) != zarnek::vst3::kResultOk ||
        obj == nullptr) {
      return false;
    }
    if (lifecycle == Lifecycle::SetUp) setUpAndTakeDown(obj);
    auto* unknown = static_cast<zarnek::vst3::FUnknown*>(obj);
    unknown->lpVtbl->release(unknown);
    return true;
  };
  // Warm up, so the first slot chunk and the allocator's arenas are in place.
  for (int i = 0; i < 1000; ++i) createOne();
  double before = ResidentBytes();
  std::int64_t refused = 0;
  for (auto _ : state) {
    if (!createOne()) ++refused;
  }
  double after = ResidentBytes();
  double grown = after - before;
  state.counters["refused"] = static_cast<double>(refused);
  state.counters["rss_before_MB"] = before / 1e6;
  state.counters["rss_after_MB"] = after / 1e6;
  state.counters["rss_growth_MB"] = grown / 1e6;
  state.counters["rss_bytes_per_instance"] =
      grown / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
}

void BM_CreateAndRelease(benchmark::State& state) { churn(state, Lifecycle::None); }
void BM_CreateSetUpAndRelease(benchmark::State& state) { churn(state, Lifecycle::SetUp); }

// A million and ten million instances, as a long-lived host reaches over
// time; run one alone with --benchmark_filter='/iterations:10000000$'.
BENCHMARK(BM_CreateAndRelease)->Iterations(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateAndRelease)->Iterations(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateAndRelease)->Iterations(10000000)->Unit(benchmark::kMicrosecond);
// With the set-up a host makes before it plays: the block storage is built.
BENCHMARK(BM_CreateSetUpAndRelease)->Iterations(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
