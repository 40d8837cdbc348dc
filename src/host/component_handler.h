// The host's component handler (IComponentHandler, and IComponentHandler2 if
// asked for): accepts every call and records it as text, for a host that has
// no user interface to update and for tests that check what a plug-in asked.
//   "beginEdit 3", "performEdit 3 0.5", "endEdit 3", "restartComponent 8",
//   "setDirty 1", "requestOpenEditor editor", "startGroupEdit", "finishGroupEdit"
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "host/host_object.h"
#include "vst3/controller_interfaces.h"

namespace zarnek::host {

class ComponentHandler final : public HostObject {
 public:
  // Without IComponentHandler2 when `offersHandler2` is false; setDirty
  // answers `dirtyResult`.
  explicit ComponentHandler(bool offersHandler2 = true,
                            vst3::tresult dirtyResult = vst3::kResultOk);

  vst3::IComponentHandler* Get() { return &face_.iface; }
  // Any thread may call the handler, so these take a lock.
  std::vector<std::string> Calls() const;
  void ClearCalls();
  // Runs inside performEdit, after it is recorded and before it answers (a
  // host that closes the view from there). Set it before the plug-in runs.
  void DuringPerformEdit(std::function<void()> hook) { duringPerformEdit_ = std::move(hook); }

 private:
  using ThisFace = Face<vst3::IComponentHandler, ComponentHandler>;
  using ThisFace2 = Face<vst3::IComponentHandler2, ComponentHandler>;

  ~ComponentHandler() override = default;
  vst3::tresult record(std::string call, vst3::tresult answer);
  vst3::tresult query(const vst3::char8* iid, void** obj);

  static vst3::tresult queryInterface(void* self, const vst3::char8* iid, void** obj);
  static vst3::tresult beginEdit(void* self, vst3::ParamID id);
  static vst3::tresult performEdit(void* self, vst3::ParamID id, double value);
  static vst3::tresult endEdit(void* self, vst3::ParamID id);
  static vst3::tresult restartComponent(void* self, vst3::int32 flags);
  static vst3::tresult queryInterface2(void* self, const vst3::char8* iid, void** obj);
  static vst3::tresult setDirty(void* self, vst3::TBool state);
  static vst3::tresult requestOpenEditor(void* self, const vst3::char8* name);
  static vst3::tresult startGroupEdit(void* self);
  static vst3::tresult finishGroupEdit(void* self);
  static const vst3::IComponentHandlerVtbl kTable;
  static const vst3::IComponentHandler2Vtbl kTable2;

  ThisFace face_;
  ThisFace2 face2_;
  const bool offersHandler2_;
  const vst3::tresult dirtyResult_;
  mutable std::mutex mu_;
  std::vector<std::string> calls_;
  std::function<void()> duringPerformEdit_;
};

}  // namespace zarnek::host
