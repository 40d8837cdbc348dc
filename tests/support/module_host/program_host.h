// Helpers for host tests of the optional interfaces: an interface held by
// queryInterface, parameter values in plain units, and UTF-16 fields as text.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "base/utf.h"
#include "module_host.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"

namespace zarnek::testhost {

// One reference to interface I of an instance, released at the end of scope;
// empty when the instance does not offer it.
template <class I>
class Held {
 public:
  Held(vst3::IComponent* component, const vst3::TUID& iid) {
    void* obj = nullptr;
    result = component->lpVtbl->queryInterface(component, vst3::AsChar8(iid), &obj);
    iface_ = static_cast<I*>(obj);
  }
  ~Held() {
    if (iface_ != nullptr) iface_->lpVtbl->release(iface_);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  explicit operator bool() const { return iface_ != nullptr; }
  I* Get() const { return iface_; }
  const auto* operator->() const { return iface_->lpVtbl; }

  vst3::tresult result = vst3::kNoInterface;

 private:
  I* iface_ = nullptr;
};

// An instance of the class named `className` in the module at `path`; empty
// when the class is missing or creation fails. A module that does not load
// is an error the test reports.
inline HostInstance InstanceOf(const char* path, const char* className) {
  const SharedModule& module = SharedModule::Load(path);
  if (module.Factory() == nullptr) throw std::runtime_error(path + (": " + module.Error()));
  return HostInstance(module.Factory(), module.ClassId(className).value_or(vst3::TUID{}));
}

inline double PlainValue(const HostInstance& h, vst3::ParamID id) {
  vst3::IEditController* c = h.controller;
  return c->lpVtbl->normalizedParamToPlain(c, id, c->lpVtbl->getParamNormalized(c, id));
}

inline std::string Text(const vst3::char16* field) { return base::TakeUTF16(field, 128); }

}  // namespace zarnek::testhost
