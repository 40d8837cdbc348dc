// The editor of "Example Editor": a child window in the host's window (X11
// or Win32) that shows the gain as a bar and a percentage, repaints when the framework
// tells it the gain changed, and changes the gain with '+' and '-' keys and
// the mouse wheel.
#pragma once

#include <memory>

#include "editor/editor_window.h"
#include "framework/param/parameter.h"
#include "framework/plugin/editor.h"

namespace zarnek::examples {

class GainEditor final : public plugin::EditorView,
                         public plugin::ResizableEditor,
                         public plugin::ScalableEditor,
                         public plugin::EditorInput,
                         public plugin::ParameterListeningEditor {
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

  // Automation, a program, a state load or the host's own controls.
  void ParameterChanged(std::uint32_t paramID, double normalized) override;

 private:
  // The timer's tick: takes the window's events (exposure, the wheel turned
  // and keys pressed over it) and draws what became stale since the last picture.
  void pumpEvents();
  void draw();
  // Sets the gain to `normalized` as one undoable edit, and shows it.
  void edit(double normalized);

  plugin::EditorContext& context_;
  std::shared_ptr<param::Parameter> gain_;
  std::unique_ptr<EditorWindow> window_;
  plugin::StopTimer stopEvents_;
  plugin::EditorSize size_{320, 120};
  float scale_ = 1;
  bool focused_ = false;
  bool stale_ = true;
  // The gain as shown: read at Attach, then set by the editor's own edits
  // and by ParameterChanged.
  double value_ = 0;
};

}  // namespace zarnek::examples
