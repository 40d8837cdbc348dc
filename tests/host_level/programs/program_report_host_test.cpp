// What the host is told when a factory program changes the example's Gain:
// the values arrive through a processed block's output parameter changes, at
// the sample where the program sounds, also when the program was applied on
// the main thread while processing was off (no restartComponent from inside
// the host's setParamNormalized, where a host may hold its own lock).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/component_handler.h"
#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "module_host.h"
#include "program_host.h"
#include "stereo_block.h"
#include "vst3/controller_interfaces.h"
#include "vst3/event_interfaces.h"

namespace zarnek::testhost {
namespace {

constexpr vst3::ParamID kGain = 0;
constexpr vst3::ParamID kProgram = 1;
// Normalized values of the program parameter: of three programs the last lies at 1.0 and the first
// at 0.0. The instance starts on Half, at 0.5.
constexpr double kSilent = 1.0;
constexpr double kUnity = 0.0;
constexpr vst3::int32 kBlock = 64;

// Equality is exact, doubles included. That works because the gains reported in these tests are
// 0.0 and 1.0, which need no tolerance.
struct Point {
  vst3::ParamID id;
  vst3::int32 offset;
  double value;
  friend bool operator==(const Point&, const Point&) = default;
};
using Points = std::vector<Point>;

// Flattens the object queue by queue, so points are grouped by parameter and not sorted by offset
// across parameters.
Points pointsOf(const host::ParameterChanges& out) {
  Points all;
  for (vst3::int32 q = 0; q < out.Count(); ++q) {
    for (const auto& p : out.At(q)->Points()) all.push_back({out.At(q)->Id(), p.offset, p.value});
  }
  return all;
}

class ExampleProgramReport : public ::testing::Test {
 protected:
  // The instance is created here but checked in SetUp, because ASSERT cannot be used in a
  // constructor.
  ExampleProgramReport() : h_(InstanceOf(ZARNEK_EXAMPLES_MODULE_PATH, "Example Programs")) {}
  void SetUp() override {
    ASSERT_TRUE(h_);
    // The handler records the calls it gets, which lets the tests demand that there were none.
    ASSERT_EQ(h_.controller->lpVtbl->setComponentHandler(h_.controller, handler_->Get()),
              vst3::kResultOk);
  }
  void TearDown() override {
    // Several tests never start processing, or may fail before they do, so only a started instance
    // is stopped.
    if (started_) h_.Stop();
  }
  void Start() {
    ASSERT_TRUE(h_.Start(48000, kBlock));
    // Reached only if the ASSERT above passed, since a failing one returns from the function.
    started_ = true;
  }
  // One block with the given input changes (if any) and output changes
  // object; returns what the plug-in reported.
  Points Process(host::ParameterChanges* in = nullptr) {
    // Without this the points of earlier blocks would be returned again, and "reported once" could
    // not be told from "reported each time".
    out_->Clear();
    vst3::ProcessData* data = block_.Prepare(kBlock, in != nullptr ? in->Get() : nullptr);
    data->outputParameterChanges = out_->Get();
    EXPECT_EQ(h_.processor->lpVtbl->process(h_.processor, data), vst3::kResultOk);
    return pointsOf(*out_);
  }
  double Gain() { return h_.controller->lpVtbl->getParamNormalized(h_.controller, kGain); }
  // Hands back the plug-in's answer unchecked, so each test decides what it demands of it.
  vst3::tresult Select(double program) {
    return h_.controller->lpVtbl->setParamNormalized(h_.controller, kProgram, program);
  }

  HostInstance h_;
  host::Ref<host::ComponentHandler> handler_;
  StereoBlock block_{kBlock};
  host::Ref<host::ParameterChanges> in_;
  host::Ref<host::ParameterChanges> out_;

 private:
  bool started_ = false;
};

TEST_F(ExampleProgramReport, AProgramChosenWhileIdleIsReportedByTheNextBlock) {
  // Processing has not started, so the choice takes effect within the call: the gain goes from
  // Half's 0.5 to 0.0 with no block run.
  ASSERT_EQ(Select(kSilent), vst3::kResultOk);
  EXPECT_EQ(Gain(), 0.0) << "applied at once";
  EXPECT_EQ(handler_->Calls(), std::vector<std::string>{}) << "nothing from inside the host's call";
  Start();
  // The gain changed before this block began, so its report carries offset 0.
  EXPECT_EQ(Process(), (Points{{kGain, 0, 0.0}}));
  EXPECT_EQ(Process(), Points{}) << "reported once";

  // A program that leaves the gain where it is reports nothing.
  ASSERT_EQ(h_.processor->lpVtbl->setProcessing(h_.processor, 0), vst3::kResultOk);
  // Setting the gain to 1.0 by hand puts it where Unity would. The program then really changes
  // from Silent to Unity, yet the gain does not, and it is the gain's change that gets reported.
  ASSERT_EQ(h_.controller->lpVtbl->setParamNormalized(h_.controller, kGain, 1.0), vst3::kResultOk);
  ASSERT_EQ(Select(kUnity), vst3::kResultOk);
  ASSERT_EQ(h_.processor->lpVtbl->setProcessing(h_.processor, 1), vst3::kResultOk);
  EXPECT_EQ(Process(), Points{});
  EXPECT_EQ(handler_->Calls(), std::vector<std::string>{});
}

TEST_F(ExampleProgramReport, AProgramInsideABlockIsReportedAtItsSample) {
  Start();
  // Offsets outside the block are pulled to its nearest frame: -5 is reported at 0, and kBlock +
  // 10 = 74 at 63, the last frame.
  struct {
    vst3::int32 offset;
    vst3::int32 reported;
  } cases[] = {{16, 16}, {-5, 0}, {0, 0}, {kBlock + 10, kBlock - 1}, {kBlock - 1, kBlock - 1}};
  // The program alternates from case to case so that each one really changes the gain; choosing
  // the current program would report nothing.
  double program = kSilent;
  for (const auto& tc : cases) {
    in_->Clear();
    in_->Add(kProgram, tc.offset, program);
    const double expected = program == kSilent ? 0.0 : 1.0;
    EXPECT_EQ(Process(&*in_), (Points{{kGain, tc.reported, expected}})) << tc.offset;
    EXPECT_EQ(Gain(), expected) << tc.offset;
    program = program == kSilent ? kUnity : kSilent;
  }
  in_->Clear();
  // The loop ends on Silent and then flips `program` to Unity. Taking the opposite of `program`
  // therefore chooses Silent again, the program that is already current.
  in_->Add(kProgram, 8, program == kSilent ? kUnity : kSilent);
  EXPECT_EQ(Process(&*in_), Points{}) << "the current program again";
  EXPECT_EQ(handler_->Calls(), std::vector<std::string>{}) << "no restart from the audio thread";
}

TEST_F(ExampleProgramReport, AChoiceLeftPendingIsReportedFromTheBlockStart) {
  Start();
  ASSERT_EQ(Select(kSilent), vst3::kResultOk);
  // An accepted choice does not show in the controller yet: until a block applies it, the gain is
  // still Half's 0.5.
  EXPECT_EQ(Gain(), 0.5) << "pending while processing";
  EXPECT_EQ(Process(), (Points{{kGain, 0, 0.0}}));
  EXPECT_EQ(Gain(), 0.0);
}

// The host stops processing before another block: the choice it was told
// was accepted takes effect then, so what the controller and the state say
// is the chosen program, and the next processed block reports the gain.
TEST_F(ExampleProgramReport, AChoiceLeftPendingWhenProcessingStopsIsAppliedThen) {
  // This instance never processes. Its state after the same choice is the reference for the saved
  // state further down.
  HostInstance idle = InstanceOf(ZARNEK_EXAMPLES_MODULE_PATH, "Example Programs");
  ASSERT_TRUE(idle);
  ASSERT_EQ(idle.controller->lpVtbl->setParamNormalized(idle.controller, kProgram, kSilent),
            vst3::kResultOk);
  host::MemoryStream chosenWhileIdle;
  ASSERT_EQ(idle.component->lpVtbl->getState(idle.component, chosenWhileIdle.Get()),
            vst3::kResultOk);

  Start();
  ASSERT_EQ(Select(kSilent), vst3::kResultOk);
  // No block runs between the choice and this call, so stopping is the only thing that can have
  // applied it.
  ASSERT_EQ(h_.processor->lpVtbl->setProcessing(h_.processor, 0), vst3::kResultOk);
  EXPECT_EQ(Gain(), 0.0);
  EXPECT_EQ(h_.controller->lpVtbl->getParamNormalized(h_.controller, kProgram), kSilent);
  host::MemoryStream saved;
  ASSERT_EQ(h_.component->lpVtbl->getState(h_.component, saved.Get()), vst3::kResultOk);
  // Compares byte for byte: whether a program was applied while idle or by stopping must leave no
  // difference in the saved state.
  EXPECT_TRUE(std::ranges::equal(saved.Bytes(), chosenWhileIdle.Bytes()))
      << "the state of the program chosen while idle";
  EXPECT_EQ(handler_->Calls(), std::vector<std::string>{}) << "nothing from inside the host's call";

  // The report owed for the gain has to outlast the pause in processing, and is then given exactly
  // once.
  ASSERT_EQ(h_.processor->lpVtbl->setProcessing(h_.processor, 1), vst3::kResultOk);
  EXPECT_EQ(Process(), (Points{{kGain, 0, 0.0}}));
  EXPECT_EQ(Process(), Points{}) << "reported once";
}

// An output changes object that refuses or observes: addParameterData answers
// null when `refuse` is set, otherwise a queue whose addPoint records the
// point and the controller's value of that parameter at that moment.
struct ObservingChanges {
  // The plug-in gets this struct as an IParamValueQueue and finds the function table through its
  // first member, so lpVtbl must stay first.
  struct Queue {
    const vst3::IParamValueQueueVtbl* lpVtbl;
    ObservingChanges* owner;
    vst3::ParamID id;
  };
  static vst3::tresult Query(void*, const vst3::char8*, void** obj) {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  // Stands in for both addRef and release. The object lives on the test's stack, so nothing is
  // counted and a release never destroys it.
  static vst3::uint32 Ref(void*) { return 1; }
  static vst3::IParamValueQueue* AddData(void* self, const vst3::ParamID* id, vst3::int32* index) {
    auto* changes = reinterpret_cast<ObservingChanges*>(self);
    if (changes->refuse) return nullptr;
    // There is a single queue, reused for each request, so a later request changes the ID of the
    // queue handed out before. That is enough while one parameter at a time is reported.
    changes->queue.id = *id;
    *index = 0;
    return reinterpret_cast<vst3::IParamValueQueue*>(&changes->queue);
  }
  static vst3::tresult AddPoint(void* self, vst3::int32 offset, double value, vst3::int32* index) {
    auto* q = reinterpret_cast<Queue*>(self);
    vst3::IEditController* c = q->owner->controller;
    q->owner->seen.push_back({q->id, offset, value});
    // Reads the controller from inside the plug-in's own call. If the plug-in told the host first
    // and set its value afterwards, the old gain would be recorded here.
    q->owner->valueSeen.push_back(c->lpVtbl->getParamNormalized(c, q->id));
    *index = 0;
    return vst3::kResultFalse;  // a host may refuse the point; nothing depends on it
  }
  // The entries follow the order of the interface's slots. The null ones are the reading
  // functions, which the plug-in has no need to call on an output object; a call to one would
  // crash the test.
  static constexpr vst3::IParameterChangesVtbl kTable{Query, Ref, Ref, nullptr, nullptr, AddData};
  static constexpr vst3::IParamValueQueueVtbl kQueueTable{Query,   Ref,     Ref,     nullptr,
                                                          nullptr, nullptr, AddPoint};

  // First member for the same reason as in Queue: a pointer to this struct is passed off as an
  // IParameterChanges.
  const vst3::IParameterChangesVtbl* lpVtbl = &kTable;
  // The queue points back to this very object, so a copy of the struct would have a queue that
  // still records into the original.
  Queue queue{&kQueueTable, this, 0};
  // Must be set before the first process call, since AddPoint calls through it without a check.
  vst3::IEditController* controller = nullptr;
  bool refuse = false;
  // Grows in step with valueSeen: entry i of one belongs to entry i of the other.
  Points seen;
  std::vector<double> valueSeen;
};

TEST_F(ExampleProgramReport, TheValueIsInPlaceWhenTheHostIsToldAndFaultyHostObjectsBreakNothing) {
  Start();
  ObservingChanges observing;
  observing.controller = h_.controller;
  // A copy of the table with one slot emptied, so the shared table stays intact for the other
  // cases.
  vst3::IParameterChangesVtbl noSlot = ObservingChanges::kTable;
  noSlot.addParameterData = nullptr;
  // A lone table pointer is all the object this case needs: its address serves as the interface
  // pointer.
  const vst3::IParameterChangesVtbl* withoutSlot = &noSlot;
  // The programs alternate, starting from Half, so each case has a gain change to report and meets
  // its faulty object while doing so.
  struct {
    const char* what;
    vst3::IParameterChanges* out;
    bool refuse;
    double program;
    float heard;
  } cases[] = {
      {"observing", reinterpret_cast<vst3::IParameterChanges*>(&observing), false, kSilent, 0.0f},
      {"refusing", reinterpret_cast<vst3::IParameterChanges*>(&observing), true, kUnity, 1.0f},
      {"no slot", reinterpret_cast<vst3::IParameterChanges*>(&withoutSlot), false, kSilent, 0.0f},
      {"absent", nullptr, false, kUnity, 1.0f},
  };
  for (const auto& tc : cases) {
    observing.refuse = tc.refuse;
    in_->Clear();
    in_->Add(kProgram, 0, tc.program);
    // With the left input at 1.0 the last output sample is the gain, which shows that the program
    // was applied whatever became of the report.
    std::fill(block_.in[0].begin(), block_.in[0].end(), 1.0f);
    vst3::ProcessData* data = block_.Prepare(kBlock, in_->Get());
    data->outputParameterChanges = tc.out;
    EXPECT_EQ(h_.processor->lpVtbl->process(h_.processor, data), vst3::kResultOk) << tc.what;
    EXPECT_EQ(block_.out[0][kBlock - 1], tc.heard) << tc.what;
  }
  // One entry from four cases: the refusing case returns before anything is recorded, and the last
  // two never reach this object.
  EXPECT_EQ(observing.seen, (Points{{kGain, 0, 0.0}}));
  EXPECT_EQ(observing.valueSeen, std::vector<double>{0.0}) << "set before the host hears of it";
}

// Stays outside the fixture, whose SetUp would install a handler; here setComponentHandler is
// never called.
TEST(ExampleProgramReportWithoutHandler, SelectingAndProcessingNeedNoHandler) {
  HostInstance h = InstanceOf(ZARNEK_EXAMPLES_MODULE_PATH, "Example Programs");
  ASSERT_TRUE(h);
  ASSERT_EQ(h.controller->lpVtbl->setParamNormalized(h.controller, kProgram, kSilent),
            vst3::kResultOk);
  EXPECT_EQ(h.controller->lpVtbl->getParamNormalized(h.controller, kGain), 0.0);
  ASSERT_TRUE(h.Start(48000, kBlock));
  StereoBlock block(kBlock);
  host::Ref<host::ParameterChanges> out;
  vst3::ProcessData* data = block.Prepare(kBlock);
  data->outputParameterChanges = out->Get();
  EXPECT_EQ(h.processor->lpVtbl->process(h.processor, data), vst3::kResultOk);
  // The report of a choice made while idle arrives in the block's output changes just as it does
  // with a handler installed.
  EXPECT_EQ(pointsOf(*out), (Points{{kGain, 0, 0.0}}));
  h.Stop();
}

}  // namespace
}  // namespace zarnek::testhost
