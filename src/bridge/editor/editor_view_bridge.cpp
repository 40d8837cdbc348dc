#include "bridge/editor/editor_view_bridge.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "base/format.h"
#include "bridge/abi/view_object.h"
#include "bridge/core/component_interface.h"
#include "bridge/editor/parameter_push.h"
#include "vst3/types.h"

namespace zarnek::bridge {

namespace {
constexpr std::int64_t kMaxEdge = std::numeric_limits<std::int32_t>::max();
}  // namespace

base::Error EditorViewBridge::Attach(plugin::EditorPlatform platform, std::uintptr_t parent) {
  component->TraceHostCall("IPlugView.attached", 0);
  if (state->attachment != EditorAttachment::Detached || !view->SupportsPlatform(platform)) {
    return vst3::ErrInvalidArgument;
  }
  state->attachment = EditorAttachment::Attaching;
  // The editor reads the values it starts from in Attach; later changes are
  // the ones it hears of.
  TakeValuesAsDelivered(*state);
  // Whatever way Attach ends, a view that did not get attached stops the
  // timers its editor started meanwhile.
  struct Settle {
    ViewState& state;
    ~Settle() {
      if (state.attachment != EditorAttachment::Attaching) return;
      StopTimers(state);
      state.attachment = EditorAttachment::Detached;
    }
  } settle{*state};
  if (base::Error err = view->Attach(platform, parent)) return err;
  state->attachment = EditorAttachment::Attached;
  if (listener != nullptr) StartParameterDelivery(state);
  return {};
}

bool EditorViewBridge::Remove() {
  component->TraceHostCall("IPlugView.removed", 0);
  if (state->attachment != EditorAttachment::Attached) return false;
  state->attachment = EditorAttachment::Removing;
  struct Detach {
    ViewState& state;
    ~Detach() { state.attachment = EditorAttachment::Detached; }
  } detach{*state};
  StopTimers(*state);
  view->Remove();
  return true;
}

void StopTimers(ViewState& state) {
  // A stop function may start or stop timers (it reaches the host), so the
  // set is emptied before any of them runs.
  auto running = std::move(state.timers);
  state.timers.clear();
  for (const auto& timer : running) timer->stop();
}

ViewHold HoldView(std::uint64_t viewHandle) {
  ViewHold hold;
  hold.bridge = ViewBridges().Find(viewHandle);
  if (hold.bridge != nullptr) hold.instance = GetComponent(hold.bridge->state->instanceId);
  if (!hold) {
    throw std::runtime_error("no editor view for handle " + base::FormatUint(viewHandle));
  }
  hold.call = EditorCall(*hold.bridge->state);
  return hold;
}

ViewHold HoldState(ViewState& state) {
  ViewHold hold;
  hold.bridge = state.bridge.lock();
  if (hold.bridge != nullptr) hold.instance = GetComponent(state.instanceId);
  if (!hold) return {};
  hold.call = EditorCall(state);
  return hold;
}

HandleTable<EditorViewBridge>& ViewBridges() {
  // Never destroyed, so a host thread can never reach a destroyed table at unload.
  static auto* table = new HandleTable<EditorViewBridge>;
  return *table;
}

HandleTable<std::function<void()>>& TimerCallbacks() {
  static auto* table = new HandleTable<std::function<void()>>;
  return *table;
}

base::Error RequestResize(const std::shared_ptr<ViewState>& state, plugin::EditorSize size) {
  if (state->native == nullptr) return vst3::ErrNotImplemented;
  std::int64_t right = std::int64_t{state->rect.left} + size.width;
  std::int64_t bottom = std::int64_t{state->rect.top} + size.height;
  if (size.width <= 0 || size.height <= 0 || right > kMaxEdge || bottom > kMaxEdge) {
    return vst3::ErrInvalidArgument;
  }
  vst3::ViewRect rect{state->rect.left, state->rect.top, static_cast<std::int32_t>(right),
                      static_cast<std::int32_t>(bottom)};
  // `state` stays alive through the caller's share even if the host drops
  // the view during the call.
  vst3::tresult result = RequestPlugViewResize(state->native, &rect);
  if (result == vst3::kResultOk) return {};
  return base::Error::New("host resizeView returned " + base::FormatInt(result));
}

}  // namespace zarnek::bridge
