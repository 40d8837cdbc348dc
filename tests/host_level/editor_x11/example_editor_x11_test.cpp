// The example editor in a real X server: the test plays the host, with a
// parent window of its own, and checks through its own connection that the
// editor's child window appears with the view's size, follows onSize, is
// repainted after its own edits and the host's changes of the gain, and is
// gone after removed, also when the host closes it from inside an edit.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"
#include "host/component_handler.h"
#include "host/module.h"
#include "host/plug_frame.h"
#include "host/query_interface.h"
#include "host/run_loop.h"
#include "vst3/base_interfaces.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/factory_interfaces.h"
#include "vst3/view_interfaces.h"
#include "xvfb_server.h"

namespace zarnek::x11test {
namespace {

constexpr std::uint32_t kBar = 0x3fb36b;
constexpr std::uint32_t kBackground = 0x20262e;

// Polls `done` for up to two seconds: the editor talks to the server over its
// own connection, so its requests reach the server on their own time.
bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

class X11Host {
 public:
  X11Host() : c_(xcb_connect(nullptr, nullptr)) {}
  ~X11Host() { xcb_disconnect(c_); }
  bool Ok() const { return xcb_connection_has_error(c_) == 0; }

  xcb_window_t MakeParent() {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    xcb_window_t w = xcb_generate_id(c_);
    const std::uint32_t values[] = {0x000000};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 800, 600, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    xcb_map_window(c_, w);
    xcbAuxSync();
    return w;
  }

  std::vector<xcb_window_t> Children(xcb_window_t parent) {
    std::vector<xcb_window_t> out;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, parent), nullptr);
    if (tree == nullptr) return out;
    xcb_window_t* kids = xcb_query_tree_children(tree);
    out.assign(kids, kids + xcb_query_tree_children_length(tree));
    std::free(tree);
    return out;
  }

  // Width and height, or 0 x 0 when the window is gone.
  std::pair<int, int> Size(xcb_window_t w) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
    if (g == nullptr) return {0, 0};
    std::pair<int, int> s{g->width, g->height};
    std::free(g);
    return s;
  }

  // The mouse wheel turned one step up over `w`, as the server reports it.
  void WheelUp(xcb_window_t w) {
    xcb_button_press_event_t press{};
    press.response_type = XCB_BUTTON_PRESS;
    press.detail = 4;
    press.event = w;
    press.same_screen = 1;
    xcb_send_event(c_, 0, w, XCB_EVENT_MASK_BUTTON_PRESS, reinterpret_cast<const char*>(&press));
    xcbAuxSync();
  }

  std::uint32_t Pixel(xcb_window_t w, int x, int y) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c_,
        xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), 1, 1, ~0u),
        nullptr);
    if (image == nullptr) return 0xffffffff;
    std::uint32_t value = 0;
    if (xcb_get_image_data_length(image) >= 4) {
      std::memcpy(&value, xcb_get_image_data(image), 4);
    }
    std::free(image);
    return value & 0xffffff;
  }

 private:
  void xcbAuxSync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
  xcb_connection_t* c_;
};

class ExampleEditorX11 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new XvfbServer; }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (!server->Running()) {
      if (std::getenv("CI") != nullptr) FAIL() << server->Error() << " (CI must have Xvfb)";
      GTEST_SKIP() << server->Error();
    }
  }
  static XvfbServer* server;
};

XvfbServer* ExampleEditorX11::server = nullptr;

// One instance of "Example Editor" with the host's component handler, run
// loop and plug frame, and the view it made (not yet given the frame).
struct EditorSession {
  base::Result<std::unique_ptr<host::Module>> module;
  vst3::IComponent* component = nullptr;
  vst3::IEditController* controller = nullptr;
  host::Ref<host::ComponentHandler> handler;
  host::Ref<host::RunLoop> runLoop;
  host::Ref<host::PlugFrame> frame{&*runLoop};
  vst3::IPlugView* view = nullptr;
};

void openEditor(EditorSession& s) {
  s.module = host::Module::Open(ZARNEK_EXAMPLES_BUNDLE);
  ASSERT_TRUE(s.module.Ok()) << s.module.error.Message();
  std::optional<vst3::TUID> cid = s.module.value->ClassId("Example Editor");
  ASSERT_TRUE(cid.has_value());
  vst3::IPluginFactory* factory = s.module.value->Factory();
  void* made = nullptr;
  ASSERT_EQ(factory->lpVtbl->createInstance(factory, vst3::AsChar8(*cid),
                                            vst3::AsChar8(vst3::IID_IComponent), &made),
            vst3::kResultOk);
  s.component = static_cast<vst3::IComponent*>(made);
  ASSERT_EQ(s.component->lpVtbl->initialize(s.component, nullptr), vst3::kResultOk);
  s.controller =
      host::QueryInterface<vst3::IEditController>(s.component, vst3::IID_IEditController);
  ASSERT_NE(s.controller, nullptr);
  s.controller->lpVtbl->setComponentHandler(s.controller, s.handler->Get());
  s.view = s.controller->lpVtbl->createView(s.controller, "editor");
  ASSERT_NE(s.view, nullptr);
}

TEST_F(ExampleEditorX11, TheViewLivesInAChildOfTheHostsWindow) {
  X11Host x;
  ASSERT_TRUE(x.Ok());
  EditorSession session;
  ASSERT_NO_FATAL_FAILURE(openEditor(session));
  vst3::IComponent* component = session.component;
  vst3::IEditController* controller = session.controller;
  host::Ref<host::ComponentHandler>& handler = session.handler;
  host::Ref<host::RunLoop>& runLoop = session.runLoop;
  host::Ref<host::PlugFrame>& frame = session.frame;
  vst3::IPlugView*& view = session.view;
  xcb_window_t parent = x.MakeParent();
  EXPECT_EQ(view->lpVtbl->isPlatformTypeSupported(view, "X11EmbedWindowID"), vst3::kResultTrue);
  view->lpVtbl->setFrame(view, frame->Get());
  vst3::ViewRect rect{};
  ASSERT_EQ(view->lpVtbl->getSize(view, &rect), vst3::kResultOk);
  ASSERT_EQ(view->lpVtbl->attached(view, reinterpret_cast<void*>(std::uintptr_t{parent}),
                                   "X11EmbedWindowID"),
            vst3::kResultOk);

  std::vector<xcb_window_t> kids;
  ASSERT_TRUE(eventually([&] { return (kids = x.Children(parent)).size() == 1; }));
  xcb_window_t child = kids[0];
  EXPECT_EQ(x.Size(child), (std::pair<int, int>{rect.right - rect.left, rect.bottom - rect.top}));
  ASSERT_EQ(runLoop->Timers().size(), 2u)
      << "the editor's event timer and the parameter delivery, on the host's run loop";

  // The gain starts at one half: the bar covers the left half of the track.
  const int pad = 8;
  const int track = (rect.right - rect.left) - 2 * pad;
  const int probeX = pad + track / 2 + track / 40;  // inside the bar at 0.55, not at 0.5
  EXPECT_TRUE(eventually([&] { return x.Pixel(child, pad + 2, pad + 2) == kBar; }));
  EXPECT_EQ(x.Pixel(child, probeX, pad + 2), kBackground);

  // '+' raises the gain by 0.05 as one undoable edit; the next tick draws it.
  EXPECT_EQ(view->lpVtbl->onKeyDown(view, u'+', 0, 0), vst3::kResultTrue);
  EXPECT_EQ(handler->Calls(),
            (std::vector<std::string>{"beginEdit 0", "performEdit 0 0.55", "endEdit 0"}));
  EXPECT_DOUBLE_EQ(controller->lpVtbl->getParamNormalized(controller, 0), 0.55);
  runLoop->FireAll();
  EXPECT_TRUE(eventually([&] { return x.Pixel(child, probeX, pad + 2) == kBar; }));

  EXPECT_EQ(view->lpVtbl->onWheel(view, -2), vst3::kResultTrue);
  EXPECT_DOUBLE_EQ(controller->lpVtbl->getParamNormalized(controller, 0), 0.45);
  runLoop->FireAll();
  EXPECT_TRUE(eventually([&] { return x.Pixel(child, pad + track / 2, pad + 2) == kBackground; }));

  // A wheel step over the window itself reaches the editor through the X
  // server; the next tick takes it.
  handler->ClearCalls();
  x.WheelUp(child);
  EXPECT_TRUE(eventually([&] {
    runLoop->FireAll();
    return controller->lpVtbl->getParamNormalized(controller, 0) > 0.49;
  }));
  EXPECT_DOUBLE_EQ(controller->lpVtbl->getParamNormalized(controller, 0), 0.5);
  std::vector<std::string> calls = handler->Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls.front(), "beginEdit 0");
  EXPECT_EQ(calls.back(), "endEdit 0");

  // The host's own control moves the gain: the editor is told at once and
  // draws the new value, with no tick of the run loop and no edit reported
  // back to the host.
  handler->ClearCalls();
  const int probe90 = pad + track * 85 / 100;  // inside the bar at 0.9, not at 0.5
  EXPECT_EQ(x.Pixel(child, probe90, pad + 2), kBackground);
  ASSERT_EQ(controller->lpVtbl->setParamNormalized(controller, 0, 0.9), vst3::kResultOk);
  EXPECT_TRUE(eventually([&] { return x.Pixel(child, probe90, pad + 2) == kBar; }));
  ASSERT_EQ(controller->lpVtbl->setParamNormalized(controller, 0, 0.25), vst3::kResultOk);
  EXPECT_TRUE(eventually([&] { return x.Pixel(child, pad + track / 2, pad + 2) == kBackground; }));
  EXPECT_EQ(x.Pixel(child, pad + track / 5, pad + 2), kBar);
  EXPECT_TRUE(handler->Calls().empty());

  vst3::ViewRect bigger{0, 0, 500, 240};
  EXPECT_EQ(view->lpVtbl->checkSizeConstraint(view, &bigger), vst3::kResultTrue);
  EXPECT_EQ(view->lpVtbl->onSize(view, &bigger), vst3::kResultOk);
  EXPECT_TRUE(eventually([&] { return x.Size(child) == std::pair<int, int>{500, 240}; }));
  vst3::ViewRect tiny{0, 0, 10, 10};
  EXPECT_EQ(view->lpVtbl->checkSizeConstraint(view, &tiny), vst3::kResultTrue);
  EXPECT_EQ(tiny.right, 160);
  EXPECT_EQ(tiny.bottom, 60);
  auto* scale = host::QueryInterface<vst3::IPlugViewContentScaleSupport>(
      view, vst3::IID_IPlugViewContentScaleSupport);
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->lpVtbl->setContentScaleFactor(scale, 2), vst3::kResultOk);
  scale->lpVtbl->release(scale);
  EXPECT_EQ(view->lpVtbl->onFocus(view, 1), vst3::kResultOk);
  runLoop->FireAll();

  EXPECT_EQ(view->lpVtbl->removed(view), vst3::kResultOk);
  EXPECT_TRUE(runLoop->Timers().empty());
  EXPECT_TRUE(eventually([&] { return x.Children(parent).empty(); }));
  EXPECT_EQ(view->lpVtbl->release(view), 0u);
  controller->lpVtbl->release(controller);
  component->lpVtbl->terminate(component);
  component->lpVtbl->release(component);
}

// The ways an edit of the example editor reaches the host, and what the host
// does with the view from inside the edit's performEdit. Whatever it does, the
// editor must not touch its window afterwards (AddressSanitizer and
// UndefinedBehaviorSanitizer see a use of the closed window).
enum class EditFrom { KeyDown, HostWheel, WindowWheelInTick };
enum class HostCloses { Removed, LastRelease };

struct ReentryCase {
  const char* name;
  EditFrom from;
  HostCloses closes;
};

class EditorReentry : public ExampleEditorX11, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(EditorReentry, TheHostMayCloseTheViewInsideTheEditorsEdit) {
  const ReentryCase& c = GetParam();
  X11Host x;
  ASSERT_TRUE(x.Ok());
  EditorSession session;
  ASSERT_NO_FATAL_FAILURE(openEditor(session));
  vst3::IComponent* component = session.component;
  vst3::IEditController* controller = session.controller;
  host::Ref<host::ComponentHandler>& handler = session.handler;
  host::Ref<host::RunLoop>& runLoop = session.runLoop;
  host::Ref<host::PlugFrame>& frame = session.frame;
  vst3::IPlugView*& view = session.view;
  xcb_window_t parent = x.MakeParent();
  view->lpVtbl->setFrame(view, frame->Get());
  ASSERT_EQ(view->lpVtbl->attached(view, reinterpret_cast<void*>(std::uintptr_t{parent}),
                                   "X11EmbedWindowID"),
            vst3::kResultOk);
  std::vector<xcb_window_t> kids;
  ASSERT_TRUE(eventually([&] { return (kids = x.Children(parent)).size() == 1; }));
  runLoop->FireAll();
  runLoop->FireAll();

  bool closed = false;
  handler->DuringPerformEdit([&] {
    if (std::exchange(closed, true)) return;
    if (c.closes == HostCloses::Removed) {
      EXPECT_EQ(view->lpVtbl->removed(view), vst3::kResultOk);
    } else {
      EXPECT_EQ(view->lpVtbl->release(view), 0u);
      view = nullptr;
    }
  });
  switch (c.from) {
    case EditFrom::KeyDown:
      EXPECT_EQ(view->lpVtbl->onKeyDown(view, u'+', 0, 0), vst3::kResultTrue);
      break;
    case EditFrom::HostWheel:
      EXPECT_EQ(view->lpVtbl->onWheel(view, 1), vst3::kResultTrue);
      break;
    case EditFrom::WindowWheelInTick:
      x.WheelUp(kids[0]);
      EXPECT_TRUE(eventually([&] {
        runLoop->FireAll();
        return closed;
      }));
      break;
  }
  ASSERT_TRUE(closed);
  runLoop->FireAll();

  EXPECT_EQ(handler->Calls(),
            (std::vector<std::string>{"beginEdit 0", "performEdit 0 0.55", "endEdit 0"}));
  EXPECT_DOUBLE_EQ(controller->lpVtbl->getParamNormalized(controller, 0), 0.55);
  EXPECT_TRUE(runLoop->Timers().empty());
  EXPECT_TRUE(eventually([&] { return x.Children(parent).empty(); }));
  if (view != nullptr) {
    EXPECT_EQ(view->lpVtbl->removed(view), vst3::kResultFalse) << "already removed";
    EXPECT_EQ(view->lpVtbl->release(view), 0u);
  }
  EXPECT_EQ(frame->RefCount(), 1u) << "the view let go of the frame";
  controller->lpVtbl->release(controller);
  component->lpVtbl->terminate(component);
  component->lpVtbl->release(component);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditorReentry,
    ::testing::Values(
        ReentryCase{"KeyDownThenRemoved", EditFrom::KeyDown, HostCloses::Removed},
        ReentryCase{"KeyDownThenLastRelease", EditFrom::KeyDown, HostCloses::LastRelease},
        ReentryCase{"HostWheelThenRemoved", EditFrom::HostWheel, HostCloses::Removed},
        ReentryCase{"HostWheelThenLastRelease", EditFrom::HostWheel, HostCloses::LastRelease},
        ReentryCase{"TickThenRemoved", EditFrom::WindowWheelInTick, HostCloses::Removed},
        ReentryCase{"TickThenLastRelease", EditFrom::WindowWheelInTick, HostCloses::LastRelease}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarnek::x11test
