// The fuzzed module's start-up: the DSP kernels, then one product holding the
// two crossfeed classes, the examples without an editor and the test module's
// well-behaved classes, so that one factory offers them all.
#include <array>
#include <cstddef>

#include "bridge/product.h"
#include "bridge/startup.h"
#include "dsp/biquad/kernels.h"
#include "midi_mapping/midi_gain.h"
#include "programs/program_gain.h"
#include "sondrel/classes.h"
#include "test_classes.h"

namespace sondrel::testmodule {
namespace {

constexpr std::size_t kMaxClasses = 8;
constinit std::array<PluginMaker, kMaxClasses> makers{};
constinit std::size_t makerCount = 0;

void registerClasses() {
  bridge::Product product = crossfeed::SondrelProduct();
  product.Name = "FuzzHost";
  product.Plugins.push_back(examples::ProgramsExample());
  product.Plugins.push_back(examples::MIDIMappingExample());
  for (std::size_t i = 0; i < makerCount; ++i) product.Plugins.push_back(makers[i]());
  product.MustRegister();
}

__attribute__((constructor)) void loadModule() {
  bridge::RunModuleStartup(biquad::RegisterBuiltinKernels, registerClasses);
}

}  // namespace

void AddTestClass(PluginMaker maker) noexcept {
  if (makerCount < kMaxClasses) makers[makerCount++] = maker;
}

}  // namespace sondrel::testmodule
