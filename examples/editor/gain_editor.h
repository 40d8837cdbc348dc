// The editor of "Example Editor": a child window in the host's X11 window
// that shows the gain as a bar and a percentage, repaints from a timer, and
// changes the gain with '+' and '-' keys and the mouse wheel.
#pragma once

#include <memory>

#include "editor/x11_window.h"
#include "framework/param/parameter.h"
#include "framework/plugin/editor.h"

namespace zarnek::examples {

class GainEditor final : public plugin::EditorView,
                         public plugin::ResizableEditor,
                         public plugin::ScalableEditor,
                         public plugin::EditorInput {
 public:
  GainEditor(plugin::EditorContext& context, std::shared_ptr<param::Parameter> gain);
  ~GainEditor() override;

  bool SupportsPlatform(plugin::EditorPlatform platform) override;
  base::Error Attach(plugin::EditorPlatform platform, std::uintptr_t parent) override;
  plugin::EditorSize InitialSize() override { return size_; }
  base::Error Resize(plugin::EditorSize size) override;
  void Remove() override;

  plugin::EditorSize ConstrainSize(plugin::EditorSize proposed) override;
  base::Error SetScaleFactor(float factor) override;

  void OnFocus(bool focused) override;
  bool OnKey(plugin::EditorKey key, bool down) override;
  bool OnWheel(float distance) override;

 private:
  // The repaint timer's tick: takes the wheel turned over the window, and
  // draws when the value changed or the window was exposed.
  void repaint();
  // Sets the gain to `normalized` as one undoable edit.
  void edit(double normalized);

  plugin::EditorContext& context_;
  std::shared_ptr<param::Parameter> gain_;
  std::unique_ptr<X11Window> window_;
  plugin::StopTimer stopRepaint_;
  plugin::EditorSize size_{320, 120};
  float scale_ = 1;
  bool focused_ = false;
  bool stale_ = true;
  double drawn_ = -1;
};

}  // namespace zarnek::examples
