// Dispatch of the editor view: createView and the IPlugView and
// IPlugViewContentScaleSupport methods. Every call into the editor runs under
// a ViewHold, so the editor and its instance outlive a host that releases
// them from inside the call.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "base/format.h"
#include "bridge/abi/view_object.h"
#include "bridge/core/component_interface.h"
#include "bridge/dispatch/component_wrapper.h"
#include "bridge/dispatch/dispatch.h"
#include "bridge/dispatch/dispatch_view.h"
#include "bridge/editor/editor_view_bridge.h"
#include "bridge/editor/parameter_push.h"
#include "bridge/support/guard.h"
#include "framework/plugin/capabilities.h"
#include "framework/plugin/editor.h"

namespace zarnek::bridge {

namespace {

// Turns the host's view calls, which name a view by an integer handle, into calls on the editor
// behind it. createView builds the bridge, its shared state, the editor's context and the editor,
// then files the bridge in the ViewBridges table and returns its handle. The later entry points
// find the bridge through HoldView, check attachment or optional editor interfaces where these
// matter, and map the answer to a tresult. BridgePlugViewDestroy detaches the editor and drops the
// handle. In the other direction, the context's closures carry edits, resize requests, timers and
// dirty marks out of the editor.
constexpr std::int64_t kMaxEdge = std::numeric_limits<std::int32_t>::max();

// The width and height of a host rectangle, when both fit 32 bits signed.
bool extent(const vst3::ViewRect& rect, plugin::EditorSize& size) {
  // Subtracting in 64 bits keeps extreme corners from overflowing: left -2147483648 and right
  // 2147483647 give 4294967295, which the check below refuses. Zero and negative extents pass, so
  // a caller that needs a positive size tests for it.
  std::int64_t width = std::int64_t{rect.right} - rect.left;
  std::int64_t height = std::int64_t{rect.bottom} - rect.top;
  if (width < std::numeric_limits<std::int32_t>::min() || width > kMaxEdge ||
      height < std::numeric_limits<std::int32_t>::min() || height > kMaxEdge) {
    return false;
  }
  size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  return true;
}

// EditorParameters.PerformEdit: the value is set as the controller would set
// it, then reported to the host as one begin/perform/end gesture. The editor
// knows the value it set, so its view takes it as delivered before the host
// hears (and perhaps sets it back); the instance's other views hear of it.
base::Error performEdit(ComponentWrapper& wrapper, ViewState& state, std::uint32_t paramID,
                        double normalized) {
  // A NaN or infinite value is dropped and answered with success; neither the controller nor the
  // host sees it.
  if (!std::isfinite(normalized)) return {};
  // Finite values outside the range are pulled in, so 1.2 becomes 1.0. Adding 0.0 turns -0.0,
  // which clamp lets through, into +0.0; delivery compares values by their bits, where the two
  // zeros differ.
  double clamped = std::clamp(normalized, 0.0, 1.0) + 0.0;
  if (base::Error err = wrapper.component->SetParamNormalized(paramID, clamped)) return err;
  // Must come after the set, because it records the parameter's current value. Recorded earlier,
  // the old value would stand and a later delivery would send the editor its own edit.
  TakeValueAsDelivered(state, paramID);
  wrapper.NotifyEditorsOfValues(paramID);
  wrapper.NotifyParamPerformEdit(paramID, clamped);
  return {};
}

// The context's closures: the view by its shared state, the instance by id.
std::unique_ptr<plugin::EditorContext> newEditorContext(const std::shared_ptr<ViewState>& state) {
  std::uint64_t id = state->instanceId;
  plugin::EditorParameters parameters([id, state](std::uint32_t paramID, double normalized) {
    // The reference holds the instance for the whole edit, including whatever the host does in
    // response.
    ComponentRef ref = GetComponent(id);
    if (!ref) return base::Error(vst3::ErrNotImplemented);
    return performEdit(*ref.Get(), *state, paramID, normalized);
  });
  return std::make_unique<plugin::EditorContext>(
      std::move(parameters),
      [state](plugin::EditorSize size) { return RequestResize(state, size); },
      [state](std::int64_t nanoseconds, std::function<void()> callback) {
        return StartTimer(state, nanoseconds, std::move(callback));
      },
      [id] {
        ComponentRef ref = GetComponent(id);
        if (!ref) return base::Error(vst3::ErrNotImplemented);
        return ref->MarkEditorDirty();
      });
}

// Returns 0, which is no valid handle, when the plugin offers no editor or the editor reports an
// empty size. Those returns come before the table insert, so the half-built bridge is simply
// freed.
ViewHandle createView(ComponentWrapper& instance, PlugViewObject* object,
                      std::uint8_t* scaleSupported) {
  Component* core = instance.component.get();
  core->TraceHostCall("IEditController.createView", 0);
  plugin::EditorProvider* provider = core->GetEditorProvider();
  if (provider == nullptr) return 0;

  auto bridge = std::make_shared<EditorViewBridge>();
  bridge->state = std::make_shared<ViewState>();
  bridge->state->instanceId = instance.id;
  // Weak, because the bridge owns the context, whose closures share this state; a strong pointer
  // back would close a cycle and keep all of them alive.
  bridge->state->bridge = bridge;
  bridge->component = core;
  bridge->context = newEditorContext(bridge->state);
  bridge->view = provider->CreateEditor(*bridge->context);
  if (bridge->view == nullptr) return 0;
  plugin::EditorSize size = bridge->view->InitialSize();
  if (size.width < 1 || size.height < 1) return 0;
  bridge->state->rect = {0, 0, size.width, size.height};
  // A null result means the editor lacks that optional interface, and the view calls test for it.
  // The pointers refer to the object bridge->view owns, so they are valid only as long as it is.
  bridge->resizable = dynamic_cast<plugin::ResizableEditor*>(bridge->view.get());
  bridge->scalable = dynamic_cast<plugin::ScalableEditor*>(bridge->view.get());
  bridge->input = dynamic_cast<plugin::EditorInput*>(bridge->view.get());
  bridge->listener = dynamic_cast<plugin::ParameterListeningEditor*>(bridge->view.get());
  // The flag is only ever raised here, so the caller has to pass it in as 0.
  if (bridge->scalable != nullptr) *scaleSupported = 1;
  const param::Registry* registry = core->GetParameterRegistry();
  if (bridge->listener != nullptr && registry != nullptr) {
    // The delivered values in this list start at 0 and mean nothing until Attach records the
    // current ones; nothing is pushed before then, since delivery needs an attached view.
    bridge->state->followed = FollowedParameters(*registry);
    instance.editors.Add(bridge->state);
  }
  // Set after the editor is built, so a resize or timer it asks for during CreateEditor or
  // InitialSize gets ErrNotImplemented.
  bridge->state->native = object;
  return ViewBridges().Insert(std::move(bridge));
}

}  // namespace

ViewHandle BridgeEditControllerCreateView(std::uint64_t instanceId, PlugViewObject* object,
                                          std::uint8_t* scaleSupported) {
  return WithComponentOr<ViewHandle>(
      "BridgeEditControllerCreateView", instanceId, 0,
      [&](ComponentWrapper& w) { return createView(w, object, scaleSupported); });
}

void BridgePlugViewDestroy(ViewHandle view) {
  RecoverFailure<void>("BridgePlugViewDestroy", [&] {
    // The handle goes on every way out; the hold keeps the bridge for the
    // steps below and for any view call still running on it.
    struct Unregister {
      ViewHandle view;
      ~Unregister() { ViewBridges().Erase(view); }
    } unregister{view};
    ViewHold hold = HoldView(view);
    // Cleared before Remove, so an editor that asks for a resize or a timer while it is being
    // detached is refused instead of reaching a view object that is going away.
    hold.bridge->state->native = nullptr;
    // Does nothing when the host already removed the view or never attached it, so the result is
    // not needed.
    hold.bridge->Remove();
  });
}

tresult BridgePlugViewSupportsPlatform(ViewHandle view, const char* platform) {
  return RecoverFailureResult("BridgePlugViewSupportsPlatform", [&] {
    ViewHold hold = HoldView(view);
    return hold.bridge->view->SupportsPlatform(platform) ? vst3::kResultTrue : vst3::kResultFalse;
  });
}

tresult BridgePlugViewAttach(ViewHandle view, void* parent, const char* platform) {
  return RecoverFailureResult("BridgePlugViewAttach", [&] {
    ViewHold hold = HoldView(view);
    return ResultOf(hold.bridge->Attach(platform, reinterpret_cast<std::uintptr_t>(parent)));
  });
}

tresult BridgePlugViewRemove(ViewHandle view) {
  return RecoverFailureResult("BridgePlugViewRemove", [&] {
    ViewHold hold = HoldView(view);
    return hold.bridge->Remove() ? vst3::kResultOk : vst3::kResultFalse;
  });
}

tresult BridgePlugViewGetSize(ViewHandle view, vst3::ViewRect* rect) {
  return RecoverFailureResult("BridgePlugViewGetSize", [&] {
    ViewHold hold = HoldView(view);
    *rect = hold.bridge->state->rect;
    return vst3::kResultOk;
  });
}

tresult BridgePlugViewResize(ViewHandle view, vst3::ViewRect* rect) {
  return RecoverFailureResult("BridgePlugViewResize", [&] {
    plugin::EditorSize size;
    if (!extent(*rect, size) || size.width <= 0 || size.height <= 0) {
      return vst3::kInvalidArgument;
    }
    ViewHold hold = HoldView(view);
    if (base::Error resizeErr = hold.bridge->view->Resize(size)) return vst3::kResultFalse;
    // Stored only once the editor has accepted the size; after a refusal GetSize still reports the
    // old rectangle. RequestResize does not write it, and measures its requests from the left and
    // top kept here.
    hold.bridge->state->rect = *rect;
    return vst3::kResultOk;
  });
}

tresult BridgePlugViewCanResize(ViewHandle view) {
  return RecoverFailureResult("BridgePlugViewCanResize", [&] {
    ViewHold hold = HoldView(view);
    return hold.bridge->resizable != nullptr ? vst3::kResultTrue : vst3::kResultFalse;
  });
}

tresult BridgePlugViewConstrainSize(ViewHandle view, vst3::ViewRect* rect) {
  return RecoverFailureResult("BridgePlugViewConstrainSize", [&] {
    plugin::EditorSize size;
    if (!extent(*rect, size)) return vst3::kInvalidArgument;
    ViewHold hold = HoldView(view);
    if (hold.bridge->resizable == nullptr) return vst3::kResultFalse;
    plugin::EditorSize wanted = hold.bridge->resizable->ConstrainSize(size);
    std::int64_t right = std::int64_t{rect->left} + wanted.width;
    std::int64_t bottom = std::int64_t{rect->top} + wanted.height;
    // The top left corner stays fixed and only right and bottom move: left 100 with a wanted width
    // of 640 gives right 740. The sums are made in 64 bits so an edge past the 32-bit range is
    // caught, and the host's rectangle is unchanged on refusal.
    if (wanted.width < 1 || wanted.height < 1 || right > kMaxEdge || bottom > kMaxEdge) {
      return vst3::kResultFalse;
    }
    rect->right = static_cast<std::int32_t>(right);
    rect->bottom = static_cast<std::int32_t>(bottom);
    return vst3::kResultTrue;
  });
}

tresult BridgePlugViewWheel(ViewHandle view, float distance) {
  return RecoverFailureResult("BridgePlugViewWheel", [&] {
    ViewHold hold = HoldView(view);
    // Attached is false during the editor's own Attach and Remove too, so input arriving then is
    // reported as not handled.
    if (!hold.bridge->Attached() || hold.bridge->input == nullptr) return vst3::kResultFalse;
    return hold.bridge->input->OnWheel(distance) ? vst3::kResultTrue : vst3::kResultFalse;
  });
}

tresult BridgePlugViewKey(ViewHandle view, vst3::char16 key, std::int16_t keyCode,
                          std::int16_t modifiers, bool down) {
  return RecoverFailureResult("BridgePlugViewKey", [&] {
    ViewHold hold = HoldView(view);
    if (!hold.bridge->Attached() || hold.bridge->input == nullptr) return vst3::kResultFalse;
    plugin::EditorKey editorKey{static_cast<std::uint16_t>(key), keyCode, modifiers};
    return hold.bridge->input->OnKey(editorKey, down) ? vst3::kResultTrue : vst3::kResultFalse;
  });
}

tresult BridgePlugViewFocus(ViewHandle view, std::uint8_t state) {
  return RecoverFailureResult("BridgePlugViewFocus", [&] {
    ViewHold hold = HoldView(view);
    if (!hold.bridge->Attached() || hold.bridge->input == nullptr) return vst3::kResultFalse;
    hold.bridge->input->OnFocus(state != 0);
    return vst3::kResultOk;
  });
}

tresult BridgePlugViewScale(ViewHandle view, float factor) {
  return RecoverFailureResult("BridgePlugViewScale", [&] {
    // The finite test is needed for NaN, which compares false with 0 and would pass the second
    // test. Attachment is not required, so a host may set the scale before it attaches the view.
    if (!std::isfinite(factor) || factor <= 0) return vst3::kInvalidArgument;
    ViewHold hold = HoldView(view);
    if (hold.bridge->scalable == nullptr) return vst3::kResultFalse;
    return ResultOf(hold.bridge->scalable->SetScaleFactor(factor));
  });
}

void BridgePlugViewTimerTick(std::uint64_t callback) {
  RecoverFailure<void>("BridgePlugViewTimerTick", [&] {
    // This share keeps the function alive while it runs, even when the callback stops its own
    // timer and so erases the table entry.
    std::shared_ptr<std::function<void()>> tick = TimerCallbacks().Find(callback);
    if (tick == nullptr) {
      throw std::runtime_error("no timer callback for handle " + base::FormatUint(callback));
    }
    (*tick)();
  });
}

}  // namespace zarnek::bridge
