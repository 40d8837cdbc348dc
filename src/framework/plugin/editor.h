// The editor contract: what a processor's editor implements, and the context
// through which it reaches the host. Every call runs on the host's
// user-interface thread; none of it may be used from the audio thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "base/error.h"

namespace zarnek::plugin {

// The host's platform type text (for example "X11EmbedWindowID"), unchanged.
using EditorPlatform = std::string_view;

struct EditorSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// A key as the host gives it: a UTF-16 unit, a virtual key code, modifier bits.
struct EditorKey {
  std::uint16_t character = 0;
  std::int16_t code = 0;
  std::int16_t modifiers = 0;
};

class EditorView {
 public:
  virtual ~EditorView() = default;
  virtual bool SupportsPlatform(EditorPlatform platform) = 0;  // [ui-thread]
  // `parent` is the host's native window handle for `platform`.
  virtual base::Error Attach(EditorPlatform platform, std::uintptr_t parent) = 0;  // [ui-thread]
  virtual EditorSize InitialSize() = 0;                                            // [ui-thread]
  virtual base::Error Resize(EditorSize size) = 0;                                 // [ui-thread]
  virtual void Remove() = 0;                                                       // [ui-thread]
};

// Optional on an editor: it can be resized and says which sizes it accepts.
class ResizableEditor {
 public:
  virtual ~ResizableEditor() = default;
  virtual EditorSize ConstrainSize(EditorSize proposed) = 0;  // [ui-thread]
};

// Optional on an editor: it follows the host's content scale.
class ScalableEditor {
 public:
  virtual ~ScalableEditor() = default;
  virtual base::Error SetScaleFactor(float factor) = 0;  // [ui-thread]
};

// Optional on an editor: focus, keys and the mouse wheel. The booleans say
// whether the editor handled the event.
class EditorInput {
 public:
  virtual ~EditorInput() = default;
  virtual void OnFocus(bool focused) = 0;            // [ui-thread]
  virtual bool OnKey(EditorKey key, bool down) = 0;  // [ui-thread]
  virtual bool OnWheel(float distance) = 0;          // [ui-thread]
};

// Optional on an editor: it hears of parameter values changed by anyone but
// itself (the host's automation and controls, a program, a state load) while
// its view is attached, so it need not poll. Changes coalesce: between two
// deliveries a parameter that changed any number of times arrives once, with
// its latest value. A value the editor set through PerformEdit is not sent
// back. Never called from inside another call into the editor (a view call,
// a timer tick, PerformEdit); such a change arrives with the next delivery.
class ParameterListeningEditor {
 public:
  virtual ~ParameterListeningEditor() = default;
  virtual void ParameterChanged(std::uint32_t paramID, double normalized) = 0;  // [ui-thread]
};

// Ends a timer; calling it again, or after the view stopped its timers, does nothing.
using StopTimer = std::function<void()>;

// The instance's parameters as an editor changes them.
class EditorParameters {
 public:
  using PerformEditFn = std::function<base::Error(std::uint32_t paramID, double normalized)>;
  explicit EditorParameters(PerformEditFn performEdit) : performEdit_(std::move(performEdit)) {}

  // Sets the parameter (clamped to 0..1) and reports it to the host as one
  // begin/perform/end edit. ErrNotImplemented once the instance is gone.
  base::Error PerformEdit(std::uint32_t paramID, double normalized) const {  // [ui-thread]
    return performEdit_(paramID, normalized);
  }

 private:
  PerformEditFn performEdit_;
};

// Given to CreateEditor, with all three functions set by the bridge. Copies
// share the same view; after the view or the instance is gone every
// operation answers ErrNotImplemented.
class EditorContext {
 public:
  using ResizeFn = std::function<base::Error(EditorSize)>;
  using StartTimerFn =
      std::function<base::Result<StopTimer>(std::int64_t nanoseconds, std::function<void()>)>;
  using MarkDirtyFn = std::function<base::Error()>;

  EditorContext(EditorParameters parameters, ResizeFn resize, StartTimerFn startTimer,
                MarkDirtyFn markDirty)
      : parameters(std::move(parameters)),
        resize_(std::move(resize)),
        startTimer_(std::move(startTimer)),
        markDirty_(std::move(markDirty)) {}

  EditorParameters parameters;

  // Asks the host for a new size; the editor's Resize follows when the host
  // agrees. "host resizeView returned %d" when it refuses. Call it from a view
  // call or a timer tick: the host may release the view while it resizes.
  base::Error RequestResize(EditorSize size) const { return resize_(size); }  // [ui-thread]
  // Calls `callback` on the user-interface thread every `nanoseconds`
  // (rounded up to whole milliseconds) until the stop function runs or the
  // view is removed. Only while the view is attached or attaching.
  base::Result<StopTimer> StartTimer(std::int64_t nanoseconds,
                                     std::function<void()> callback) const {  // [ui-thread]
    return startTimer_(nanoseconds, std::move(callback));
  }
  // Tells the host that the plug-in's state changed.
  base::Error MarkDirty() const { return markDirty_(); }  // [ui-thread]

 private:
  ResizeFn resize_;
  StartTimerFn startTimer_;
  MarkDirtyFn markDirty_;
};

}  // namespace zarnek::plugin
