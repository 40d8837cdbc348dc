/*
 * Serves the table functions behind a plug-in's IHostApplication pointer. QueryOne and getName get
 * from the raw self pointer back to the object through its face record; createInstance needs no
 * object and refuses every request.
 */
#include "host/host_application.h"

#include "base/utf.h"
#include "vst3/base_interfaces.h"

namespace zarnek::host {

const vst3::IHostApplicationVtbl HostApplication::kTable = {
    queryInterface, ThisFace::AddRef, ThisFace::Release, getName, createInstance,
};

HostApplication::HostApplication(std::string name)
    : face_{{&kTable}, this}, name_(std::move(name)) {}

vst3::tresult HostApplication::queryInterface(void* self, const vst3::char8* iid, void** obj) {
  return QueryOne(ThisFace::Of(self), self, iid, obj, vst3::IID_IHostApplication);
}

vst3::tresult HostApplication::getName(void* self, vst3::char16* name) {
  if (name == nullptr) return vst3::kInvalidArgument;
  // A VST 3 host name is a String128, so the caller's buffer holds 128 char16 units.
  base::PutUTF16(name, 128, ThisFace::Of(self).name_);
  return vst3::kResultOk;
}

vst3::tresult HostApplication::createInstance(void*, vst3::char8*, vst3::char8*, void** obj) {
  // Cleared even though the call fails, so a plug-in that ignores the result finds null and not a
  // stale pointer.
  if (obj != nullptr) *obj = nullptr;
  return vst3::kResultFalse;
}

}  // namespace zarnek::host
