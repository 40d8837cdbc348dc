// A child window inside the host's X11 window, drawn with core X requests
// over the editor's own connection to the X server. User-interface thread only.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/error.h"
#include "editor/editor_window.h"
#include "framework/plugin/editor.h"

namespace zarnek::examples {

class X11Window final : public EditorWindow {
 public:
  // A mapped child of `parent` (an X window ID) of the given size.
  static base::Result<std::unique_ptr<X11Window>> Open(std::uint32_t parent,
                                                       plugin::EditorSize size);
  ~X11Window() override;
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  xcb_window_t Id() const { return window_; }
  void Resize(plugin::EditorSize size) override;
  // What the server reported since the last Pump: exposure, and the mouse
  // wheel turned over the window.
  Events Pump() override;
  void Draw(double value, std::string_view label, bool focused, float scale) override;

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
