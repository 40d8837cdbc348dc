// The editor view bridge: one per created view. It owns the editor and its
// context and keeps the view's attachment state, rectangle and running timers.
//
// Lifetimes. The bridge lives in the view handle table until the view object's
// final release. The closures handed to the editor (resize, timer start and
// stop, timer ticks) hold the shared `ViewState` and name the instance by its
// handle id, never the bridge or the instance by pointer, so they answer
// ErrNotImplemented once either is gone and no cycle keeps an instance alive.
// Every call into the editor runs under a `ViewHold`, which keeps the bridge
// (and so the editor) and the instance alive until the call returns, even
// when the host drops its last references inside it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/error.h"
#include "bridge/editor/handle_table.h"
#include "bridge/registry/handle_registry.h"
#include "framework/plugin/editor.h"
#include "vst3/records.h"

namespace zarnek::param {
class Parameter;
}  // namespace zarnek::param

namespace zarnek::bridge {

class Component;
struct PlugViewObject;
struct EditorViewBridge;

enum class EditorAttachment : std::uint8_t {
  Detached = 0,
  Attaching = 1,
  Attached = 2,
  Removing = 3
};

// One running editor timer: `stop` ends it on whichever path it runs.
struct EditorTimer {
  plugin::StopTimer stop;
};

// A parameter a listening editor follows, with the value it was last told
// (or read itself at Attach, or set itself), as the bits of the normalised value.
struct FollowedParameter {
  std::uint32_t id = 0;
  const param::Parameter* parameter = nullptr;  // valid while the instance lives
  std::uint64_t delivered = 0;
};

// The part of the bridge the editor's closures share. User-interface thread only.
struct ViewState {
  PlugViewObject* native = nullptr;  // cleared when the view object is destroyed
  vst3::ViewRect rect{};
  EditorAttachment attachment = EditorAttachment::Detached;
  std::unordered_set<std::shared_ptr<EditorTimer>> timers;
  std::uint64_t instanceId = 0;
  std::weak_ptr<EditorViewBridge> bridge;
  // Every parameter of the instance, by ascending ID, when the editor
  // listens for changes; fixed at createView.
  std::vector<FollowedParameter> followed;
  // Calls into the editor running now (view calls, timer ticks, deliveries).
  int editorCalls = 0;
};

// Counts one call into the editor for as long as it lives.
class EditorCall {
 public:
  EditorCall() = default;
  explicit EditorCall(ViewState& state) : state_(&state) { ++state.editorCalls; }
  EditorCall(EditorCall&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
  EditorCall& operator=(EditorCall&& other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~EditorCall() {
    if (state_ != nullptr) --state_->editorCalls;
  }

 private:
  ViewState* state_ = nullptr;
};

struct EditorViewBridge {
  std::shared_ptr<ViewState> state;
  Component* component = nullptr;  // for host-call reports; valid under a ViewHold
  std::unique_ptr<plugin::EditorContext> context;
  // Declared after the context: the editor may keep a reference to it.
  std::unique_ptr<plugin::EditorView> view;
  plugin::ResizableEditor* resizable = nullptr;
  plugin::ScalableEditor* scalable = nullptr;
  plugin::EditorInput* input = nullptr;
  plugin::ParameterListeningEditor* listener = nullptr;

  // The editor's Attach, with the attachment steps around it.
  base::Error Attach(plugin::EditorPlatform platform, std::uintptr_t parent);
  // The editor's Remove when attached; false when there was nothing to do.
  bool Remove();
  bool Attached() const { return state->attachment == EditorAttachment::Attached; }
};

// Stops every running timer of the view.
void StopTimers(ViewState& state);

// Holds a bridge and its instance for one call into the editor, and counts
// the call. Members are released in reverse order: the count, then the
// bridge (and the editor), then the instance.
struct ViewHold {
  ComponentRef instance;
  std::shared_ptr<EditorViewBridge> bridge;
  EditorCall call;
  explicit operator bool() const { return instance && bridge; }
};

// The hold for a view handle; throws when the handle names no live bridge.
ViewHold HoldView(std::uint64_t viewHandle);
// The hold for the bridge behind `state`; empty once the view or instance is gone.
ViewHold HoldState(ViewState& state);

// The process-wide tables of view bridges and timer callbacks.
HandleTable<EditorViewBridge>& ViewBridges();
HandleTable<std::function<void()>>& TimerCallbacks();

// EditorContext.RequestResize and StartTimer.
base::Error RequestResize(const std::shared_ptr<ViewState>& state, plugin::EditorSize size);
base::Result<plugin::StopTimer> StartTimer(const std::shared_ptr<ViewState>& state,
                                           std::int64_t nanoseconds,
                                           std::function<void()> callback);
// A timer of the bridge's own on the same paths, stopped with the editor's;
// `tick` runs as given, so it takes its own hold when it calls the editor.
base::Result<plugin::StopTimer> StartViewTimer(const std::shared_ptr<ViewState>& state,
                                               std::int64_t nanoseconds,
                                               std::function<void()> tick);

}  // namespace zarnek::bridge
