// The test module's start-up: the DSP kernels, then every test class under
// the product "ZarnekTest". The factory information stays at the built-in
// defaults.
#include <array>
#include <cstddef>

#include "bridge/product.h"
#include "bridge/startup.h"
#include "dsp/biquad/kernels.h"
#include "test_classes.h"

namespace sondrel::testmodule {

namespace {

constexpr std::size_t kMaxClasses = 64;
// Filled by load-time constructors before the start-up; no dynamic
// initialisation involved, so their order against other files is irrelevant.
constinit std::array<PluginMaker, kMaxClasses> makers{};
constinit std::size_t makerCount = 0;

void registerClasses() {
  bridge::Product product;
  product.Name = "ZarnekTest";
  product.Factory = bridge::FactoryInfo{"", "", ""};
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
