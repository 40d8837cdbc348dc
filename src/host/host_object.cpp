/*
 * Answers queryInterface for host objects. QueryOne builds a two-entry interface list, and
 * QueryFaces looks the ID up in such a list and has AnswerQuery reply using the object's own
 * reference count.
 */
#include "host/host_object.h"

#include "vst3/base_interfaces.h"
#include "vst3/ref_counted.h"

namespace zarnek::host {

vst3::tresult QueryFaces(HostObject& object, const vst3::char8* iid, void** obj,
                         std::initializer_list<vst3::InterfaceEntry> faces) {
  // Without a place for the answer nothing is looked up and the count stays as it is.
  if (obj == nullptr) return vst3::kInvalidArgument;
  void* face = iid != nullptr ? vst3::FindInterface(iid, faces) : nullptr;
  return vst3::AnswerQuery(object.refs_, face, obj);
}

vst3::tresult QueryOne(HostObject& object, void* face, const vst3::char8* iid, void** obj,
                       const vst3::TUID& own) {
  return QueryFaces(object, iid, obj, {{&vst3::IID_FUnknown, face}, {&own, face}});
}

}  // namespace zarnek::host
