// The wrapper's hold on the host's component handler and the calls it makes
// back into the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/dispatch/component_wrapper.h"
#include "bridge/registry/handle_registry.h"
#include "bridge/support/host_calls.h"
#include "fake_component.h"
#include "host/component_handler.h"
#include "vst3/constants.h"
#include "vst3/controller_interfaces.h"

namespace zarnek::bridge::testing {
namespace {

using Calls = std::vector<std::string>;

// The reference stays usable only while the FakeInstance lives, because the instance owns the
// registration. The id must be registered, as the looked-up pointer is dereferenced without a
// check.
ComponentWrapper& wrapperOf(FakeInstance& instance) { return *GetComponent(instance.id).Get(); }

TEST(ComponentHandler, HoldsExactlyOneReference) {
  // The handlers are declared before the instance and so are destroyed after it; the wrapper can
  // still release its reference while the instance is torn down.
  host::Ref<host::ComponentHandler> first;
  host::Ref<host::ComponentHandler> second;
  FakeInstance instance;
  ComponentWrapper& w = wrapperOf(instance);
  w.SetComponentHandler(first->Get());
  // Setting the same handler again must not add up: one reference belongs to the local Ref and one
  // to the wrapper, giving 2 and not 3.
  w.SetComponentHandler(first->Get());
  EXPECT_EQ(first->RefCount(), 2u);
  w.SetComponentHandler(second->Get());
  EXPECT_EQ(first->RefCount(), 1u);
  EXPECT_EQ(second->RefCount(), 2u);
  w.SetComponentHandler(nullptr);
  EXPECT_EQ(second->RefCount(), 1u);
  EXPECT_EQ(w.RetainComponentHandler(), nullptr);
}

TEST(ComponentHandler, RetainAddsAReferenceForTheCaller) {
  host::Ref<host::ComponentHandler> handler;
  FakeInstance instance;
  ComponentWrapper& w = wrapperOf(instance);
  BridgeEditControllerSetComponentHandler(instance.id, handler->Get());
  void* retained = w.RetainComponentHandler();
  EXPECT_EQ(retained, handler->Get());
  // Three holders: the local Ref, the wrapper and the caller of the retain. The two releases that
  // follow bring the count back to 1.
  EXPECT_EQ(handler->RefCount(), 3u);
  FUnknownRelease(retained);
  w.ReleaseComponentHandler();
  EXPECT_EQ(handler->RefCount(), 1u);
}

TEST(Notifications, LatencyChangeRestartsTheComponentOnlyWithAHandler) {
  host::Ref<host::ComponentHandler> handler;
  FakeInstance instance;
  ComponentWrapper& w = wrapperOf(instance);
  // No handler is set yet, so this call must be silent; the single entry expected below proves it.
  w.NotifyLatencyChanged();
  w.SetComponentHandler(handler->Get());
  w.NotifyLatencyChanged();
  EXPECT_EQ(handler->Calls(), Calls{"restartComponent 8"});
  EXPECT_EQ(handler->RefCount(), 2u) << "the retained reference is given back";
}

TEST(Notifications, PerformEditIsOneGesture) {
  host::Ref<host::ComponentHandler> handler;
  FakeInstance instance;
  ComponentWrapper& w = wrapperOf(instance);
  w.NotifyParamPerformEdit(3, 0.5);
  EXPECT_EQ(handler->Calls(), Calls{});
  w.SetComponentHandler(handler->Get());
  w.NotifyParamPerformEdit(3, 0.5);
  // The host must see begin, perform and end in this order, for the same parameter id.
  EXPECT_EQ(handler->Calls(), (Calls{"beginEdit 3", "performEdit 3 0.5", "endEdit 3"}));
}

// What the host offers and whether the mark should count as taken. In the NoHandler row the
// handler exists but is never given to the wrapper.
struct DirtyCase {
  const char* name;
  bool hasHandler;
  bool offersHandler2;
  vst3::tresult setDirtyAnswer;
  bool ok;
};

class MarkEditorDirty : public ::testing::TestWithParam<DirtyCase> {};

TEST_P(MarkEditorDirty, SucceedsOnlyWhenTheHostTakesTheMark) {
  const DirtyCase& c = GetParam();
  host::Ref<host::ComponentHandler> handler(c.offersHandler2, c.setDirtyAnswer);
  FakeInstance instance;
  ComponentWrapper& w = wrapperOf(instance);
  if (c.hasHandler) w.SetComponentHandler(handler->Get());
  base::Error err = w.MarkEditorDirty();
  EXPECT_EQ(err.Ok(), c.ok);
  if (!c.ok) {
    // The three failing rows end in the same error, even the one where the host answers
    // kResultFalse, so a caller cannot tell a refusal from a missing interface.
    EXPECT_TRUE(base::Is(err, vst3::ErrNotImplemented));
    EXPECT_EQ(vst3::ErrorFromCode(-1).Message(), err.Message());
  }
  // With a handler set, the local Ref and the wrapper hold 2; a higher count would mean that a
  // reference taken during the call was leaked.
  EXPECT_EQ(handler->RefCount(), c.hasHandler ? 2u : 1u) << "every reference taken is given back";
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
  // The table pointer comes first, as in a real interface object, so the callbacks can read it
  // through a bare void pointer.
  const vst3::IComponentHandlerVtbl* lpVtbl;
};

// Three depths of absence: no object, an object without a table, and a table whose slots are null
// through value-initialization. The last three calls return nothing to compare, so getting past
// them is the check.
TEST(HostCallbacks, MissingObjectsTablesAndSlotsGiveTheNeutralAnswer) {
  static const vst3::IComponentHandlerVtbl empty{};
  HollowHandler noTable{nullptr};
  HollowHandler noSlots{&empty};
  for (void* h :
       {static_cast<void*>(nullptr), static_cast<void*>(&noTable), static_cast<void*>(&noSlots)}) {
    EXPECT_EQ(ComponentHandlerBeginEdit(h, 1), vst3::kResultFalse);
    EXPECT_EQ(ComponentHandlerPerformEdit(h, 1, 0.5), vst3::kResultFalse);
    EXPECT_EQ(ComponentHandlerEndEdit(h, 1), vst3::kResultFalse);
    EXPECT_EQ(ComponentHandlerSetDirty(h), vst3::kNotImplemented);
    ComponentHandlerLatencyChanged(h);
    FUnknownAddRef(h);
    FUnknownRelease(h);
  }
}

TEST(HostCallbacks, PassTheHostsAnswerThrough) {
  host::Ref<host::ComponentHandler> handler(true, vst3::kResultFalse);
  EXPECT_EQ(ComponentHandlerBeginEdit(handler->Get(), 2), vst3::kResultOk);
  // The low-level call returns the host's own kResultFalse, whereas MarkEditorDirty turns the same
  // answer into a "not implemented" error.
  EXPECT_EQ(ComponentHandlerSetDirty(handler->Get()), vst3::kResultFalse);
  EXPECT_EQ(handler->Calls(), (Calls{"beginEdit 2", "setDirty 1"}));
  EXPECT_EQ(handler->RefCount(), 1u);
}

}  // namespace
}  // namespace zarnek::bridge::testing
