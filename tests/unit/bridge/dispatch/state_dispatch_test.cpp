// The controller's state methods as the dispatch layer routes them: editor
// state when the core keeps it, else the component state; the host calls the
// dispatch layer serves itself are traced; a state load that changes the
// watched latency restarts the component once.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/dispatch/dispatch.h"
#include "fake_component.h"
#include "fake_host_stream.h"
#include "host/component_handler.h"

namespace zarnek::bridge::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using vst3::testing::FakeHostStream;

// One row of the routing table. coreCall names the method the fake core must have recorded last,
// which shows whether the controller's call reached the editor state or the component state.
struct RouteCase {
  const char* name;
  bool keepsEditorState;
  bool load;  // setState, else getState
  const char* coreCall;
};

class ControllerStateRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(ControllerStateRoute, GoesToTheEditorStateOnlyWhenTheCoreKeepsOne) {
  const RouteCase& c = GetParam();
  FakeInstance instance;
  // Giving the fake a value is what makes it a core that keeps editor state. Left unset, the same
  // controller call must end at the component state.
  if (c.keepsEditorState) instance.fake->editorState = Bytes{9, 8, 7};
  FakeHostStream stream;
  // Not empty, so both directions can be checked: a load must deliver exactly these four bytes,
  // and a save must leave them in place.
  stream.data = {1, 2, 3, 4};
  auto* controller = instance.Controller();
  const vst3::tresult result = c.load ? controller->lpVtbl->setState(controller, stream.Get())
                                      : controller->lpVtbl->getState(controller, stream.Get());
  EXPECT_EQ(result, vst3::kResultOk);
  EXPECT_EQ(instance.fake->lastCall, c.coreCall);
  const std::string traced = c.load ? "IEditController.setState 0" : "IEditController.getState 0";
  // Comparing the whole vector also fails if the call is traced twice or another call is traced
  // beside it.
  EXPECT_EQ(instance.fake->traced, std::vector<std::string>{traced});
  if (c.keepsEditorState && c.load) {
    EXPECT_EQ(instance.fake->editorState, (Bytes{1, 2, 3, 4}));
  }
  // A save appends to what the stream holds: 1, 2, 3, 4 and then the editor's 9, 8, 7.
  if (c.keepsEditorState && !c.load) {
    EXPECT_EQ(stream.data, (Bytes{1, 2, 3, 4, 9, 8, 7}));
  }
}

// The two flags give four combinations. The names become test name suffixes, so they must be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, ControllerStateRoute,
                         ::testing::Values(RouteCase{"EditorLoad", true, true, "SetEditorState"},
                                           RouteCase{"EditorSave", true, false, "GetEditorState"},
                                           RouteCase{"ComponentLoad", false, true, "SetState"},
                                           RouteCase{"ComponentSave", false, false, "GetState"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerState, TracesTheCallsTheDispatchLayerServesItself) {
  // Declared before the instance and so destroyed after it.
  host::Ref<host::ComponentHandler> handler;
  FakeInstance instance;
  FakeHostStream stream;
  auto* controller = instance.Controller();
  controller->lpVtbl->setComponentState(controller, stream.Get());
  controller->lpVtbl->setComponentHandler(controller, handler->Get());
  controller->lpVtbl->setComponentHandler(controller, nullptr);
  // For setComponentHandler the traced number follows the argument: 1 with a handler, 0 with null.
  EXPECT_EQ(instance.fake->traced,
            (std::vector<std::string>{"IEditController.setComponentState 0",
                                      "IEditController.setComponentHandler 1",
                                      "IEditController.setComponentHandler 0"}));
}

// A row with no before value stands for a core whose latency is not watched.
struct LatencyCase {
  const char* name;
  std::optional<std::int32_t> before;
  std::optional<std::int32_t> after;
  Mode mode;
  std::size_t restarts;
};

class StateLoadLatency : public ::testing::TestWithParam<LatencyCase> {};

TEST_P(StateLoadLatency, RestartsTheComponentOnlyWhenAWatchedLatencyChanged) {
  const LatencyCase& c = GetParam();
  host::Ref<host::ComponentHandler> handler;
  FakeInstance instance;
  instance.fake->watchedLatency = c.before;
  instance.fake->latencyAfterLoad = c.after;
  auto* controller = instance.Controller();
  controller->lpVtbl->setComponentHandler(controller, handler->Get());
  // Set only after the handler is installed, so that a failing mode applies to the load alone.
  instance.fake->mode = c.mode;
  FakeHostStream stream;
  stream.data = {1};
  const vst3::tresult result =
      instance.Component()->lpVtbl->setState(instance.Component(), stream.Get());
  EXPECT_EQ(result, c.mode == Mode::Succeed ? vst3::kResultOk : vst3::kResultFalse);
  // Counts every call the handler got, so a second restart or an unrelated notification fails too.
  EXPECT_EQ(handler->Calls().size(), c.restarts);
  if (c.restarts == 1) {
    // In VST 3 the restart flag 8 is kLatencyChanged. The exact match rejects other flags combined
    // with it.
    EXPECT_EQ(handler->Calls()[0], "restartComponent 8");
  }
}

// Going from 0 to 64 restarts once and 64 to 64 does not. NotWatched has no earlier value to
// compare with 64, and LoadFailed has the numbers of Changed but must stay quiet because the load
// failed.
INSTANTIATE_TEST_SUITE_P(Cases, StateLoadLatency,
                         ::testing::Values(LatencyCase{"Changed", 0, 64, Mode::Succeed, 1},
                                           LatencyCase{"Unchanged", 64, 64, Mode::Succeed, 0},
                                           LatencyCase{"NotWatched", std::nullopt, 64,
                                                       Mode::Succeed, 0},
                                           LatencyCase{"LoadFailed", 0, 64, Mode::Fail, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarnek::bridge::testing
