// The examples bundle's start-up: one class per example, registered once while
// the library is loaded.
#include "bridge/product.h"
#include "bridge/startup.h"
#include "editor/editor_gain.h"
#include "midi_mapping/midi_gain.h"
#include "programs/program_gain.h"

namespace {

void registerClasses() {
  sondrel::bridge::Product product;
  product.Name = "ZarnekExamples";
  product.Factory = sondrel::bridge::FactoryInfo{"Velloran", "", ""};
  product.Plugins = {sondrel::examples::ProgramsExample(), sondrel::examples::MIDIMappingExample(),
                     sondrel::examples::EditorExample()};
  product.MustRegister();
}

// The examples use no DSP kernels; the start-up still creates the editor
// timer table before the classes.
__attribute__((constructor)) void loadModule() {
  sondrel::bridge::RunModuleStartup(nullptr, registerClasses);
}

}  // namespace
