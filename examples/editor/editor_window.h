// The editor's child window in the host's window, on the target's window
// system: x11_window.cpp (X11) or win32_window.cpp (Win32), whichever CMake
// builds. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/error.h"
#include "framework/plugin/editor.h"

namespace zarnek::examples {

class EditorWindow {
 public:
  virtual ~EditorWindow() = default;

  virtual void Resize(plugin::EditorSize size) = 0;
  // What the window's own input asked for since the last Pump.
  struct Events {
    bool exposed = false;  // the picture must be drawn again
    int steps = 0;         // gain steps (wheel notches, '+'/'-' keys): up positive
  };
  virtual Events Pump() = 0;
  // The background, a bar `value` (0..1) of the width, the label under it,
  // and a frame around everything while the window has the focus.
  virtual void Draw(double value, std::string_view label, bool focused, float scale) = 0;
};

// The platform type a host of this window system passes to attached.
plugin::EditorPlatform EditorWindowPlatform();

// A visible child of `parent` (the host's native window handle) of the given size.
base::Result<std::unique_ptr<EditorWindow>> OpenEditorWindow(std::uintptr_t parent,
                                                             plugin::EditorSize size);

}  // namespace zarnek::examples
