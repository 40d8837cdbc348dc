#include "zarnek/module.h"

#include "bridge/registry/product.h"
#include "bridge/registry/startup.h"
#include "dsp/biquad/kernels.h"

namespace zarnek::module {

namespace {

// The module being started; set once, before the start-up runs.
constinit const Definition* started = nullptr;

void registerClasses() {
  bridge::Product product;
  product.name = started->name;
  product.factory = bridge::FactoryInfo{started->vendor, started->url, started->email};
  product.plugins.reserve(started->classCount);
  for (std::size_t i = 0; i < started->classCount; ++i) {
    product.plugins.push_back(started->classes[i]());
  }
  product.RegisterOrReport();
}

}  // namespace

// Every module registers the built-in kernels, used or not: they are a few
// kilobytes, and no class then depends on its module remembering them.
void Start(const Definition& definition) noexcept {
  started = &definition;
  bridge::RunModuleStartup(biquad::RegisterBuiltinKernels, registerClasses);
}

}  // namespace zarnek::module
