// The example editor in Win32 windows: the test plays a Windows host, with a
// top-level window and a message loop of its own and a plug frame without a
// run loop, and checks from its side that the editor's child window appears
// with the view's size, is repainted after the edits that input sent to it
// makes (through the editor's timer, which ticks on the host's loop) and
// after the host's changes of the gain, and that removed destroys it and
// stops every timer, also when the host closes the view inside an edit.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "host/component_handler.h"
#include "host/module.h"
#include "host/plug_frame.h"
#include "host/query_interface.h"
#include "vst3/base_interfaces.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/factory_interfaces.h"
#include "vst3/view_interfaces.h"

namespace zarnek::win32test {
namespace {

constexpr COLORREF kBar = RGB(0x3f, 0xb3, 0x6b);
constexpr COLORREF kBackground = RGB(0x20, 0x26, 0x2e);
constexpr COLORREF kText = RGB(0xe8, 0xe8, 0xe8);
// The editor's layout at a scale of 1: the bar starts `kPad` in from the
// top-left corner and spans the width less two pads at a gain of 1.
constexpr int kPad = 8;

constexpr wchar_t kHostClass[] = L"ZarnekTestHostWindow";

// The host: its top-level window and its message loop, which records the
// paints of every window and the windows whose timers it dispatched.
class Win32Host {
 public:
  Win32Host() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kHostClass;
    RegisterClassExW(&wc);
    parent_ = CreateWindowExW(0, kHostClass, L"host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                              800, 600, nullptr, nullptr, wc.hInstance, nullptr);
    if (parent_ != nullptr) ShowWindow(parent_, SW_SHOWNOACTIVATE);
  }
  ~Win32Host() {
    if (parent_ != nullptr) DestroyWindow(parent_);
    UnregisterClassW(kHostClass, GetModuleHandleW(nullptr));
  }
  Win32Host(const Win32Host&) = delete;
  Win32Host& operator=(const Win32Host&) = delete;

  HWND Parent() const { return parent_; }

  // Runs the loop until `done` holds, for two seconds at most; answers `done`.
  bool PumpUntil(const std::function<bool()>& done) {
    const ULONGLONG deadline = GetTickCount64() + 2000;
    while (!done() && GetTickCount64() < deadline) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_PAINT) ++paints_[msg.hwnd];
        if (msg.message == WM_TIMER) {
          ++timerMessages_;
          timerWindows_.insert(msg.hwnd);
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return done();
  }
  // Runs the loop until it dispatched `count` more timer messages.
  bool PumpTicks(int count) {
    const int until = timerMessages_ + count;
    return PumpUntil([&] { return timerMessages_ >= until; });
  }

  int Paints(HWND window) const {
    auto found = paints_.find(window);
    return found == paints_.end() ? 0 : found->second;
  }
  int TimerMessages() const { return timerMessages_; }
  const std::set<HWND>& TimerWindows() const { return timerWindows_; }

 private:
  HWND parent_ = nullptr;
  std::map<HWND, int> paints_;
  int timerMessages_ = 0;
  std::set<HWND> timerWindows_;
};

COLORREF pixel(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  COLORREF value = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return value;
}

// The window's children, in the system's order.
std::vector<HWND> children(HWND parent) {
  std::vector<HWND> out;
  for (HWND w = GetWindow(parent, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    out.push_back(w);
  }
  return out;
}

// Whether the picture in `child` (of width `width`) shows the bar ending at
// `value`: bar just inside its end, background just past it.
bool showsGain(HWND child, int width, double value) {
  const int track = width - 2 * kPad;
  const int end = kPad + static_cast<int>(value * track);
  return pixel(child, kPad + 1, kPad + 2) == kBar && pixel(child, end - 2, kPad + 2) == kBar &&
         pixel(child, end + 2, kPad + 2) == kBackground;
}

// One instance of "Example Editor" with the host's component handler and a
// plug frame without a run loop (Windows hosts offer none), and the view it
// made, given the frame.
struct EditorSession {
  base::Result<std::unique_ptr<host::Module>> module;
  vst3::IComponent* component = nullptr;
  vst3::IEditController* controller = nullptr;
  host::Ref<host::ComponentHandler> handler;
  host::Ref<host::PlugFrame> frame;
  vst3::IPlugView* view = nullptr;

  double Gain() const { return controller->lpVtbl->getParamNormalized(controller, 0); }
  void Close() {
    if (view != nullptr) view->lpVtbl->release(view);
    view = nullptr;
    if (controller != nullptr) controller->lpVtbl->release(controller);
    controller = nullptr;
    if (component != nullptr) {
      component->lpVtbl->terminate(component);
      component->lpVtbl->release(component);
    }
    component = nullptr;
  }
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
  ASSERT_EQ(s.view->lpVtbl->setFrame(s.view, s.frame->Get()), vst3::kResultOk);
}

// Skips (fails on CI) where wine has no display to make the host's window on.
class ExampleEditorWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (host_.Parent() != nullptr) return;
    const char* why = "no top-level window: wine has no X display (is Xvfb installed?)";
    if (std::getenv("CI") != nullptr) FAIL() << why << " (CI must have Xvfb)";
    GTEST_SKIP() << why;
  }
  Win32Host host_;
};

TEST_F(ExampleEditorWin32, TheViewLivesInAChildOfTheHostsWindow) {
  EditorSession s;
  ASSERT_NO_FATAL_FAILURE(openEditor(s));
  HWND parent = host_.Parent();
  EXPECT_EQ(s.view->lpVtbl->isPlatformTypeSupported(s.view, "HWND"), vst3::kResultTrue);
  EXPECT_EQ(s.view->lpVtbl->isPlatformTypeSupported(s.view, "X11EmbedWindowID"),
            vst3::kResultFalse);
  vst3::ViewRect rect{};
  ASSERT_EQ(s.view->lpVtbl->getSize(s.view, &rect), vst3::kResultOk);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  ASSERT_EQ(s.view->lpVtbl->attached(s.view, parent, "HWND"), vst3::kResultOk);

  std::vector<HWND> kids = children(parent);
  ASSERT_EQ(kids.size(), 1u);
  HWND child = kids[0];
  EXPECT_EQ(GetAncestor(child, GA_PARENT), parent);
  const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
  EXPECT_EQ(GetWindowThreadProcessId(child, nullptr), GetCurrentThreadId());
  RECT client{};
  ASSERT_TRUE(GetClientRect(child, &client));
  EXPECT_EQ(client.right, width);
  EXPECT_EQ(client.bottom, height);
  RECT outer{};
  ASSERT_TRUE(GetWindowRect(child, &outer));
  POINT origin{0, 0};
  ClientToScreen(parent, &origin);
  EXPECT_EQ(outer.left, origin.x);
  EXPECT_EQ(outer.top, origin.y);
  EXPECT_EQ(outer.right - outer.left, width) << "no border";

  // The host's loop paints the first picture: the gain at one half.
  ASSERT_TRUE(host_.PumpUntil([&] { return host_.Paints(child) >= 1; }));
  EXPECT_TRUE(showsGain(child, width, 0.5));
  // The editor's timer and the framework's parameter delivery tick on the
  // host's loop, from one window of the plug-in's own.
  ASSERT_TRUE(host_.PumpTicks(4));
  ASSERT_EQ(host_.TimerWindows().size(), 1u);
  HWND timerWindow = *host_.TimerWindows().begin();
  EXPECT_NE(timerWindow, child);
  EXPECT_FALSE(IsWindowVisible(timerWindow));

  // Input sent to the child waits there for the editor's next tick, which
  // makes one undoable edit of it and has the window repainted.
  struct Input {
    const char* name;
    UINT message;
    int value;  // the key, or the wheel's distance (120 a notch)
    int steps;  // of 0.05, the edit the editor makes of it
  };
  const Input inputs[] = {
      {"wheel a notch up", WM_MOUSEWHEEL, WHEEL_DELTA, 1},
      {"'-' of the number block", WM_KEYDOWN, VK_SUBTRACT, -1},
      {"'+' (the '=' key)", WM_KEYDOWN, VK_OEM_PLUS, 1},
      {"'+' of the number block", WM_KEYDOWN, VK_ADD, 1},
      {"'-'", WM_KEYDOWN, VK_OEM_MINUS, -1},
      {"wheel two notches down", WM_MOUSEWHEEL, -2 * WHEEL_DELTA, -2},
      {"wheel half a notch up", WM_MOUSEWHEEL, WHEEL_DELTA / 2, 0},
      {"the other half", WM_MOUSEWHEEL, WHEEL_DELTA / 2, 1},
      {"a key the editor does not take", WM_KEYDOWN, 'A', 0},
  };
  for (const Input& in : inputs) {
    s.handler->ClearCalls();
    const int paintsBefore = host_.Paints(child);
    const double before = s.Gain();
    const WPARAM wparam =
        in.message == WM_MOUSEWHEEL
            ? MAKEWPARAM(0, static_cast<WORD>(static_cast<std::int16_t>(in.value)))
            : static_cast<WPARAM>(in.value);
    ASSERT_TRUE(PostMessageW(child, in.message, wparam, 0)) << in.name;
    if (in.steps == 0) {
      // Both timers tick several times: the editor took what it was sent.
      ASSERT_TRUE(host_.PumpTicks(6)) << in.name;
      EXPECT_TRUE(s.handler->Calls().empty()) << in.name;
      EXPECT_EQ(s.Gain(), before) << in.name;
      continue;
    }
    const double after = before + 0.05 * in.steps;
    ASSERT_TRUE(host_.PumpUntil([&] {
      return std::abs(s.Gain() - after) < 1e-9 && host_.Paints(child) > paintsBefore;
    })) << in.name
        << ": gain " << s.Gain();
    std::vector<std::string> calls = s.handler->Calls();
    ASSERT_EQ(calls.size(), 3u) << in.name;
    EXPECT_EQ(calls.front(), "beginEdit 0") << in.name;
    EXPECT_EQ(calls[1].rfind("performEdit 0 ", 0), 0u) << in.name;
    EXPECT_EQ(calls.back(), "endEdit 0") << in.name;
    EXPECT_TRUE(showsGain(child, width, after)) << in.name;
  }

  // The host's own control moves the gain: the editor is told at once and
  // the window repainted, with no edit reported back to the host.
  s.handler->ClearCalls();
  for (double gain : {0.9, 0.25}) {
    const int paintsBefore = host_.Paints(child);
    ASSERT_EQ(s.controller->lpVtbl->setParamNormalized(s.controller, 0, gain), vst3::kResultOk);
    ASSERT_TRUE(host_.PumpUntil([&] { return host_.Paints(child) > paintsBefore; })) << gain;
    EXPECT_TRUE(showsGain(child, width, gain)) << gain;
  }
  EXPECT_TRUE(s.handler->Calls().empty());

  vst3::ViewRect bigger{0, 0, 500, 240};
  EXPECT_EQ(s.view->lpVtbl->onSize(s.view, &bigger), vst3::kResultOk);
  ASSERT_TRUE(GetClientRect(child, &client));
  EXPECT_EQ(client.right, 500);
  EXPECT_EQ(client.bottom, 240);
  const int paintsBefore = host_.Paints(child);
  ASSERT_TRUE(host_.PumpUntil([&] { return host_.Paints(child) > paintsBefore; }));
  EXPECT_TRUE(showsGain(child, 500, 0.25));

  // Focus only marks the picture stale: the editor's next tick draws the
  // frame along the window's edge.
  const int paintsBeforeFocus = host_.Paints(child);
  EXPECT_EQ(s.view->lpVtbl->onFocus(s.view, 1), vst3::kResultOk);
  ASSERT_TRUE(host_.PumpUntil([&] { return host_.Paints(child) > paintsBeforeFocus; }));
  EXPECT_EQ(pixel(child, 0, 0), kText);
  EXPECT_EQ(pixel(child, 0, 120), kText);
  EXPECT_EQ(pixel(child, 499, 239), kText);
  EXPECT_EQ(pixel(child, 1, 120), kBackground);

  // Removed destroys the child and the plug-in's timer window: no timer
  // message reaches the host's loop afterwards.
  EXPECT_EQ(s.view->lpVtbl->removed(s.view), vst3::kResultOk);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_TRUE(children(parent).empty());
  EXPECT_FALSE(IsWindow(timerWindow));
  const int timersAtRemove = host_.TimerMessages();
  const ULONGLONG end = GetTickCount64() + 150;
  host_.PumpUntil([&] { return GetTickCount64() >= end; });
  EXPECT_EQ(host_.TimerMessages(), timersAtRemove);
  EXPECT_EQ(s.view->lpVtbl->release(s.view), 0u);
  s.view = nullptr;
  s.Close();
}

// The ways an edit of the example editor reaches the host, and what the host
// does with the view from inside the edit's performEdit. Whatever it does, the
// editor must not touch its windows afterwards, and no timer may tick again.
enum class EditFrom { KeyDown, HostWheel, WindowWheelInTick, WindowKeyInTick };
enum class HostCloses { Removed, LastRelease };

struct ReentryCase {
  const char* name;
  EditFrom from;
  HostCloses closes;
};

class EditorReentry : public ExampleEditorWin32,
                      public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(EditorReentry, TheHostMayCloseTheViewInsideTheEditorsEdit) {
  const ReentryCase& c = GetParam();
  EditorSession s;
  ASSERT_NO_FATAL_FAILURE(openEditor(s));
  HWND parent = host_.Parent();
  ASSERT_EQ(s.view->lpVtbl->attached(s.view, parent, "HWND"), vst3::kResultOk);
  std::vector<HWND> kids = children(parent);
  ASSERT_EQ(kids.size(), 1u);
  HWND child = kids[0];
  ASSERT_TRUE(host_.PumpTicks(4));
  ASSERT_EQ(host_.TimerWindows().size(), 1u);
  HWND timerWindow = *host_.TimerWindows().begin();

  bool closed = false;
  s.handler->DuringPerformEdit([&] {
    if (std::exchange(closed, true)) return;
    if (c.closes == HostCloses::Removed) {
      EXPECT_EQ(s.view->lpVtbl->removed(s.view), vst3::kResultOk);
    } else {
      EXPECT_EQ(s.view->lpVtbl->release(s.view), 0u);
      s.view = nullptr;
    }
  });
  switch (c.from) {
    case EditFrom::KeyDown:
      EXPECT_EQ(s.view->lpVtbl->onKeyDown(s.view, u'+', 0, 0), vst3::kResultTrue);
      break;
    case EditFrom::HostWheel:
      EXPECT_EQ(s.view->lpVtbl->onWheel(s.view, 1), vst3::kResultTrue);
      break;
    case EditFrom::WindowWheelInTick:
      ASSERT_TRUE(PostMessageW(child, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0));
      EXPECT_TRUE(host_.PumpUntil([&] { return closed; }));
      break;
    case EditFrom::WindowKeyInTick:
      ASSERT_TRUE(PostMessageW(child, WM_KEYDOWN, VK_ADD, 0));
      EXPECT_TRUE(host_.PumpUntil([&] { return closed; }));
      break;
  }
  ASSERT_TRUE(closed);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(timerWindow));
  const int timersAtClose = host_.TimerMessages();
  const ULONGLONG end = GetTickCount64() + 150;
  host_.PumpUntil([&] { return GetTickCount64() >= end; });
  EXPECT_EQ(host_.TimerMessages(), timersAtClose) << "no tick after the view closed";

  EXPECT_EQ(s.handler->Calls(),
            (std::vector<std::string>{"beginEdit 0", "performEdit 0 0.55", "endEdit 0"}));
  EXPECT_DOUBLE_EQ(s.Gain(), 0.55);
  if (s.view != nullptr) {
    EXPECT_EQ(s.view->lpVtbl->removed(s.view), vst3::kResultFalse) << "already removed";
    EXPECT_EQ(s.view->lpVtbl->release(s.view), 0u);
    s.view = nullptr;
  }
  EXPECT_EQ(s.frame->RefCount(), 1u) << "the view let go of the frame";
  s.Close();
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditorReentry,
    ::testing::Values(
        ReentryCase{"KeyDownThenRemoved", EditFrom::KeyDown, HostCloses::Removed},
        ReentryCase{"KeyDownThenLastRelease", EditFrom::KeyDown, HostCloses::LastRelease},
        ReentryCase{"HostWheelThenRemoved", EditFrom::HostWheel, HostCloses::Removed},
        ReentryCase{"HostWheelThenLastRelease", EditFrom::HostWheel, HostCloses::LastRelease},
        ReentryCase{"WindowWheelInTickThenRemoved", EditFrom::WindowWheelInTick,
                    HostCloses::Removed},
        ReentryCase{"WindowWheelInTickThenLastRelease", EditFrom::WindowWheelInTick,
                    HostCloses::LastRelease},
        ReentryCase{"WindowKeyInTickThenRemoved", EditFrom::WindowKeyInTick, HostCloses::Removed},
        ReentryCase{"WindowKeyInTickThenLastRelease", EditFrom::WindowKeyInTick,
                    HostCloses::LastRelease}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarnek::win32test
