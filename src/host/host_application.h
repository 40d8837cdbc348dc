// The host context handed to initialize (IHostApplication): it tells its name
// and creates no objects for the plug-in.
#pragma once

#include <string>

#include "host/host_object.h"
#include "vst3/base_interfaces.h"

namespace zarnek::host {

class HostApplication final : public HostObject {
 public:
  explicit HostApplication(std::string name);

  vst3::IHostApplication* Get() { return &face_.iface; }
  vst3::FUnknown* Context() { return reinterpret_cast<vst3::FUnknown*>(&face_.iface); }

 private:
  using ThisFace = Face<vst3::IHostApplication, HostApplication>;

  ~HostApplication() override = default;

  static vst3::tresult queryInterface(void* self, const vst3::char8* iid, void** obj);
  static vst3::tresult getName(void* self, vst3::char16* name);
  static vst3::tresult createInstance(void* self, vst3::char8* cid, vst3::char8* iid, void** obj);
  static const vst3::IHostApplicationVtbl kTable;

  ThisFace face_;
  const std::string name_;
};

}  // namespace zarnek::host
