// The fuzzed module's start-up: the DSP kernels, then one product holding the
// two crossfeed classes, the examples without an editor and the test module's
// well-behaved classes, so that one factory offers them all.
#include "sondrel/classes.h"
#include "bridge/registry/product.h"
#include "bridge/registry/startup.h"
#include "dsp/biquad/kernels.h"
#include "midi_mapping/midi_gain.h"
#include "programs/program_gain.h"
#include "test_classes.h"

namespace zarnek::testmodule {
namespace {

void registerClasses() {
  bridge::Product product;
  product.name = "FuzzHost";
  product.factory = bridge::FactoryInfo{"Velloran", "", ""};
  product.plugins = {sondrel::crossfeed::StandardClass(), sondrel::crossfeed::RetainedClass()};
  product.plugins.push_back(examples::ProgramsExample());
  product.plugins.push_back(examples::MIDIMappingExample());
  AppendTestClasses(product.plugins);
  product.RegisterOrReport();
}

__attribute__((constructor)) void loadModule() {
  bridge::RunModuleStartup(biquad::RegisterBuiltinKernels, registerClasses);
}

}  // namespace

}  // namespace zarnek::testmodule
