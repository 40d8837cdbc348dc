#include "editor/win32_window.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "editor/gain_picture.h"

namespace zarnek::examples {

namespace {

constexpr wchar_t kClassName[] = L"ZarnekExampleEditor";

// Any address inside this module names the module to GetModuleHandleExW.
const char kModuleAnchor = 0;

HINSTANCE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&kModuleAnchor), &module);
  return module;
}

// The module's window class is registered while any of its windows exists
// and unregistered with the last one, so an unloaded module leaves no class
// behind that names its procedure.
std::mutex classMutex;
int classUsers = 0;

bool holdClass(WNDPROC procedure) {
  std::lock_guard lock(classMutex);
  if (classUsers == 0) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = thisModule();
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW, whatever UNICODE says
    wc.lpszClassName = kClassName;
    // A class left behind by an unregistration the system refused is this
    // module's own, with this procedure.
    if (RegisterClassExW(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  }
  ++classUsers;
  return true;
}

void releaseClass() {
  std::lock_guard lock(classMutex);
  if (--classUsers == 0) UnregisterClassW(kClassName, thisModule());
}

int extent(std::int32_t v) { return std::clamp(v, 1, 65535); }

COLORREF colour(std::uint32_t rgb) {
  return RGB((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

void fill(HDC dc, const PictureRect& r, std::uint32_t rgb) {
  const RECT rect{r.x, r.y, r.x + r.width, r.y + r.height};
  HBRUSH brush = CreateSolidBrush(colour(rgb));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// '+' (the '=' key, with or without Shift, or the number block's) raises the
// gain a step, '-' lowers it.
int keyStep(WPARAM key) {
  switch (key) {
    case VK_ADD:
    case VK_OEM_PLUS:
      return 1;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
      return -1;
    default:
      return 0;
  }
}

}  // namespace

plugin::EditorPlatform EditorWindowPlatform() { return "HWND"; }

base::Result<std::unique_ptr<EditorWindow>> OpenEditorWindow(std::uintptr_t parent,
                                                             plugin::EditorSize size) {
  auto window = Win32Window::Open(reinterpret_cast<HWND>(parent), size);
  if (!window.Ok()) return window.error;
  return std::unique_ptr<EditorWindow>(std::move(window.value));
}

base::Result<std::unique_ptr<Win32Window>> Win32Window::Open(HWND parent, plugin::EditorSize size) {
  std::unique_ptr<Win32Window> window(new Win32Window(size));
  if (!holdClass(&procedure)) {
    return base::Error::New("example editor: cannot register the window class");
  }
  window->classHeld_ = true;
  // The object rides along to WM_NCCREATE, so the procedure serves it from
  // the window's first message.
  HWND made = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                              extent(size.width), extent(size.height), parent, nullptr,
                              thisModule(), window.get());
  window->window_ = made;
  if (made == nullptr) {
    return base::Error::New("example editor: cannot create a window in the host's window");
  }
  return window;
}

Win32Window::~Win32Window() {
  if (window_ != nullptr) {
    // Messages sent while the window goes away no longer reach this object.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (classHeld_) releaseClass();
}

void Win32Window::Resize(plugin::EditorSize size) {
  size_ = size;
  SetWindowPos(window_, nullptr, 0, 0, extent(size.width), extent(size.height),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window_, nullptr, FALSE);
}

EditorWindow::Events Win32Window::Pump() { return std::exchange(pending_, Events{}); }

void Win32Window::Draw(double value, std::string_view label, bool focused, float scale) {
  value_ = value;
  label_.assign(label.substr(0, 255));
  focused_ = focused;
  scale_ = scale;
  InvalidateRect(window_, nullptr, FALSE);
}

LRESULT CALLBACK Win32Window::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) {
    if (std::optional<LRESULT> result = self->handle(window, message, wparam)) return *result;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

std::optional<LRESULT> Win32Window::handle(HWND window, UINT message, WPARAM wparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(window, &ps)) {
        paint(dc);
        EndPaint(window, &ps);
      }
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_MOUSEWHEEL:
      // A fine-grained wheel turns parts of a notch; whole notches count.
      wheelDelta_ += GET_WHEEL_DELTA_WPARAM(wparam);
      pending_.steps += wheelDelta_ / WHEEL_DELTA;
      wheelDelta_ %= WHEEL_DELTA;
      return 0;
    case WM_KEYDOWN:
      if (int step = keyStep(wparam)) {
        pending_.steps += step;
        return 0;
      }
      return std::nullopt;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;  // a host's dialog navigation leaves the keys to us
    case WM_LBUTTONDOWN:
      SetFocus(window);  // a click takes the keys
      return 0;
    default:
      return std::nullopt;
  }
}

// Drawn off screen and copied in one step, so the window never shows the
// background without its bar.
void Win32Window::paint(HDC dc) const {
  const GainPicture picture = LayOutGain(size_, value_, scale_, true);
  HDC canvas = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, picture.whole.width, picture.whole.height);
  if (canvas == nullptr || bitmap == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (canvas != nullptr) DeleteDC(canvas);
    return;
  }
  HGDIOBJ previousBitmap = SelectObject(canvas, bitmap);
  fill(canvas, picture.whole, kBackgroundColour);
  if (picture.bar.width > 0) fill(canvas, picture.bar, kBarColour);
  HGDIOBJ previousFont = SelectObject(canvas, GetStockObject(DEFAULT_GUI_FONT));
  SetTextAlign(canvas, TA_LEFT | TA_BASELINE);
  SetTextColor(canvas, colour(kTextColour));
  SetBkColor(canvas, colour(kBackgroundColour));
  SetBkMode(canvas, OPAQUE);
  TextOutA(canvas, picture.labelX, picture.labelBaseline, label_.data(),
           static_cast<int>(label_.size()));
  SelectObject(canvas, previousFont);
  if (focused_) {
    const RECT edge{0, 0, picture.whole.width, picture.whole.height};
    HBRUSH brush = CreateSolidBrush(colour(kTextColour));
    FrameRect(canvas, &edge, brush);
    DeleteObject(brush);
  }
  BitBlt(dc, 0, 0, picture.whole.width, picture.whole.height, canvas, 0, 0, SRCCOPY);
  SelectObject(canvas, previousBitmap);
  DeleteObject(bitmap);
  DeleteDC(canvas);
}

}  // namespace zarnek::examples
