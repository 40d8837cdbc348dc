// The module's start-up, run once while the library is loaded: the DSP
// kernels first, then the plug-in classes.
#include "bridge/startup.h"
#include "dsp/biquad/kernels.h"
#include "sondrel/classes.h"

namespace {

void startModule() {
  sondrel::biquad::RegisterBuiltinKernels();
  sondrel::crossfeed::SondrelProduct().MustRegister();
}

__attribute__((constructor)) void loadModule() { sondrel::bridge::RunModuleStartup(startModule); }

}  // namespace
