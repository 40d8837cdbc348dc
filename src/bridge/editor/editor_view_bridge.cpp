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

base::Error editorViewBridge::attach(plugin::EditorPlatform platform, std::uintptr_t parent) {
  component->TraceHostCall("IPlugView.attached", 0);
  if (state->attachment != editorAttachment::detached || !view->SupportsPlatform(platform)) {
    return vst3::ErrInvalidArgument;
  }
  state->attachment = editorAttachment::attaching;
  // The editor reads the values it starts from in Attach; later changes are
  // the ones it hears of.
  takeValuesAsDelivered(*state);
  // Whatever way Attach ends, a view that did not get attached stops the
  // timers its editor started meanwhile.
  struct Settle {
    viewState& state;
    ~Settle() {
      if (state.attachment != editorAttachment::attaching) return;
      stopTimers(state);
      state.attachment = editorAttachment::detached;
    }
  } settle{*state};
  if (base::Error err = view->Attach(platform, parent)) return err;
  state->attachment = editorAttachment::attached;
  if (listener != nullptr) startParameterDelivery(state);
  return {};
}

bool editorViewBridge::remove() {
  component->TraceHostCall("IPlugView.removed", 0);
  if (state->attachment != editorAttachment::attached) return false;
  state->attachment = editorAttachment::removing;
  struct Detach {
    viewState& state;
    ~Detach() { state.attachment = editorAttachment::detached; }
  } detach{*state};
  stopTimers(*state);
  view->Remove();
  return true;
}

void stopTimers(viewState& state) {
  // A stop function may start or stop timers (it reaches the host), so the
  // set is emptied before any of them runs.
  auto running = std::move(state.timers);
  state.timers.clear();
  for (const auto& timer : running) timer->stop();
}

viewHold holdView(std::uint64_t viewHandle) {
  viewHold hold;
  hold.bridge = viewBridges().find(viewHandle);
  if (hold.bridge != nullptr) hold.instance = getComponent(hold.bridge->state->instanceId);
  if (!hold) {
    throw std::runtime_error("no editor view for handle " + base::FormatUint(viewHandle));
  }
  hold.call = editorCall(*hold.bridge->state);
  return hold;
}

viewHold holdState(viewState& state) {
  viewHold hold;
  hold.bridge = state.bridge.lock();
  if (hold.bridge != nullptr) hold.instance = getComponent(state.instanceId);
  if (!hold) return {};
  hold.call = editorCall(state);
  return hold;
}

HandleTable<editorViewBridge>& viewBridges() {
  // Never destroyed, so a host thread can never reach a destroyed table at unload.
  static auto* table = new HandleTable<editorViewBridge>;
  return *table;
}

HandleTable<std::function<void()>>& timerCallbacks() {
  static auto* table = new HandleTable<std::function<void()>>;
  return *table;
}

base::Error requestResize(const std::shared_ptr<viewState>& state, plugin::EditorSize size) {
  if (state->native == nullptr) return vst3::ErrNotImplemented;
  std::int64_t right = std::int64_t{state->rect.left} + size.Width;
  std::int64_t bottom = std::int64_t{state->rect.top} + size.Height;
  if (size.Width <= 0 || size.Height <= 0 || right > kMaxEdge || bottom > kMaxEdge) {
    return vst3::ErrInvalidArgument;
  }
  vst3::ViewRect rect{state->rect.left, state->rect.top, static_cast<std::int32_t>(right),
                      static_cast<std::int32_t>(bottom)};
  // `state` stays alive through the caller's share even if the host drops
  // the view during the call.
  vst3::tresult result = requestPlugViewResize(state->native, &rect);
  if (result == vst3::kResultOk) return {};
  return base::Error::New("host resizeView returned " + base::FormatInt(result));
}

}  // namespace zarnek::bridge
