// The module's start-up, run once while the library is loaded: the DSP
// kernels first, then (after the editor timer table) the plug-in classes.
#include "bridge/registry/startup.h"
#include "dsp/biquad/kernels.h"
#include "sondrel/classes.h"

namespace {

void registerClasses() { sondrel::crossfeed::SondrelProduct().MustRegister(); }

__attribute__((constructor)) void loadModule() {
  zarnek::bridge::RunModuleStartup(zarnek::biquad::RegisterBuiltinKernels, registerClasses);
}

}  // namespace
