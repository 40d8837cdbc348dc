// Each host method through the component object's tables, with the instance's
// core succeeding, failing, throwing, and with no instance behind the id.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "bridge/abi/component_object.h"
#include "bridge/dispatch/dispatch.h"
#include "fake_component.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"

namespace zarnek::bridge::testing {
namespace {

using Call = std::function<double(ComponentObject*)>;

// The component table pointer is reached through the object's own address, while the two helpers
// below take the address of a member inside it. The table functions get that same pointer as their
// explicit self argument, so passing the object's address to an audio or controller method would
// present the wrong interface.
vst3::IComponent* comp(ComponentObject* o) { return reinterpret_cast<vst3::IComponent*>(o); }
vst3::IAudioProcessor* audio(ComponentObject* o) {
  return reinterpret_cast<vst3::IAudioProcessor*>(&o->audioProcessor);
}
vst3::IEditController* ctrl(ComponentObject* o) {
  return reinterpret_cast<vst3::IEditController*>(&o->editController);
}

// One operation with its expected answer in four situations: the core succeeds, no instance stands
// behind the id, the core reports an error, or the core throws. Everything is a double so that
// status codes, counts and parameter values fit the same columns.
struct Case {
  const char* label;  // the dispatch operation's name, also the guard's label
  Call call;
  double success;
  double noHandle;
  double error;
  double contained;
};

// Shared output and input records for the table below; their contents are not checked here. Static
// storage starts zeroed, so text is already a terminated string when the parsing row runs on its
// own.
vst3::BusInfo busInfo;
vst3::SpeakerArrangement arrangement;
vst3::SpeakerArrangement stereo[1] = {0x3};
vst3::ProcessSetup setup{0, 0, 512, 48000};
vst3::ProcessData processData{};
vst3::ParameterInfo paramInfo;
vst3::char16 text[128];
double parsed;

// Status operations read 0, 1, 1, 1. Operations that return a plain value cannot report an error,
// so their error column repeats the success value, as with the bus count: 7, 0, 7, 0. The two
// conversions hand back their argument when there is no instance (0.3 stays 0.3, 40 stays 40), yet
// give 0 when the core throws.
const Case kCases[] = {
    {"BridgeComponentInitialize",
     [](ComponentObject* o) { return comp(o)->lpVtbl->initialize(comp(o), nullptr); }, 0, 1, 1, 1},
    {"BridgeComponentTerminate",
     [](ComponentObject* o) { return comp(o)->lpVtbl->terminate(comp(o)); }, 0, 1, 1, 1},
    {"BridgeComponentSetIoMode",
     [](ComponentObject* o) { return comp(o)->lpVtbl->setIoMode(comp(o), 1); }, 0, 1, 1, 1},
    {"BridgeComponentGetBusCount",
     [](ComponentObject* o) { return comp(o)->lpVtbl->getBusCount(comp(o), 0, 0); }, 7, 0, 7, 0},
    {"BridgeComponentGetBusInfo",
     [](ComponentObject* o) { return comp(o)->lpVtbl->getBusInfo(comp(o), 0, 0, 0, &busInfo); }, 0,
     1, 1, 1},
    {"BridgeComponentActivateBus",
     [](ComponentObject* o) { return comp(o)->lpVtbl->activateBus(comp(o), 0, 1, 0, 1); }, 0, 1, 1,
     1},
    {"BridgeComponentSetActive",
     [](ComponentObject* o) { return comp(o)->lpVtbl->setActive(comp(o), 1); }, 0, 1, 1, 1},
    {"BridgeAudioSetBusArrangements",
     [](ComponentObject* o) {
       // The same one-entry array serves as inputs and outputs, with count 1 for both.
       return audio(o)->lpVtbl->setBusArrangements(audio(o), stereo, 1, stereo, 1);
     },
     0, 1, 1, 1},
    {"BridgeAudioGetBusArrangement",
     [](ComponentObject* o) {
       return audio(o)->lpVtbl->getBusArrangement(audio(o), 1, 0, &arrangement);
     },
     0, 1, 1, 1},
    {"BridgeAudioCanProcessSampleSize",
     [](ComponentObject* o) { return audio(o)->lpVtbl->canProcessSampleSize(audio(o), 0); }, 0, 1,
     1, 1},
    {"BridgeAudioGetLatencySamples",
     [](ComponentObject* o) { return audio(o)->lpVtbl->getLatencySamples(audio(o)); }, 11, 0, 11,
     0},
    {"BridgeAudioSetupProcessing",
     [](ComponentObject* o) { return audio(o)->lpVtbl->setupProcessing(audio(o), &setup); }, 0, 1,
     1, 1},
    {"BridgeAudioSetProcessing",
     [](ComponentObject* o) { return audio(o)->lpVtbl->setProcessing(audio(o), 1); }, 0, 1, 1, 1},
    {"BridgeAudioProcess",
     [](ComponentObject* o) { return audio(o)->lpVtbl->process(audio(o), &processData); }, 0, 1, 1,
     1},
    {"BridgeAudioGetTailSamples",
     [](ComponentObject* o) { return audio(o)->lpVtbl->getTailSamples(audio(o)); }, 13, 0, 13, 0},
    {"BridgeEditControllerGetParameterCount",
     [](ComponentObject* o) { return ctrl(o)->lpVtbl->getParameterCount(ctrl(o)); }, 3, 0, 3, 0},
    {"BridgeEditControllerGetParameterInfo",
     [](ComponentObject* o) { return ctrl(o)->lpVtbl->getParameterInfo(ctrl(o), 0, &paramInfo); },
     0, 1, 1, 1},
    {"BridgeEditControllerGetParamStringByValue",
     [](ComponentObject* o) {
       // Writes into the shared text, which the next row then passes as its input.
       return ctrl(o)->lpVtbl->getParamStringByValue(ctrl(o), 0, 0.5, text);
     },
     0, 1, 1, 1},
    {"BridgeEditControllerGetParamValueByString",
     [](ComponentObject* o) {
       return ctrl(o)->lpVtbl->getParamValueByString(ctrl(o), 0, text, &parsed);
     },
     0, 1, 1, 1},
    {"BridgeEditControllerNormalizedParamToPlain",
     [](ComponentObject* o) { return ctrl(o)->lpVtbl->normalizedParamToPlain(ctrl(o), 0, 0.3); },
     30, 0.3, 30, 0},
    {"BridgeEditControllerPlainParamToNormalized",
     [](ComponentObject* o) { return ctrl(o)->lpVtbl->plainParamToNormalized(ctrl(o), 0, 40); },
     0.4, 40, 0.4, 0},
    {"BridgeEditControllerGetParamNormalized",
     [](ComponentObject* o) { return ctrl(o)->lpVtbl->getParamNormalized(ctrl(o), 0); }, 0.75, 0,
     0.75, 0},
    {"BridgeEditControllerSetParamNormalized",
     [](ComponentObject* o) { return ctrl(o)->lpVtbl->setParamNormalized(ctrl(o), 0, 0.5); }, 0, 1,
     1, 1},
};

class DispatchResults : public ::testing::TestWithParam<Case> {};

TEST_P(DispatchResults, SuccessAndErrorColumns) {
  const Case& c = GetParam();
  FakeInstance instance;
  EXPECT_DOUBLE_EQ(c.call(instance.object), c.success) << "success";
  instance.fake->mode = Mode::Fail;
  EXPECT_DOUBLE_EQ(c.call(instance.object), c.error) << "error";
}

TEST_P(DispatchResults, ContainedFailureLogsOneBlockWithTheLabel) {
  const Case& c = GetParam();
  FakeInstance instance;
  // The exception has to be stopped inside the dispatch layer: the call must return normally with
  // the contained value.
  instance.fake->mode = Mode::Throw;
  ::testing::internal::CaptureStderr();
  double got = c.call(instance.object);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_DOUBLE_EQ(got, c.contained);
  std::string head = std::string("zarnek: panic in ") + c.label + ": ";
  // Searching backwards from position 0 can match only at the very start, so nothing may be logged
  // before the heading.
  EXPECT_EQ(log.rfind(head, 0), 0u) << log;
  // Starting at 1 skips the heading just checked; a second match would mean that nested guards
  // both reported the same failure.
  EXPECT_EQ(log.find("zarnek: panic in ", 1), std::string::npos) << "one block only";
  // The instance stays registered and usable.
  instance.fake->mode = Mode::Succeed;
  // Calling again on the same instance shows that the thrown exception left no lasting damage
  // behind the id.
  EXPECT_DOUBLE_EQ(c.call(instance.object), c.success);
}

TEST_P(DispatchResults, NoHandleForIdZeroAndForAReleasedId) {
  const Case& c = GetParam();
  std::uint64_t staleId;
  {
    // The inner scope registers and releases an instance, which leaves an id that was once valid.
    FakeInstance gone;
    staleId = gone.id;
  }
  // Covers the zero id, a released id and one far above the last id handed out.
  for (std::uint64_t id : {std::uint64_t{0}, staleId, staleId + 1000000}) {
    // An object can be created for an id without an instance; the lookup fails later, when a
    // method is called.
    ComponentObject* orphan = CreateComponent(id);
    ASSERT_NE(orphan, nullptr);
    ::testing::internal::CaptureStderr();
    double got = c.call(orphan);
    // A missing instance is an ordinary answer and not a contained failure, so the log must stay
    // empty.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "nothing is logged";
    EXPECT_DOUBLE_EQ(got, c.noHandle) << "id " << id;
    // Gives back the object made in this pass of the loop; no FakeInstance owns it.
    ComponentRelease(orphan);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, DispatchResults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Skips the six letters of "Bridge", so "BridgeAudioProcess" runs as
                           // "AudioProcess". A new label must keep that prefix and stay unique,
                           // since test names within a suite may not repeat.
                           return std::string(info.param.label + 6);
                         });

// A null handler is a valid argument that leaves the instance without one, so it succeeds with a
// live id. With id 0 the same argument fails, which ties the result to the instance alone.
TEST(DispatchResults, SetComponentHandlerNeedsALiveInstance) {
  FakeInstance instance;
  EXPECT_EQ(BridgeEditControllerSetComponentHandler(instance.id, nullptr), vst3::kResultOk);
  EXPECT_EQ(BridgeEditControllerSetComponentHandler(0, nullptr), vst3::kResultFalse);
}

}  // namespace
}  // namespace zarnek::bridge::testing
