// The examples bundle's start-up: one class per example, registered once while
// the library is loaded.
#include "bridge/product.h"
#include "bridge/startup.h"
#include "midi_mapping/midi_gain.h"
#include "programs/program_gain.h"
#if defined(__linux__)
#include "editor/editor_gain.h"
#endif

namespace {

void registerClasses() {
  sondrel::bridge::Product product;
  product.Name = "ZarnekExamples";
  product.Factory = sondrel::bridge::FactoryInfo{"Velloran", "", ""};
  product.Plugins = {sondrel::examples::ProgramsExample(), sondrel::examples::MIDIMappingExample()};
#if defined(__linux__)
  // The editor example needs an X11 window from the host (built on Linux only).
  product.Plugins.push_back(sondrel::examples::EditorExample());
#endif
  product.MustRegister();
}

// The examples use no DSP kernels; the start-up still creates the editor
// timer table before the classes.
__attribute__((constructor)) void loadModule() {
  sondrel::bridge::RunModuleStartup(nullptr, registerClasses);
}

}  // namespace
