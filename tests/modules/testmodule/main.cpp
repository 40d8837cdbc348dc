// The test module's start-up: the DSP kernels, then every test class under
// the product "ZarnekTest". The factory information stays at the built-in
// defaults.
#include "bridge/registry/product.h"
#include "bridge/registry/startup.h"
#include "dsp/biquad/kernels.h"
#include "test_classes.h"

namespace zarnek::testmodule {

namespace {

void registerClasses() {
  bridge::Product product;
  product.name = "ZarnekTest";
  product.factory = bridge::FactoryInfo{"", "", ""};
  AppendTestClasses(product.plugins);
  product.RegisterOrReport();
}

__attribute__((constructor)) void loadModule() {
  bridge::RunModuleStartup(biquad::RegisterBuiltinKernels, registerClasses);
}

}  // namespace

}  // namespace zarnek::testmodule
