// A child window inside the host's X11 window, drawn with core X requests
// over the editor's own connection to the X server. User-interface thread only.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/error.h"
#include "framework/plugin/editor.h"

namespace zarnek::examples {

class X11Window {
 public:
  // A mapped child of `parent` (an X window ID) of the given size.
  static base::Result<std::unique_ptr<X11Window>> Open(std::uint32_t parent,
                                                       plugin::EditorSize size);
  ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  xcb_window_t Id() const { return window_; }
  void Resize(plugin::EditorSize size);
  // What the server reported since the last Pump.
  struct Events {
    bool exposed = false;
    int wheelSteps = 0;  // mouse wheel over the window: up positive
  };
  Events Pump();
  // The background, a bar `value` (0..1) of the width, the label under it,
  // and a frame around everything while the window has the focus.
  void Draw(double value, std::string_view label, bool focused, float scale);

 private:
  X11Window(xcb_connection_t* connection, xcb_window_t window, xcb_gcontext_t gc, xcb_font_t font,
            plugin::EditorSize size)
      : connection_(connection), window_(window), gc_(gc), font_(font), size_(size) {}

  xcb_connection_t* connection_;
  xcb_window_t window_;
  xcb_gcontext_t gc_;
  xcb_font_t font_;  // XCB_NONE when the server has no "fixed" font
  plugin::EditorSize size_;
};

}  // namespace zarnek::examples
