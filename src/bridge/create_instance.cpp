#include "bridge/class_registry.h"
#include "bridge/factory.h"
#include "bridge/guard.h"

using namespace sondrel;

// Looks the class up; assembling an instance around its processor joins here
// with the component object.
extern "C" vst3::FUnknown* BridgeCreateInstance(const vst3::char8* cid) {
  return bridge::recoverPanic<vst3::FUnknown*>("BridgeCreateInstance", [&]() -> vst3::FUnknown* {
    if (cid == nullptr) return nullptr;
    const bridge::FactoryClass* entry = bridge::FindClass(vst3::TUIDFromBytes(cid));
    if (entry == nullptr) return nullptr;
    return nullptr;
  });
}
