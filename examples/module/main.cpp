// The examples bundle's start-up: one class per example, registered once while
// the library is loaded.
#include "bridge/product.h"
#include "bridge/startup.h"
#include "midi_mapping/midi_gain.h"
#include "programs/program_gain.h"

namespace {

void startModule() {
  sondrel::bridge::Product product;
  product.Name = "ZarnekExamples";
  product.Factory = sondrel::bridge::FactoryInfo{"Velloran", "", ""};
  product.Plugins = {sondrel::examples::ProgramsExample(), sondrel::examples::MIDIMappingExample()};
  product.MustRegister();
}

__attribute__((constructor)) void loadModule() { sondrel::bridge::RunModuleStartup(startModule); }

}  // namespace
