#include "host/host_object.h"

#include "vst3/base_interfaces.h"

namespace zarnek::host {

vst3::tresult QueryOne(HostObject& object, void* face, const vst3::char8* iid, void** obj,
                       const vst3::TUID& own) {
  if (obj == nullptr) return vst3::kInvalidArgument;
  if (iid != nullptr && (vst3::SameTUID(iid, vst3::IID_FUnknown) || vst3::SameTUID(iid, own))) {
    object.AddRef();
    *obj = face;
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

}  // namespace zarnek::host
