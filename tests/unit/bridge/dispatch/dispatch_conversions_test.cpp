// What the dispatch layer does to the host's arguments and records on the way
// to the core and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/utf.h"
#include "bridge/dispatch/dispatch.h"
#include "fake_component.h"
#include "vst3/base_interfaces.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"

namespace zarnek::bridge::testing {
namespace {

// Checks how host arguments are validated and converted before they reach a fake core, and how the
// core's answers are written back into host records. The tests call the dispatch functions by
// instance id, or go through the component and controller tables, then read what the fake
// recorded: its last call, arguments, text and setup. An empty last call shows that a request was
// settled before the core. Host buffers are filled with a marker beforehand, so both written and
// untouched parts can be told apart, and switching the fake to failure shows which outputs must
// stay unchanged.
struct ArrangementCase {
  const char* name;
  vst3::int32 numIns;
  bool nullIns;
  vst3::int32 numOuts;
  bool nullOuts;
  vst3::tresult result;
  bool reachesCore;
  std::size_t coreIns;
  std::size_t coreOuts;
};

class SetBusArrangements : public ::testing::TestWithParam<ArrangementCase> {};

TEST_P(SetBusArrangements, ChecksCountsAndArraysBeforeTheCore) {
  const ArrangementCase& c = GetParam();
  FakeInstance instance;
  // The second input differs from the first, so the check on element 1 notices a copy that repeats
  // or reorders entries.
  vst3::SpeakerArrangement ins[2] = {0x3, 0x80000};
  vst3::SpeakerArrangement outs[2] = {0x3, 0x3};
  vst3::tresult got = BridgeAudioSetBusArrangements(
      instance.id, c.nullIns ? nullptr : ins, c.numIns, c.nullOuts ? nullptr : outs, c.numOuts);
  EXPECT_EQ(got, c.result);
  // Comparing two booleans covers both directions: the core must be reached in the accepted rows
  // and must not be in the refused ones.
  EXPECT_EQ(instance.fake->lastCall == "SetBusArrangements", c.reachesCore);
  if (c.reachesCore) {
    EXPECT_EQ(instance.fake->lastInputs.size(), c.coreIns);
    EXPECT_EQ(instance.fake->lastOutputs.size(), c.coreOuts);
    if (c.coreIns == 2) {
      EXPECT_EQ(instance.fake->lastInputs[1], 0x80000u);
    }
  }
}

// A null array is acceptable only with count 0, and then the core receives an empty list. A
// negative count is refused whether its array is present (-1 inputs) or null (-3 outputs). In
// refused rows the two core sizes are not read.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetBusArrangements,
    ::testing::Values(ArrangementCase{"TwoAndOne", 2, false, 1, false, 0, true, 2, 1},
                      ArrangementCase{"NullInputsWithCountTwo", 2, true, 1, false, 1, false, 0, 0},
                      ArrangementCase{"NullOutputsWithCountOne", 1, false, 1, true, 1, false, 0, 0},
                      ArrangementCase{"NullInputsWithCountZero", 0, true, 1, false, 0, true, 0, 1},
                      ArrangementCase{"ZeroCountIgnoresThePointer", 0, false, 0, false, 0, true, 0,
                                      0},
                      ArrangementCase{"NegativeInputs", -1, false, 1, false, 1, false, 0, 0},
                      ArrangementCase{"NegativeOutputs", 1, false, -3, true, 1, false, 0, 0}),
    [](const ::testing::TestParamInfo<ArrangementCase>& info) { return info.param.name; });

// Id 0 has no instance, so the call must return a plain failure for a null input array with count
// 2 although there is no core to ask. The null outputs are harmless here because their count is 0.
TEST(SetBusArrangements, RejectsBadArgumentsEvenWithoutAnInstance) {
  EXPECT_EQ(BridgeAudioSetBusArrangements(0, nullptr, 2, nullptr, 0), vst3::kResultFalse);
}

TEST(SetupProcessing, HandsTheCoreACopyOfTheRecord) {
  FakeInstance instance;
  // Four different values, so a mix-up between fields would show in the checks below.
  vst3::ProcessSetup setup{2, 0, 1024, 96000};
  ASSERT_EQ(BridgeAudioSetupProcessing(instance.id, &setup), vst3::kResultOk);
  // The core must see another address than the host's record, so nothing it does through that
  // pointer can alter the host's memory.
  EXPECT_NE(instance.fake->lastSetupAddress, &setup);
  EXPECT_EQ(instance.fake->lastSetup.processMode, 2);
  EXPECT_EQ(instance.fake->lastSetup.symbolicSampleSize, 0);
  EXPECT_EQ(instance.fake->lastSetup.maxSamplesPerBlock, 1024);
  EXPECT_EQ(instance.fake->lastSetup.sampleRate, 96000);
}

// The id is live, so these refusals stem from the null pointers and not from a missing instance.
TEST(NullOutputRecords, AreRefusedWithoutReachingTheCore) {
  FakeInstance instance;
  EXPECT_EQ(BridgeAudioSetupProcessing(instance.id, nullptr), vst3::kResultFalse);
  EXPECT_EQ(BridgeComponentGetBusInfo(instance.id, 0, 0, 0, nullptr), vst3::kResultFalse);
  EXPECT_EQ(BridgeAudioGetBusArrangement(instance.id, 0, 0, nullptr), vst3::kResultFalse);
  EXPECT_EQ(BridgeEditControllerGetParameterInfo(instance.id, 0, nullptr), vst3::kResultFalse);
  // The text is valid, which leaves the null result pointer as the sole reason to refuse.
  vst3::char16 text[128] = {u'1', 0};
  EXPECT_EQ(BridgeEditControllerGetParamValueByString(instance.id, 0, text, nullptr),
            vst3::kResultFalse);
  EXPECT_EQ(instance.fake->lastCall, "");
}

TEST(HostBooleans, AnyNonZeroByteIsTrue) {
  FakeInstance instance;
  // 2 and 0x80 have their lowest bit clear and 0xFF has all bits set, so neither a comparison with
  // 1 nor a test of the lowest bit would pass for the whole set. The core must get exactly 1 each
  // time.
  for (vst3::TBool b : {vst3::TBool{1}, vst3::TBool{2}, vst3::TBool{0x80}, vst3::TBool{0xFF}}) {
    BridgeComponentSetActive(instance.id, b);
    EXPECT_EQ(instance.fake->lastArgs.at(0), 1.0);
    BridgeComponentActivateBus(instance.id, 0, 1, 0, b);
    // The bus state is the fourth argument, after media type, direction and index, hence position
    // 3.
    EXPECT_EQ(instance.fake->lastArgs.at(3), 1.0);
    BridgeAudioSetProcessing(instance.id, b);
    EXPECT_EQ(instance.fake->lastArgs.at(0), 1.0);
  }
  // Zero must still arrive as false, otherwise a conversion that always gives 1 would pass.
  BridgeComponentSetActive(instance.id, 0);
  EXPECT_EQ(instance.fake->lastArgs.at(0), 0.0);
}

TEST(GetBusInfo, FillsTheHostRecordWithTheNameCutToTheField) {
  FakeInstance instance;
  // 200 characters exceed the 128-unit field: 127 are kept and the last unit is the terminator.
  // The marker fill proves that this zero was written and not left over.
  instance.fake->busName = std::string(200, 'b');
  vst3::BusInfo info;
  std::fill(std::begin(info.name), std::end(info.name), u'#');
  ASSERT_EQ(BridgeComponentGetBusInfo(instance.id, 0, 1, 0, &info), vst3::kResultOk);
  EXPECT_EQ(info.mediaType, 0);
  EXPECT_EQ(info.direction, 1);
  EXPECT_EQ(info.channelCount, 2);
  EXPECT_EQ(info.busType, 0);
  EXPECT_EQ(info.flags, 1u);
  EXPECT_EQ(std::u16string(info.name, 127), std::u16string(127, u'b'));
  EXPECT_EQ(info.name[127], 0);
}

TEST(GetParameterInfo, FillsEveryFieldAndLeavesTheRecordOnError) {
  FakeInstance instance;
  instance.fake->parameterInfo = {42, "Effect", "Eff", "%", 4, 0.5, 3, 1};
  vst3::ParameterInfo info;
  std::fill(std::begin(info.title), std::end(info.title), u'#');
  ASSERT_EQ(BridgeEditControllerGetParameterInfo(instance.id, 0, &info), vst3::kResultOk);
  EXPECT_EQ(info.id, 42u);
  EXPECT_EQ(base::TakeUTF16(info.title, 128), "Effect");
  // "Effect" takes units 0 to 5 and its zero is unit 6, so unit 7 is the first that must keep the
  // marker.
  EXPECT_EQ(info.title[7], u'#') << "units after the terminator keep their contents";
  EXPECT_EQ(base::TakeUTF16(info.shortTitle, 128), "Eff");
  EXPECT_EQ(base::TakeUTF16(info.units, 128), "%");
  EXPECT_EQ(info.stepCount, 4);
  EXPECT_EQ(info.defaultNormalizedValue, 0.5);
  EXPECT_EQ(info.unitId, 3);
  EXPECT_EQ(info.flags, 1);

  instance.fake->mode = Mode::Fail;
  vst3::ParameterInfo untouched;
  // A byte pattern over the whole record lets the memcmp catch even a partial write on the failure
  // path.
  std::memset(&untouched, 0xAB, sizeof untouched);
  vst3::ParameterInfo copy = untouched;
  EXPECT_EQ(BridgeEditControllerGetParameterInfo(instance.id, 9, &untouched), vst3::kResultFalse);
  EXPECT_EQ(std::memcmp(&untouched, &copy, sizeof copy), 0);
}

TEST(GetParameterInfo, NeverSplitsASurrogatePair) {
  FakeInstance instance;
  // The four bytes encode one character that needs two UTF-16 units. After 126 letters, one unit
  // is left before the terminator, so half a pair would fit at 126. The whole character is dropped
  // instead: the zero goes to 126 and unit 127 stays untouched.
  instance.fake->parameterInfo.title = std::string(126, 'a') + "\xF0\x9F\x8E\xB5";
  vst3::ParameterInfo info;
  std::fill(std::begin(info.title), std::end(info.title), u'#');
  ASSERT_EQ(BridgeEditControllerGetParameterInfo(instance.id, 0, &info), vst3::kResultOk);
  EXPECT_EQ(info.title[125], u'a');
  EXPECT_EQ(info.title[126], 0);
  EXPECT_EQ(info.title[127], u'#');
}

TEST(GetParamStringByValue, WritesTheTextOrNothingForANullBuffer) {
  FakeInstance instance;
  instance.fake->valueText = "50.00";
  vst3::char16 text[128];
  std::fill(std::begin(text), std::end(text), u'#');
  ASSERT_EQ(BridgeEditControllerGetParamStringByValue(instance.id, 0, 0.5, text), vst3::kResultOk);
  // The explicit length 6 brings the terminator into the comparison; without it the literal would
  // end at the zero.
  EXPECT_EQ(std::u16string(text, 6), std::u16string(u"50.00\0", 6));
  EXPECT_EQ(text[6], u'#');

  // Cleared because the previous call left the same name, which would satisfy the check even if
  // the null-buffer call never reached the core.
  instance.fake->lastCall.clear();
  EXPECT_EQ(BridgeEditControllerGetParamStringByValue(instance.id, 0, 0.5, nullptr),
            vst3::kResultOk);
  EXPECT_EQ(instance.fake->lastCall, "GetParamStringByValue");
  // A null buffer suppresses the text but not the core's failure.
  instance.fake->mode = Mode::Fail;
  EXPECT_EQ(BridgeEditControllerGetParamStringByValue(instance.id, 0, 0.5, nullptr),
            vst3::kResultFalse);
}

TEST(GetParamValueByString, ReadsTheFieldAndStoresOnlyOnSuccess) {
  FakeInstance instance;
  double value = -1;
  vst3::char16 full[128];
  // With no terminator in the field, the reader has to stop at 128 units by itself.
  std::fill(std::begin(full), std::end(full), u'7');
  ASSERT_EQ(BridgeEditControllerGetParamValueByString(instance.id, 0, full, &value),
            vst3::kResultOk);
  EXPECT_EQ(instance.fake->lastText, std::string(128, '7')) << "no zero unit: all 128 units";
  EXPECT_EQ(value, 0.25);

  ASSERT_EQ(BridgeEditControllerGetParamValueByString(instance.id, 0, nullptr, &value),
            vst3::kResultOk);
  EXPECT_EQ(instance.fake->lastText, "") << "a null text is the empty text";

  // The core still receives the converted text when it fails, while the host's value must keep the
  // -1 set here.
  instance.fake->mode = Mode::Fail;
  value = -1;
  vst3::char16 abc[128] = {u'a', u'b', u'c', 0};
  EXPECT_EQ(BridgeEditControllerGetParamValueByString(instance.id, 0, abc, &value),
            vst3::kResultFalse);
  EXPECT_EQ(instance.fake->lastText, "abc");
  EXPECT_EQ(value, -1) << "untouched on error";
}

TEST(ComponentFacet, AnswersRoutingAndControllerClassWithoutTheCore) {
  FakeInstance instance;
  vst3::IComponent* c = instance.Component();
  vst3::char8 cid[16];
  // The marker shows that the answer "not implemented" comes with no write to the class id.
  std::memset(cid, 0x5A, sizeof cid);
  EXPECT_EQ(c->lpVtbl->getControllerClassId(c, cid), vst3::kNotImplemented);
  for (vst3::char8 b : cid) EXPECT_EQ(static_cast<unsigned char>(b), 0x5A);
  vst3::RoutingInfo in{}, out{};
  EXPECT_EQ(c->lpVtbl->getRoutingInfo(c, &in, &out), vst3::kNotImplemented);
  EXPECT_EQ(instance.fake->lastCall, "");
}

TEST(ControllerFacet, InitializeAndTerminateLeaveTheCoreAlone) {
  FakeInstance instance;
  // With the core set to fail, success from the controller's initialize and terminate can only
  // come from calls that bypass it.
  instance.fake->mode = Mode::Fail;
  vst3::IEditController* e = instance.Controller();
  // The context pointer is not a real host object, so this call must not use it.
  EXPECT_EQ(e->lpVtbl->initialize(e, reinterpret_cast<vst3::FUnknown*>(&instance)),
            vst3::kResultOk);
  EXPECT_EQ(e->lpVtbl->terminate(e), vst3::kResultOk);
  EXPECT_EQ(instance.fake->initializeCalls, 0);
  EXPECT_EQ(instance.fake->terminateCalls, 0);
  // The same failing core is reached through the component's initialize, which proves that the
  // counter works and that lifecycle calls belong to that side.
  vst3::IComponent* c = instance.Component();
  EXPECT_EQ(c->lpVtbl->initialize(c, nullptr), vst3::kResultFalse);
  EXPECT_EQ(instance.fake->initializeCalls, 1);
}

TEST(ControllerFacet, CreateViewOffersNoEditor) {
  FakeInstance instance;
  vst3::IEditController* e = instance.Controller();
  EXPECT_EQ(e->lpVtbl->createView(e, "editor"), nullptr);
}

}  // namespace
}  // namespace zarnek::bridge::testing
