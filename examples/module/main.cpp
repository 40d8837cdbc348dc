// The examples bundle's start-up: one class per example, registered once while
// the library is loaded.
#include "bridge/registry/product.h"
#include "bridge/registry/startup.h"
#include "midi_mapping/midi_gain.h"
#include "programs/program_gain.h"
#if defined(__linux__)
#include "editor/editor_gain.h"
#endif

namespace {

void registerClasses() {
  zarnek::bridge::Product product;
  product.Name = "ZarnekExamples";
  product.Factory = zarnek::bridge::FactoryInfo{"Velloran", "", ""};
  product.Plugins = {zarnek::examples::ProgramsExample(), zarnek::examples::MIDIMappingExample()};
#if defined(__linux__)
  // The editor example needs an X11 window from the host (built on Linux only).
  product.Plugins.push_back(zarnek::examples::EditorExample());
#endif
  product.MustRegister();
}

// The examples use no DSP kernels; the start-up still creates the editor
// timer table before the classes.
__attribute__((constructor)) void loadModule() {
  zarnek::bridge::RunModuleStartup(nullptr, registerClasses);
}

}  // namespace
