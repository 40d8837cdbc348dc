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
constexpr double kSilent = 1.0;
constexpr double kUnity = 0.0;
constexpr vst3::int32 kBlock = 64;

struct Point {
  vst3::ParamID id;
  vst3::int32 offset;
  double value;
  friend bool operator==(const Point&, const Point&) = default;
};
using Points = std::vector<Point>;

Points pointsOf(const host::ParameterChanges& out) {
  Points all;
  for (vst3::int32 q = 0; q < out.Count(); ++q) {
    for (const auto& p : out.At(q)->Points()) all.push_back({out.At(q)->Id(), p.offset, p.value});
  }
  return all;
}

class ExampleProgramReport : public ::testing::Test {
 protected:
  ExampleProgramReport() : h(instanceOf(ZARNEK_EXAMPLES_MODULE_PATH, "Example Programs")) {}
  void SetUp() override {
    ASSERT_TRUE(h);
    ASSERT_EQ(h.controller->lpVtbl->setComponentHandler(h.controller, handler->Get()),
              vst3::kResultOk);
  }
  void TearDown() override {
    if (started_) h.stop();
  }
  void start() {
    ASSERT_TRUE(h.start(48000, kBlock));
    started_ = true;
  }
  // One block with the given input changes (if any) and output changes
  // object; returns what the plug-in reported.
  Points process(host::ParameterChanges* in = nullptr) {
    out->Clear();
    vst3::ProcessData* data = block.prepare(kBlock, in != nullptr ? in->Get() : nullptr);
    data->outputParameterChanges = out->Get();
    EXPECT_EQ(h.processor->lpVtbl->process(h.processor, data), vst3::kResultOk);
    return pointsOf(*out);
  }
  double gain() { return h.controller->lpVtbl->getParamNormalized(h.controller, kGain); }
  vst3::tresult select(double program) {
    return h.controller->lpVtbl->setParamNormalized(h.controller, kProgram, program);
  }

  HostInstance h;
  host::Ref<host::ComponentHandler> handler;
  StereoBlock block{kBlock};
  host::Ref<host::ParameterChanges> in;
  host::Ref<host::ParameterChanges> out;

 private:
  bool started_ = false;
};

TEST_F(ExampleProgramReport, AProgramChosenWhileIdleIsReportedByTheNextBlock) {
  ASSERT_EQ(select(kSilent), vst3::kResultOk);
  EXPECT_EQ(gain(), 0.0) << "applied at once";
  EXPECT_EQ(handler->Calls(), std::vector<std::string>{}) << "nothing from inside the host's call";
  start();
  EXPECT_EQ(process(), (Points{{kGain, 0, 0.0}}));
  EXPECT_EQ(process(), Points{}) << "reported once";

  // A program that leaves the gain where it is reports nothing.
  ASSERT_EQ(h.processor->lpVtbl->setProcessing(h.processor, 0), vst3::kResultOk);
  ASSERT_EQ(h.controller->lpVtbl->setParamNormalized(h.controller, kGain, 1.0), vst3::kResultOk);
  ASSERT_EQ(select(kUnity), vst3::kResultOk);
  ASSERT_EQ(h.processor->lpVtbl->setProcessing(h.processor, 1), vst3::kResultOk);
  EXPECT_EQ(process(), Points{});
  EXPECT_EQ(handler->Calls(), std::vector<std::string>{});
}

TEST_F(ExampleProgramReport, AProgramInsideABlockIsReportedAtItsSample) {
  start();
  struct {
    vst3::int32 offset;
    vst3::int32 reported;
  } cases[] = {{16, 16}, {-5, 0}, {0, 0}, {kBlock + 10, kBlock - 1}, {kBlock - 1, kBlock - 1}};
  double program = kSilent;
  for (const auto& tc : cases) {
    in->Clear();
    in->Add(kProgram, tc.offset, program);
    const double expected = program == kSilent ? 0.0 : 1.0;
    EXPECT_EQ(process(&*in), (Points{{kGain, tc.reported, expected}})) << tc.offset;
    EXPECT_EQ(gain(), expected) << tc.offset;
    program = program == kSilent ? kUnity : kSilent;
  }
  in->Clear();
  in->Add(kProgram, 8, program == kSilent ? kUnity : kSilent);
  EXPECT_EQ(process(&*in), Points{}) << "the current program again";
  EXPECT_EQ(handler->Calls(), std::vector<std::string>{}) << "no restart from the audio thread";
}

TEST_F(ExampleProgramReport, AChoiceLeftPendingIsReportedFromTheBlockStart) {
  start();
  ASSERT_EQ(select(kSilent), vst3::kResultOk);
  EXPECT_EQ(gain(), 0.5) << "pending while processing";
  EXPECT_EQ(process(), (Points{{kGain, 0, 0.0}}));
  EXPECT_EQ(gain(), 0.0);
}

// An output changes object that refuses or observes: addParameterData answers
// null when `refuse` is set, otherwise a queue whose addPoint records the
// point and the controller's value of that parameter at that moment.
struct ObservingChanges {
  struct Queue {
    const vst3::IParamValueQueueVtbl* lpVtbl;
    ObservingChanges* owner;
    vst3::ParamID id;
  };
  static vst3::tresult query(void*, const vst3::char8*, void** obj) {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  static vst3::uint32 ref(void*) { return 1; }
  static vst3::IParamValueQueue* addData(void* self, const vst3::ParamID* id, vst3::int32* index) {
    auto* changes = reinterpret_cast<ObservingChanges*>(self);
    if (changes->refuse) return nullptr;
    changes->queue.id = *id;
    *index = 0;
    return reinterpret_cast<vst3::IParamValueQueue*>(&changes->queue);
  }
  static vst3::tresult addPoint(void* self, vst3::int32 offset, double value, vst3::int32* index) {
    auto* q = reinterpret_cast<Queue*>(self);
    vst3::IEditController* c = q->owner->controller;
    q->owner->seen.push_back({q->id, offset, value});
    q->owner->valueSeen.push_back(c->lpVtbl->getParamNormalized(c, q->id));
    *index = 0;
    return vst3::kResultFalse;  // a host may refuse the point; nothing depends on it
  }
  static constexpr vst3::IParameterChangesVtbl kTable{query, ref, ref, nullptr, nullptr, addData};
  static constexpr vst3::IParamValueQueueVtbl kQueueTable{query,   ref,     ref,     nullptr,
                                                          nullptr, nullptr, addPoint};

  const vst3::IParameterChangesVtbl* lpVtbl = &kTable;
  Queue queue{&kQueueTable, this, 0};
  vst3::IEditController* controller = nullptr;
  bool refuse = false;
  Points seen;
  std::vector<double> valueSeen;
};

TEST_F(ExampleProgramReport, TheValueIsInPlaceWhenTheHostIsToldAndFaultyHostObjectsBreakNothing) {
  start();
  ObservingChanges observing;
  observing.controller = h.controller;
  vst3::IParameterChangesVtbl noSlot = ObservingChanges::kTable;
  noSlot.addParameterData = nullptr;
  const vst3::IParameterChangesVtbl* withoutSlot = &noSlot;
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
    in->Clear();
    in->Add(kProgram, 0, tc.program);
    std::fill(block.in[0].begin(), block.in[0].end(), 1.0f);
    vst3::ProcessData* data = block.prepare(kBlock, in->Get());
    data->outputParameterChanges = tc.out;
    EXPECT_EQ(h.processor->lpVtbl->process(h.processor, data), vst3::kResultOk) << tc.what;
    EXPECT_EQ(block.out[0][kBlock - 1], tc.heard) << tc.what;
  }
  EXPECT_EQ(observing.seen, (Points{{kGain, 0, 0.0}}));
  EXPECT_EQ(observing.valueSeen, std::vector<double>{0.0}) << "set before the host hears of it";
}

TEST(ExampleProgramReportWithoutHandler, SelectingAndProcessingNeedNoHandler) {
  HostInstance h = instanceOf(ZARNEK_EXAMPLES_MODULE_PATH, "Example Programs");
  ASSERT_TRUE(h);
  ASSERT_EQ(h.controller->lpVtbl->setParamNormalized(h.controller, kProgram, kSilent),
            vst3::kResultOk);
  EXPECT_EQ(h.controller->lpVtbl->getParamNormalized(h.controller, kGain), 0.0);
  ASSERT_TRUE(h.start(48000, kBlock));
  StereoBlock block(kBlock);
  host::Ref<host::ParameterChanges> out;
  vst3::ProcessData* data = block.prepare(kBlock);
  data->outputParameterChanges = out->Get();
  EXPECT_EQ(h.processor->lpVtbl->process(h.processor, data), vst3::kResultOk);
  EXPECT_EQ(pointsOf(*out), (Points{{kGain, 0, 0.0}}));
  h.stop();
}

}  // namespace
}  // namespace zarnek::testhost
