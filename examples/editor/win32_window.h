// A child window inside the host's Win32 window, painted with GDI when the
// system asks (WM_PAINT) from the picture the editor last drew. Its input
// (the mouse wheel, '+' and '-' keys) waits in the window until the editor's
// next Pump, so every edit it makes runs inside a call of the framework's.
// User-interface thread only: the thread that opened the window.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "editor/editor_window.h"
#include "framework/plugin/editor.h"

namespace zarnek::examples {

class Win32Window final : public EditorWindow {
 public:
  // A visible child of `parent` of the given size.
  static base::Result<std::unique_ptr<Win32Window>> Open(HWND parent, plugin::EditorSize size);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  HWND Handle() const { return window_; }
  void Resize(plugin::EditorSize size) override;
  // The wheel turned and the keys pressed over the window since the last
  // Pump; the system itself repaints exposed parts, so never `exposed`.
  Events Pump() override;
  // Keeps the picture and has the system repaint the window with it.
  void Draw(double value, std::string_view label, bool focused, float scale) override;

 private:
  explicit Win32Window(plugin::EditorSize size) : size_(size) {}

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // The answer to a message the window takes; nothing for the system's default.
  std::optional<LRESULT> handle(HWND window, UINT message, WPARAM wparam);
  void paint(HDC dc) const;

  HWND window_ = nullptr;
  bool classHeld_ = false;
  plugin::EditorSize size_;
  // The picture as last drawn.
  double value_ = 0;
  std::string label_;
  bool focused_ = false;
  float scale_ = 1;
  Events pending_;
  int wheelDelta_ = 0;  // the part of a notch a fine-grained wheel turned so far
};

}  // namespace zarnek::examples
