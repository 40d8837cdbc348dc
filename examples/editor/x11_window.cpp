/*
 * Opens a child window inside the host's window over its own xcb connection and paints a gain
 * picture there. Open creates the connection, window, font and graphics context in that order and
 * hands them to an X11Window, which owns them until its destructor. Pump turns queued server
 * events into an exposure flag and wheel steps, while Draw lays the picture out from the size that
 * Open or Resize stored. xcb buffers requests, so each path that draws or changes the window ends
 * with a flush.
 */
#include "editor/x11_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "editor/gain_picture.h"

namespace zarnek::examples {

namespace {

// Pixel values as a 24-bit TrueColor visual reads them, 0xRRGGBB.
constexpr std::uint32_t kBackground = kBackgroundColour;
constexpr std::uint32_t kBar = kBarColour;
constexpr std::uint32_t kText = kTextColour;
constexpr char kFontName[] = "fixed";

// X sends window extents as 16-bit numbers and refuses zero, so 0 or -5 becomes 1 and 70000
// becomes 65535. A bare cast would wrap 65536 to 0.
std::uint16_t clampedExtent(std::int32_t v) {
  return static_cast<std::uint16_t>(std::clamp(v, 1, 65535));
}

// Leaves the shared graphics context set to `pixel`, so whoever draws next must choose its own
// foreground.
void fill(xcb_connection_t* c, xcb_window_t w, xcb_gcontext_t gc, std::uint32_t pixel,
          xcb_rectangle_t rect) {
  xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &pixel);
  xcb_poly_fill_rectangle(c, w, gc, 1, &rect);
}

xcb_rectangle_t xcbRect(const PictureRect& r) {
  return {static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
          static_cast<std::uint16_t>(r.width), static_cast<std::uint16_t>(r.height)};
}

}  // namespace

plugin::EditorPlatform EditorWindowPlatform() { return "X11EmbedWindowID"; }

base::Result<std::unique_ptr<EditorWindow>> OpenEditorWindow(std::uintptr_t parent,
                                                             plugin::EditorSize size) {
  auto window = X11Window::Open(static_cast<std::uint32_t>(parent), size);
  if (!window.Ok()) return window.error;
  return std::unique_ptr<EditorWindow>(std::move(window.value));
}

base::Result<std::unique_ptr<X11Window>> X11Window::Open(std::uint32_t parent,
                                                         plugin::EditorSize size) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  // xcb_connect returns a connection object even on failure, which is why the error path still has
  // to disconnect it.
  if (xcb_connection_has_error(c) != 0) {
    xcb_disconnect(c);
    return base::Error::New("example editor: cannot connect to the X server");
  }
  xcb_window_t window = xcb_generate_id(c);
  // Attribute values must stand in ascending order of their mask bits: the background pixel comes
  // before the event mask.
  const std::uint32_t values[] = {kBackground,
                                  XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS};
  // The checked form lets xcb_request_check wait for the server's verdict, so a bad parent ID
  // fails here and not as a stray event in Pump.
  xcb_void_cookie_t made = xcb_create_window_checked(
      c, XCB_COPY_FROM_PARENT, window, parent, 0, 0, clampedExtent(size.width),
      clampedExtent(size.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  if (xcb_generic_error_t* error = xcb_request_check(c, made)) {
    std::free(error);
    xcb_disconnect(c);
    return base::Error::New("example editor: cannot create a window in the host's window");
  }
  xcb_font_t font = xcb_generate_id(c);
  xcb_void_cookie_t opened =
      xcb_open_font_checked(c, font, static_cast<std::uint16_t>(std::strlen(kFontName)), kFontName);
  if (xcb_generic_error_t* error = xcb_request_check(c, opened)) {
    std::free(error);
    // A missing font is not fatal: XCB_NONE makes the destructor skip closing it and Draw skip the
    // label.
    font = XCB_NONE;
  }
  xcb_gcontext_t gc = xcb_generate_id(c);
  // The font stands last so that leaving XCB_GC_FONT out of the mask simply leaves the third value
  // unread.
  const std::uint32_t gcValues[] = {kText, kBackground, font};
  xcb_create_gc(c, gc, window,
                XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | (font != XCB_NONE ? XCB_GC_FONT : 0),
                gcValues);
  xcb_map_window(c, window);
  xcb_flush(c);
  return std::unique_ptr<X11Window>(new X11Window(c, window, gc, font, size));
}

X11Window::~X11Window() {
  // The connection must go last, because the other releases are requests sent over it.
  xcb_free_gc(connection_, gc_);
  if (font_ != XCB_NONE) xcb_close_font(connection_, font_);
  xcb_destroy_window(connection_, window_);
  xcb_flush(connection_);
  xcb_disconnect(connection_);
}

void X11Window::Resize(plugin::EditorSize size) {
  // The size is kept unclamped for the layout; only the request to the server is clamped.
  size_ = size;
  const std::uint32_t values[] = {clampedExtent(size.width), clampedExtent(size.height)};
  xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  xcb_flush(connection_);
}

X11Window::Events X11Window::Pump() {
  // Buttons 4 and 5 are the wheel turned up and down.
  constexpr xcb_button_t kWheelUp = 4;
  constexpr xcb_button_t kWheelDown = 5;
  Events events;
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    // The top bit marks events sent by another client with SendEvent; masking it off lets those
    // match the same cases.
    switch (event->response_type & 0x7f) {
      case XCB_EXPOSE:
        events.exposed = true;
        break;
      case XCB_BUTTON_PRESS: {
        xcb_button_t button = reinterpret_cast<xcb_button_press_event_t*>(event)->detail;
        // Steps add up over the whole queue: three notches up and one down come to a net change of
        // 2.
        if (button == kWheelUp) ++events.steps;
        if (button == kWheelDown) --events.steps;
        break;
      }
      default:
        break;
    }
    std::free(event);
  }
  return events;
}

void X11Window::Draw(double value, std::string_view label, bool focused, float scale) {
  const GainPicture picture = LayOutGain(size_, value, scale, font_ != XCB_NONE);
  fill(connection_, window_, gc_, kBackground, xcbRect(picture.whole));
  if (picture.bar.width > 0) fill(connection_, window_, gc_, kBar, xcbRect(picture.bar));
  // The fills above left their own colour in the context; both the label and the focus frame need
  // the text colour.
  xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &kText);
  if (font_ != XCB_NONE) {
    // The request carries the length in one byte, so a longer label is cut to its first 255 bytes.
    xcb_image_text_8(connection_,
                     static_cast<std::uint8_t>(std::min<std::size_t>(label.size(), 255)), window_,
                     gc_, static_cast<std::int16_t>(picture.labelX),
                     static_cast<std::int16_t>(picture.labelBaseline), label.data());
  }
  if (focused) {
    xcb_rectangle_t frame = xcbRect(picture.whole);
    // An X outline covers one pixel more than its width and height: 200 wide from x 0 would touch
    // columns 0 to 200, the last one outside the window.
    --frame.width;
    --frame.height;
    xcb_poly_rectangle(connection_, window_, gc_, 1, &frame);
  }
  xcb_flush(connection_);
}

}  // namespace zarnek::examples
