// The MIDI-mapping facet: the host's bus, channel and controller are checked
// before the processor is asked, and its answer is checked against the
// parameters before the host gets it.
#include <gtest/gtest.h>

#include <string>

#include "module_host.h"
#include "program_host.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"

namespace zarnek::testhost {
namespace {

// Asks probe instances for their MIDI-mapping interface and checks each answer from three sides:
// the result code, the ID and whether the processor was consulted. The ID starts as kUntouched, so
// a refusal that writes to it shows. The probe reports through its own parameters, kAsked counting
// the questions that reach it and kLastController holding the controller last asked about, which
// tells a refusal made before the processor was asked from one made on its answer.
constexpr vst3::ParamID kAsked = 0;
constexpr vst3::ParamID kLastController = 1;
constexpr vst3::ParamID kUntouched = 0xABCD;

HostInstance probe(const char* className) { return InstanceOf(ZARNEK_TEST_MODULE_PATH, className); }

TEST(MIDIMapping, RefusalsLeaveTheIDAndOnlyValidQuestionsReachTheProcessor) {
  HostInstance h = probe("MIDI Probe");
  ASSERT_TRUE(h);
  Held<vst3::IMidiMapping> mapping(h.component, vst3::IID_IMidiMapping);
  ASSERT_TRUE(mapping);
  // The rows sit on the edges of the valid ranges: channels 0 to 15 and controllers 0 to 129, so
  // 16, 130 and -1 are the nearest values outside. Rows with kResultFalse but `asked` true are
  // valid questions whose answer was turned down.
  struct {
    vst3::int32 bus;
    vst3::int16 channel;
    vst3::int16 controller;
    vst3::tresult result;
    vst3::ParamID id;
    bool asked;
  } cases[] = {
      {0, 0, 7, vst3::kResultOk, 3, true},
      {0, 15, 129, vst3::kResultOk, 4, true},  // pitch bend
      {1, 0, 7, vst3::kResultFalse, kUntouched, false},
      {-1, 0, 7, vst3::kResultFalse, kUntouched, false},
      {0, 16, 7, vst3::kResultFalse, kUntouched, false},
      {0, -1, 7, vst3::kResultFalse, kUntouched, false},
      {0, 0, 130, vst3::kResultFalse, kUntouched, false},
      {0, 0, -1, vst3::kResultFalse, kUntouched, false},
      {0, 0, 128, vst3::kResultFalse, kUntouched, true},  // not mapped
      {0, 0, 1, vst3::kResultFalse, kUntouched, true},    // answered kNoParamId
      {0, 0, 2, vst3::kResultFalse, kUntouched, true},    // answered an unknown ID
  };
  for (const auto& tc : cases) {
    // The count runs on across the cases, so each one is judged by the difference: 1 if the
    // processor was asked, 0 if not.
    const double askedBefore = PlainValue(h, kAsked);
    vst3::ParamID id = kUntouched;
    EXPECT_EQ(
        mapping->getMidiControllerAssignment(mapping.Get(), tc.bus, tc.channel, tc.controller, &id),
        tc.result)
        << tc.bus << "/" << tc.channel << "/" << tc.controller;
    EXPECT_EQ(id, tc.id) << tc.bus << "/" << tc.channel << "/" << tc.controller;
    EXPECT_EQ(PlainValue(h, kAsked) - askedBefore, tc.asked ? 1 : 0)
        << tc.bus << "/" << tc.channel << "/" << tc.controller;
    // After a question that never reached the processor, this parameter would still show an
    // earlier controller.
    if (tc.asked) {
      EXPECT_EQ(PlainValue(h, kLastController), tc.controller);
    }
  }
  // The same question as the first row, which succeeds, so only the null pointer can be the reason
  // for the refusal.
  EXPECT_EQ(mapping->getMidiControllerAssignment(mapping.Get(), 0, 0, 7, nullptr),
            vst3::kInvalidArgument);
}

TEST(MIDIMapping, AFailingMapperIsContainedAndAnsweredFalse) {
  HostInstance h = probe("MIDI Probe");
  ASSERT_TRUE(h);
  Held<vst3::IMidiMapping> mapping(h.component, vst3::IID_IMidiMapping);
  ASSERT_TRUE(mapping);
  vst3::ParamID id = kUntouched;
  ::testing::internal::CaptureStderr();
  // Controller 3 is within the range, so the question reaches the mapper, which fails on it; the
  // call must still return normally.
  vst3::tresult r = mapping->getMidiControllerAssignment(mapping.Get(), 0, 0, 3, &id);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, vst3::kResultFalse);
  EXPECT_EQ(id, kUntouched);
  // rfind with position 0 matches only at the start of the log, so more text may follow this line.
  EXPECT_EQ(log.rfind("zarnek: panic in BridgeGetMIDIControllerAssignment: mapper failed\n", 0), 0u)
      << log;
}

TEST(MIDIMapping, OutputEventBusesDoNotCount) {
  HostInstance h = probe("MIDI Output Only");
  ASSERT_TRUE(h);
  Held<vst3::IMidiMapping> mapping(h.component, vst3::IID_IMidiMapping);
  ASSERT_TRUE(mapping);
  // Bus 0 is accepted for "MIDI Probe" above but refused here, and the count after the loop shows
  // that the processor was not asked for either bus.
  for (vst3::int32 bus : {0, 1}) {
    vst3::ParamID id = kUntouched;
    EXPECT_EQ(mapping->getMidiControllerAssignment(mapping.Get(), bus, 0, 7, &id),
              vst3::kResultFalse);
    EXPECT_EQ(id, kUntouched);
  }
  EXPECT_EQ(PlainValue(h, kAsked), 0);
}

TEST(MIDIMapping, TheFacetSharesTheObjectsCount) {
  HostInstance h = probe("MIDI Probe");
  ASSERT_TRUE(h);
  Held<vst3::IMidiMapping> mapping(h.component, vst3::IID_IMidiMapping);
  ASSERT_TRUE(mapping);
  // The count goes from 4 to 5 here, back to 4 by a release through the component, to 5 by the
  // successful queryInterface and to 4 by the last release. It ends where it began, so the
  // references that `h` and `mapping` rely on are still there.
  EXPECT_EQ(mapping->addRef(mapping.Get()), 5u);
  EXPECT_EQ(h.component->lpVtbl->release(h.component), 4u);
  void* component = nullptr;
  ASSERT_EQ(mapping->queryInterface(mapping.Get(), vst3::AsChar8(vst3::IID_IComponent), &component),
            vst3::kResultOk);
  EXPECT_EQ(component, h.component);
  EXPECT_EQ(mapping->release(mapping.Get()), 4u);
}

}  // namespace
}  // namespace zarnek::testhost
