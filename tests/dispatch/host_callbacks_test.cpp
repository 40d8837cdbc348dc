// The wrapper's hold on the host's component handler and the calls it makes
// back into the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/component_wrapper.h"
#include "bridge/handle_registry.h"
#include "bridge/host_callbacks.h"
#include "fake_component.h"
#include "fake_host.h"
#include "vst3/constants.h"
#include "vst3/controller_interfaces.h"

namespace sondrel::bridge::testing {
namespace {

using testhost::FakeComponentHandler;
using Calls = std::vector<std::string>;

// The hold from getComponent is a temporary that ends with this statement. The returned reference
// is therefore usable only while the registered instance keeps the wrapper alive, so each test
// keeps its FakeInstance in scope.
componentWrapper& wrapperOf(FakeInstance& instance) { return *getComponent(instance.id).get(); }

TEST(ComponentHandler, HoldsExactlyOneReference) {
  FakeComponentHandler first;
  FakeComponentHandler second;
  FakeInstance instance;
  componentWrapper& w = wrapperOf(instance);
  w.setComponentHandler(first.get());
  // Setting the same handler twice must not count twice: the 2 below is the test's own reference
  // plus one for the wrapper.
  w.setComponentHandler(first.get());
  EXPECT_EQ(first.refs(), 2u);
  // Replacing a handler gives back the old one's reference and takes one on the new, so the counts
  // go from 2 and 1 to 1 and 2.
  w.setComponentHandler(second.get());
  EXPECT_EQ(first.refs(), 1u);
  EXPECT_EQ(second.refs(), 2u);
  w.setComponentHandler(nullptr);
  EXPECT_EQ(second.refs(), 1u);
  EXPECT_EQ(w.retainComponentHandler(), nullptr);
}

TEST(ComponentHandler, RetainAddsAReferenceForTheCaller) {
  FakeComponentHandler handler;
  FakeInstance instance;
  componentWrapper& w = wrapperOf(instance);
  BridgeEditControllerSetComponentHandler(instance.id, handler.get());
  void* retained = w.retainComponentHandler();
  EXPECT_EQ(retained, handler.get());
  // The three are the test's own reference, the one the wrapper stores and the one just handed to
  // the caller, who has to release it.
  EXPECT_EQ(handler.refs(), 3u);
  funknown_release(retained);
  // This drops the wrapper's stored reference, taking the count from 2 to 1. The caller's was
  // already given back through funknown_release.
  w.releaseComponentHandler();
  EXPECT_EQ(handler.refs(), 1u);
}

TEST(Notifications, LatencyChangeRestartsTheComponentOnlyWithAHandler) {
  FakeComponentHandler handler;
  FakeInstance instance;
  componentWrapper& w = wrapperOf(instance);
  // With no handler set this call has to be a no-op. The single entry expected in the call log
  // below would otherwise fail to match.
  w.notifyLatencyChanged();
  w.setComponentHandler(handler.get());
  w.notifyLatencyChanged();
  EXPECT_EQ(handler.calls(), Calls{"restartComponent 8"});
  EXPECT_EQ(handler.refs(), 2u) << "the retained reference is given back";
}

TEST(Notifications, PerformEditIsOneGesture) {
  FakeComponentHandler handler;
  FakeInstance instance;
  componentWrapper& w = wrapperOf(instance);
  w.notifyParamPerformEdit(3, 0.5);
  EXPECT_EQ(handler.calls(), Calls{});
  w.setComponentHandler(handler.get());
  w.notifyParamPerformEdit(3, 0.5);
  EXPECT_EQ(handler.calls(), (Calls{"beginEdit 3", "performEdit 3 0.5", "endEdit 3"}));
}

struct DirtyCase {
  const char* name;
  bool hasHandler;
  bool offersHandler2;
  // The two rows that fail before setDirty is reached use kResultOk here, so their failure cannot
  // come from this answer.
  vst3::tresult setDirtyAnswer;
  bool ok;
};

class MarkEditorDirty : public ::testing::TestWithParam<DirtyCase> {};

TEST_P(MarkEditorDirty, SucceedsOnlyWhenTheHostTakesTheMark) {
  const DirtyCase& c = GetParam();
  FakeComponentHandler handler(c.offersHandler2, c.setDirtyAnswer);
  FakeInstance instance;
  componentWrapper& w = wrapperOf(instance);
  if (c.hasHandler) w.setComponentHandler(handler.get());
  base::Error err = w.markEditorDirty();
  EXPECT_EQ(err.ok(), c.ok);
  if (!c.ok) {
    // A missing handler, a missing second interface and a refusal all end in the same error,
    // matched both by identity and by the message for code -1.
    EXPECT_TRUE(base::Is(err, vst3::ErrNotImplemented));
    EXPECT_EQ(vst3::ErrorFromCode(-1).Message(), err.Message());
  }
  EXPECT_EQ(handler.refs(), c.hasHandler ? 2u : 1u) << "every reference taken is given back";
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, MarkEditorDirty,
    ::testing::Values(DirtyCase{"NoHandler", false, true, vst3::kResultOk, false},
                      DirtyCase{"NoHandler2", true, false, vst3::kResultOk, false},
                      DirtyCase{"SetDirtyRefuses", true, true, vst3::kResultFalse, false},
                      DirtyCase{"SetDirtyTakesIt", true, true, vst3::kResultOk, true}),
    [](const ::testing::TestParamInfo<DirtyCase>& info) { return info.param.name; });

// A host object whose table has empty slots.
struct HollowHandler {
  const vst3::IComponentHandlerVtbl* lpVtbl;
};

TEST(HostCallbacks, MissingObjectsTablesAndSlotsGiveTheNeutralAnswer) {
  // Value initialisation leaves every slot of the table null.
  static const vst3::IComponentHandlerVtbl empty{};
  HollowHandler noTable{nullptr};
  HollowHandler noSlots{&empty};
  // The three hosts fail at successive steps of a call: no object, an object without a table, and
  // a table without the function.
  for (void* h :
       {static_cast<void*>(nullptr), static_cast<void*>(&noTable), static_cast<void*>(&noSlots)}) {
    EXPECT_EQ(componentHandler_beginEdit(h, 1), vst3::kResultFalse);
    EXPECT_EQ(componentHandler_performEdit(h, 1, 0.5), vst3::kResultFalse);
    EXPECT_EQ(componentHandler_endEdit(h, 1), vst3::kResultFalse);
    // The neutral answer here is kNotImplemented, unlike the kResultFalse of the edit calls above.
    EXPECT_EQ(componentHandler_setDirty(h), vst3::kNotImplemented);
    // These three have no result to compare. The check is that they return instead of calling
    // through a null pointer.
    componentHandler_latencyChanged(h);
    funknown_addRef(h);
    funknown_release(h);
  }
}

TEST(HostCallbacks, PassTheHostsAnswerThrough) {
  // A refusal of kResultFalse differs from the neutral kNotImplemented, so the setDirty check
  // below can pass only if the host was really asked.
  FakeComponentHandler handler(true, vst3::kResultFalse);
  EXPECT_EQ(componentHandler_beginEdit(handler.get(), 2), vst3::kResultOk);
  EXPECT_EQ(componentHandler_setDirty(handler.get()), vst3::kResultFalse);
  EXPECT_EQ(handler.calls(), (Calls{"beginEdit 2", "setDirty 1"}));
  // A count of 1 shows that setDirty leaves no reference behind on the host object.
  EXPECT_EQ(handler.refs(), 1u);
}

}  // namespace
}  // namespace sondrel::bridge::testing
