// The component object: one reference count shared by every facet, the
// interfaces it answers, and the teardown at the final release.
#include <gtest/gtest.h>

#include <atomic>

#include "bridge/abi/component_object.h"
#include "bridge/registry/handle_registry.h"
#include "fake_component.h"
#include "host/component_handler.h"
#include "vst3/base_interfaces.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/factory_interfaces.h"
#include "vst3/message_interfaces.h"

namespace zarnek::bridge::testing {
namespace {

enum class FacetKind { Component, Processor, Controller };

// The component facet is the object's own address, while the other two are addresses of members
// inside it. The final return is reached only for a value outside the three enumerators.
void* facetAddress(ComponentObject* o, FacetKind f) {
  switch (f) {
    case FacetKind::Component:
      return o;
    case FacetKind::Processor:
      return &o->audioProcessor;
    case FacetKind::Controller:
      return &o->editController;
  }
  return nullptr;
}

// Every facet's slot 0, 1 and 2 sit at the same place in its table.
vst3::tresult queryVia(ComponentObject* o, FacetKind f, const vst3::TUID& iid, void** obj) {
  auto* unknown = static_cast<vst3::FUnknown*>(facetAddress(o, f));
  return unknown->lpVtbl->queryInterface(unknown, vst3::AsChar8(iid), obj);
}
vst3::uint32 addRefVia(ComponentObject* o, FacetKind f) {
  auto* unknown = static_cast<vst3::FUnknown*>(facetAddress(o, f));
  return unknown->lpVtbl->addRef(unknown);
}
// Returns the count left after the release, so 0 means that this call dropped the last reference
// and the object must not be touched again.
vst3::uint32 releaseVia(ComponentObject* o, FacetKind f) {
  auto* unknown = static_cast<vst3::FUnknown*>(facetAddress(o, f));
  return unknown->lpVtbl->release(unknown);
}

// The answer field counts only when answered is true; refused rows leave it value-initialised and
// the test does not read it.
struct QueryCase {
  const char* name;
  vst3::TUID iid;
  bool answered;
  FacetKind answer;
};

// FUnknown and IPluginBase resolve to the component facet whichever facet is asked, which gives
// the object a single identity.
const QueryCase kQueries[] = {
    {"FUnknown", vst3::IID_FUnknown, true, FacetKind::Component},
    {"IPluginBase", vst3::IID_IPluginBase, true, FacetKind::Component},
    {"IComponent", vst3::IID_IComponent, true, FacetKind::Component},
    {"IAudioProcessor", vst3::IID_IAudioProcessor, true, FacetKind::Processor},
    {"IEditController", vst3::IID_IEditController, true, FacetKind::Controller},
    {"IUnitInfoWithoutPrograms", vst3::IID_IUnitInfo, false, {}},
    {"IMidiMappingWithoutMapping", vst3::IID_IMidiMapping, false, {}},
    {"IPluginFactory", vst3::IID_IPluginFactory, false, {}},
    {"IEditController2", vst3::IID_IEditController2, false, {}},
    {"IConnectionPoint", vst3::IID_IConnectionPoint, false, {}},
};

class QueryInterface : public ::testing::TestWithParam<QueryCase> {};

TEST_P(QueryInterface, SameAnswerThroughEveryFacet) {
  const QueryCase& q = GetParam();
  FakeInstance instance;
  for (FacetKind from : {FacetKind::Component, FacetKind::Processor, FacetKind::Controller}) {
    std::uint32_t before = instance.object->refCount.Load();
    // A non-null marker makes the null written on a refusal visible; starting from nullptr would
    // hide a missing write.
    void* obj = reinterpret_cast<void*>(0x1);
    vst3::tresult r = queryVia(instance.object, from, q.iid, &obj);
    if (q.answered) {
      EXPECT_EQ(r, vst3::kResultOk);
      EXPECT_EQ(obj, facetAddress(instance.object, q.answer));
      EXPECT_EQ(instance.object->refCount.Load(), before + 1);
      // Gives back the reference the successful query added, so the next facet starts from the
      // same count.
      releaseVia(instance.object, q.answer);
    } else {
      EXPECT_EQ(r, vst3::kNoInterface);
      EXPECT_EQ(obj, nullptr);
      EXPECT_EQ(instance.object->refCount.Load(), before);
    }
  }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Interfaces, QueryInterface, ::testing::ValuesIn(kQueries),
                         [](const ::testing::TestParamInfo<QueryCase>& info) {
                           return info.param.name;
                         });

TEST(QueryInterfaceArguments, NullIidOrOutIsInvalidAndWritesNothing) {
  FakeInstance instance;
  void* obj = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(ComponentQueryInterface(instance.object, nullptr, &obj), vst3::kInvalidArgument);
  // With a null iid the out pointer keeps its marker, unlike a refused interface, which sets it to
  // null.
  EXPECT_EQ(obj, reinterpret_cast<void*>(0x1));
  EXPECT_EQ(ComponentQueryInterface(instance.object, vst3::AsChar8(vst3::IID_IComponent), nullptr),
            vst3::kInvalidArgument);
  EXPECT_EQ(instance.object->refCount.Load(), 1u);
}

TEST(ReferenceCount, SharedByEveryFacetAndTornDownOnceAtZero) {
  // Declared before the instance and so destroyed after it, which lets the counter be read once
  // the component is gone.
  std::atomic<int> destroyed{0};
  FakeInstance instance(&destroyed);
  std::uint64_t id = instance.id;
  FakeComponent* fake = instance.fake;
  // One count moves through different facets: 1 to 2 through the processor, then back to 1 and
  // down to 0 through the controller.
  EXPECT_EQ(addRefVia(instance.object, FacetKind::Processor), 2u);
  EXPECT_EQ(releaseVia(instance.object, FacetKind::Controller), 1u);
  EXPECT_EQ(destroyed.load(), 0);
  EXPECT_TRUE(GetComponent(id));
  // The fake is read only while a reference is still held; after the final release the checks use
  // the outside counter and the id.
  EXPECT_EQ(fake->terminateCalls, 0);
  instance.released = true;
  EXPECT_EQ(releaseVia(instance.object, FacetKind::Controller), 0u);
  EXPECT_EQ(destroyed.load(), 1);
  EXPECT_FALSE(GetComponent(id)) << "the id is no longer registered";
}

TEST(ReferenceCount, UnitInfoFacetSharesTheCountThroughThePrimaryTable) {
  FakeInstance instance;
  // The facet is reached through the member's address because this instance refuses a query for
  // IID_IUnitInfo, as the table of queries shows.
  auto* unit = reinterpret_cast<vst3::IUnitInfo*>(&instance.object->unitInfo);
  EXPECT_EQ(instance.object->unitInfo.handleId, instance.id);
  EXPECT_EQ(unit->lpVtbl->addRef(unit), 2u);
  void* obj = nullptr;
  // The query adds a reference as well, so the count goes 1, 2, 3 and the two releases below
  // report 2 and 1.
  EXPECT_EQ(unit->lpVtbl->queryInterface(unit, vst3::AsChar8(vst3::IID_IEditController), &obj),
            vst3::kResultOk);
  EXPECT_EQ(obj, &instance.object->editController);
  EXPECT_EQ(unit->lpVtbl->release(unit), 2u);
  EXPECT_EQ(unit->lpVtbl->release(unit), 1u);
}

TEST(FinalRelease, TerminatesTheCoreAndReleasesTheHandler) {
  host::Ref<host::ComponentHandler> handler;
  std::atomic<int> destroyed{0};
  {
    FakeInstance instance(&destroyed);
    EXPECT_EQ(BridgeEditControllerSetComponentHandler(instance.id, handler->Get()),
              vst3::kResultOk);
    // One reference belongs to the local Ref and the second to the instance. Leaving the inner
    // scope ends the instance, and its teardown must give the second one back.
    EXPECT_EQ(handler->RefCount(), 2u);
  }
  EXPECT_EQ(handler->RefCount(), 1u);
  EXPECT_EQ(destroyed.load(), 1);
}

TEST(FinalRelease, LogsAFailedTerminate) {
  FakeInstance instance;
  // The failure has no return value to travel through, since a release reports only a count, so
  // the test looks for it on stderr.
  instance.fake->mode = Mode::Fail;
  instance.released = true;
  ::testing::internal::CaptureStderr();
  ComponentRelease(instance.object);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "zarnek: terminate component on final release: fake failure\n");
}

TEST(FinalRelease, IdZeroDoesNothing) {
  ::testing::internal::CaptureStderr();
  BridgeReleaseComponent(0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace zarnek::bridge::testing
