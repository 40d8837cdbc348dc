/*
 * Answers a plug-in's edit and restart calls through two function tables that belong to one
 * object, and keeps a line of text for each of them. A static function receives the interface
 * pointer, finds the object through the matching face and passes text and answer to `record`. The
 * log is guarded by a mutex, since calls may come from several threads while the host reads or
 * clears it. Interface queries on either table end in the same `query`. performEdit can also run a
 * hook supplied by the host.
 */
#include "host/component_handler.h"

#include <charconv>

#include "vst3/controller_interfaces.h"

namespace zarnek::host {

namespace {

// The shortest text that reads back as `v`, whatever the C locale says.
std::string number(double v) {
  // The shortest form of a double needs at most 24 characters, so the buffer suffices; 0.5 becomes
  // "0.5".
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

}  // namespace

// Entries are matched by position, so their order must be that of the vtable struct.
const vst3::IComponentHandlerVtbl ComponentHandler::kTable = {
    queryInterface, ThisFace::AddRef, ThisFace::Release, beginEdit,
    performEdit,    endEdit,          restartComponent,
};
const vst3::IComponentHandler2Vtbl ComponentHandler::kTable2 = {
    queryInterface2,   ThisFace2::AddRef, ThisFace2::Release, setDirty,
    requestOpenEditor, startGroupEdit,    finishGroupEdit,
};

// Each face pairs its table with a pointer back to this object, which the static functions rely on
// to find it.
ComponentHandler::ComponentHandler(bool offersHandler2, vst3::tresult dirtyResult)
    : face_{{&kTable}, this},
      face2_{{&kTable2}, this},
      offersHandler2_(offersHandler2),
      dirtyResult_(dirtyResult) {}

// Returns a copy made under the lock, so the caller can walk through it while further calls
// arrive.
std::vector<std::string> ComponentHandler::Calls() const {
  std::lock_guard lock(mu_);
  return calls_;
}

void ComponentHandler::ClearCalls() {
  std::lock_guard lock(mu_);
  calls_.clear();
}

// Hands `answer` back unchanged, so a callback can log and reply in one expression. The lock is
// released on return.
vst3::tresult ComponentHandler::record(std::string call, vst3::tresult answer) {
  std::lock_guard lock(mu_);
  calls_.push_back(std::move(call));
  return answer;
}

// Both interfaces answer the same way, and FUnknown is always the first
// record, so every query for the object's identity gives one pointer.
vst3::tresult ComponentHandler::query(const vst3::char8* iid, void** obj) {
  return QueryFaces(*this, iid, obj,
                    {{&vst3::IID_FUnknown, &face_.iface},
                     {&vst3::IID_IComponentHandler, &face_.iface},
                     {&vst3::IID_IComponentHandler2, offersHandler2_ ? &face2_.iface : nullptr}});
}

vst3::tresult ComponentHandler::queryInterface(void* self, const vst3::char8* iid, void** obj) {
  return ThisFace::Of(self).query(iid, obj);
}

vst3::tresult ComponentHandler::beginEdit(void* self, vst3::ParamID id) {
  return ThisFace::Of(self).record("beginEdit " + std::to_string(id), vst3::kResultOk);
}

vst3::tresult ComponentHandler::performEdit(void* self, vst3::ParamID id, double value) {
  ComponentHandler& handler = ThisFace::Of(self);
  // Recorded first, so the hook already finds this edit in Calls. A std::mutex cannot be locked
  // again by the thread that holds it, so a nested endEdit from the hook relies on `record` having
  // let go.
  handler.record("performEdit " + std::to_string(id) + " " + number(value), vst3::kResultOk);
  // Outside the lock: the hook calls back into the plug-in.
  if (handler.duringPerformEdit_) handler.duringPerformEdit_();
  return vst3::kResultOk;
}

vst3::tresult ComponentHandler::endEdit(void* self, vst3::ParamID id) {
  return ThisFace::Of(self).record("endEdit " + std::to_string(id), vst3::kResultOk);
}

vst3::tresult ComponentHandler::restartComponent(void* self, vst3::int32 flags) {
  return ThisFace::Of(self).record("restartComponent " + std::to_string(flags), vst3::kResultOk);
}

// Here `self` points at the second face, so the object must be found through ThisFace2; ThisFace
// would take it for the first one.
vst3::tresult ComponentHandler::queryInterface2(void* self, const vst3::char8* iid, void** obj) {
  return ThisFace2::Of(self).query(iid, obj);
}

vst3::tresult ComponentHandler::setDirty(void* self, vst3::TBool state) {
  ComponentHandler& h = ThisFace2::Of(self);
  // The answer is the one chosen at construction, so a host can play one that declines setDirty.
  return h.record("setDirty " + std::to_string(state), h.dirtyResult_);
}

// There is no editor to open.
vst3::tresult ComponentHandler::requestOpenEditor(void* self, const vst3::char8* name) {
  // A null name is logged as empty text, because appending a null pointer to a string is
  // undefined.
  return ThisFace2::Of(self).record(
      std::string("requestOpenEditor ") + (name != nullptr ? name : ""), vst3::kResultFalse);
}

vst3::tresult ComponentHandler::startGroupEdit(void* self) {
  return ThisFace2::Of(self).record("startGroupEdit", vst3::kResultOk);
}

vst3::tresult ComponentHandler::finishGroupEdit(void* self) {
  return ThisFace2::Of(self).record("finishGroupEdit", vst3::kResultOk);
}

}  // namespace zarnek::host
