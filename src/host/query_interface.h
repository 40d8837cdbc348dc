// A plug-in object's other interface, asked for as a host asks: through the
// object's own queryInterface.
#pragma once

#include "vst3/types.h"

namespace zarnek::host {

// [any-thread] The object's interface `iid` with one reference the caller
// releases; null when the object, its table or the slot is missing, or the
// object answers anything but kResultOk.
template <class Interface, class Object>
Interface* QueryInterface(Object* object, const vst3::TUID& iid) {
  if (object == nullptr || object->lpVtbl == nullptr || object->lpVtbl->queryInterface == nullptr) {
    return nullptr;
  }
  void* found = nullptr;
  if (object->lpVtbl->queryInterface(object, vst3::AsChar8(iid), &found) != vst3::kResultOk) {
    return nullptr;
  }
  return static_cast<Interface*>(found);
}

}  // namespace zarnek::host
