// Factory programs through the binary interface: the program-change parameter,
// selections from the controller while idle and while processing, the host's
// program changes inside a block, and state loads. The test classes record
// each ApplyFactoryProgram call in read-only parameters and add the current
// program's number (index + 1) to their audio.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "module_host.h"
#include "program_host.h"
#include "stereo_block.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/factory_interfaces.h"

namespace zarnek::testhost {
namespace {

// IDs of the read-only parameters that hold the test class's records: how often a program was
// applied, and which came last, as index + 1. The program parameter has its own ID, 9, apart from
// these.
constexpr vst3::ParamID kApplications = 0;
constexpr vst3::ParamID kLastProgram = 1;
constexpr vst3::ParamID kOverlaps = 2;
constexpr vst3::ParamID kProgram = 9;
constexpr vst3::int32 kBlock = 64;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// For tests that need the factory itself, such as those where no instance may come into being. The
// tests on a ready instance use ProgramsABC.
class ProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = &SharedModule::Load(ZARNEK_TEST_MODULE_PATH);
    ASSERT_NE(module_->Factory(), nullptr) << module_->Error();
  }
  vst3::TUID Cid(const char* name) const {
    auto id = module_->ClassId(name);
    EXPECT_TRUE(id.has_value()) << name;
    // An unknown class name has already failed the test above; the fallback only avoids reading an
    // empty optional.
    return id.value_or(vst3::TUID{});
  }
  vst3::IPluginFactory* Factory() const { return module_->Factory(); }

  const SharedModule* module_ = nullptr;
};

double applications(const HostInstance& h) { return PlainValue(h, kApplications); }

// Passes the normalized value on as it is and returns the raw answer, so that tests can also send
// NaN or values out of range.
vst3::tresult select(const HostInstance& h, double normalized) {
  return h.controller->lpVtbl->setParamNormalized(h.controller, kProgram, normalized);
}

// The program mark of each frame of the block's left output.
std::vector<float> process(HostInstance& h, StereoBlock& block, host::ParameterChanges* changes) {
  // The mark is 0 until the first application: at the start program 1 is current as the default,
  // but it has not been applied. Marks 1, 2 and 3 then stand for programs 0, 1 and 2.
  EXPECT_EQ(h.processor->lpVtbl->process(h.processor,
                                         block.Prepare(kBlock, changes ? changes->Get() : nullptr)),
            vst3::kResultOk);
  return std::vector<float>(block.out[0].begin(), block.out[0].begin() + kBlock);
}

// One "Programs ABC" instance, processing once start() has been called.
class ProgramsABC : public ::testing::Test {
 protected:
  ProgramsABC() : h_(InstanceOf(ZARNEK_TEST_MODULE_PATH, "Programs ABC")) {}
  void SetUp() override { ASSERT_TRUE(h_); }
  void TearDown() override {
    // A test that never called Start, or failed in it, leaves nothing to stop.
    if (started_) h_.Stop();
  }
  void Start() {
    ASSERT_TRUE(h_.Start(48000, kBlock));
    started_ = true;
  }
  std::vector<float> Process(bool withChanges) {
    // The changes object is not cleared between blocks, so a second Process(true) sends the same
    // changes again. Process(false) sends none.
    return testhost::process(h_, block_, withChanges ? &*changes_ : nullptr);
  }

  HostInstance h_;
  StereoBlock block_{kBlock};
  host::Ref<host::ParameterChanges> changes_;

 private:
  bool started_ = false;
};

// `first` frames of mark a, then the rest of mark b.
std::vector<float> marks(std::size_t first, float a, float b) {
  // marks(20, 0, 3) is 20 frames of 0 and 44 of 3; with `first` 0 the whole block has mark b.
  // `first` must not exceed kBlock.
  std::vector<float> v(kBlock, b);
  std::fill_n(v.begin(), first, a);
  return v;
}

TEST_F(ProgramsABC, TheProgramParameterFollowsTheProcessorsOwn) {
  vst3::IEditController* c = h_.controller;
  ASSERT_EQ(c->lpVtbl->getParameterCount(c), 4);
  vst3::ParameterInfo info{};
  // Index 3 comes after the three recording parameters, which have indexes 0 to 2; the ID is a
  // separate number and stays 9.
  ASSERT_EQ(c->lpVtbl->getParameterInfo(c, 3, &info), vst3::kResultOk);
  EXPECT_EQ(info.id, kProgram);
  EXPECT_EQ(Text(info.title), "Program");
  EXPECT_EQ(Text(info.shortTitle), "Program");
  // Programs A, B and C make two steps, so the default, index 1, is 1/2 = 0.5 when normalized.
  EXPECT_EQ(info.stepCount, 2);
  EXPECT_EQ(info.flags, 0x8009);
  EXPECT_EQ(info.defaultNormalizedValue, 0.5);
  EXPECT_EQ(c->lpVtbl->getParamNormalized(c, kProgram), 0.5);

  vst3::char16 name[128] = {};
  ASSERT_EQ(c->lpVtbl->getParamStringByValue(c, kProgram, 1.0, name), vst3::kResultOk);
  EXPECT_EQ(Text(name), "C");
  // A lower-case "a" has to find program "A", index 0. The value starts at -1, which no lookup
  // could give, so an untouched result would show.
  vst3::char16 typed[128] = {u'a', 0};
  double value = -1;
  ASSERT_EQ(c->lpVtbl->getParamValueByString(c, kProgram, typed, &value), vst3::kResultOk);
  EXPECT_EQ(value, 0.0);
  // The conversion rounds to the nearest program, with halves going up: 0.74 * 2 = 1.48 gives 1,
  // and 0.75 * 2 = 1.5 gives 2.
  EXPECT_EQ(c->lpVtbl->normalizedParamToPlain(c, kProgram, 0.74), 1.0);
  EXPECT_EQ(c->lpVtbl->normalizedParamToPlain(c, kProgram, 0.75), 2.0);
}

TEST_F(ProgramsTest, AnInvalidListCreatesNoInstanceAndSaysWhyOnce) {
  struct {
    const char* className;
    const char* line;
  } cases[] = {
      {"Invalid Programs: default", "zarnek: invalid factory program list: invalid argument\n"},
      {"Invalid Programs: list name", "zarnek: invalid factory program list: invalid argument\n"},
      {"Invalid Programs: list ID", "zarnek: invalid factory program list: invalid argument\n"},
      {"Invalid Programs: program name",
       "zarnek: empty name for factory program 2: invalid argument\n"},
      {"Invalid Programs: parameter ID",
       "zarnek: register factory program parameter: parameter ID already registered: 2\n"},
  };
  for (const auto& tc : cases) {
    // Starts as a made-up non-null pointer, so the test can see that a failed creation really sets
    // it to null.
    void* obj = reinterpret_cast<void*>(0x1);
    ::testing::internal::CaptureStderr();
    vst3::tresult r = Factory()->lpVtbl->createInstance(Factory(), vst3::AsChar8(Cid(tc.className)),
                                                        vst3::AsChar8(vst3::IID_IComponent), &obj);
    // The whole captured text must equal the one line, so a message written twice fails as surely
    // as a missing one.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), tc.line) << tc.className;
    EXPECT_EQ(r, vst3::kNoInterface) << tc.className;
    EXPECT_EQ(obj, nullptr) << tc.className;
  }
}

TEST_F(ProgramsABC, WhileIdleTheControllerAppliesAtOnceAndARepeatAppliesNothing) {
  ASSERT_EQ(select(h_, 1.0), vst3::kResultOk);
  EXPECT_EQ(applications(h_), 1);
  // The recorded number is index + 1, so program 2 reads as 3 here while the program parameter
  // itself reads 2.
  EXPECT_EQ(PlainValue(h_, kLastProgram), 3) << "program 2";
  EXPECT_EQ(PlainValue(h_, kProgram), 2);
  ASSERT_EQ(select(h_, 1.0), vst3::kResultOk);
  // 0.9 * 2 = 1.8 rounds to 2. A repeat is judged by the program it selects, not by the normalized
  // value.
  ASSERT_EQ(select(h_, 0.9), vst3::kResultOk) << "also program 2";
  EXPECT_EQ(applications(h_), 1);
}

TEST_F(ProgramsABC, ValuesThatSelectNoProgramAreRefusedAndOthersClampToTheList) {
  // Order matters, as all rows run on one instance. The three non-finite values come first and
  // must leave the default, 1, in place. Among the rest, 0.25 * 2 = 0.5 rounds up to 1 while
  // 0.2499999 falls to 0, and 2^63 is past what a signed 64-bit integer holds, so it must be
  // clamped before any such conversion.
  struct {
    double value;
    vst3::tresult result;
    double program;
  } cases[] = {
      {kNaN, vst3::kResultFalse, 1}, {kInf, vst3::kResultFalse, 1}, {-kInf, vst3::kResultFalse, 1},
      {1e300, vst3::kResultOk, 2},   {-1e300, vst3::kResultOk, 0},  {0x1p63, vst3::kResultOk, 2},
      {-0.0, vst3::kResultOk, 0},    {0.25, vst3::kResultOk, 1},    {0.2499999, vst3::kResultOk, 0},
      {5e-324, vst3::kResultOk, 0},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(select(h_, tc.value), tc.result) << tc.value;
    EXPECT_EQ(PlainValue(h_, kProgram), tc.program) << tc.value;
  }
  EXPECT_EQ(PlainValue(h_, kOverlaps), 0);
}

TEST_F(ProgramsABC, WhileProcessingTheControllersChoiceWaitsForTheNextBlock) {
  Start();
  ASSERT_EQ(select(h_, 0.0), vst3::kResultOk);
  EXPECT_EQ(applications(h_), 0);
  EXPECT_EQ(PlainValue(h_, kProgram), 1) << "still the default until audio applies it";
  // The first argument 0 leaves no frames of the old mark: a choice from the controller sounds
  // from frame 0.
  EXPECT_EQ(Process(false), marks(0, 0, 1)) << "program 0 from the block's start";
  EXPECT_EQ(applications(h_), 1);
  EXPECT_EQ(PlainValue(h_, kProgram), 0);
  // The choice was used up by the block before, so the mark stays and the count does not rise.
  EXPECT_EQ(Process(false), marks(0, 0, 1));
  EXPECT_EQ(applications(h_), 1);
}

TEST_F(ProgramsABC, AHostChangeToThePendingProgramAppliesItOnceAtItsPosition) {
  Start();
  ASSERT_EQ(select(h_, 1.0), vst3::kResultOk);
  // The host asks for the program that is already pending. Frames 0 to 19 keep mark 0, so the
  // pending choice does not go ahead at the block's start but waits for the host's position.
  changes_->Add(kProgram, 20, 1.0);
  EXPECT_EQ(Process(true), marks(20, 0, 3));
  EXPECT_EQ(applications(h_), 1);
  // Had the pending choice survived the host's change, this block would apply it and the count
  // would be 2.
  EXPECT_EQ(Process(false), marks(0, 0, 3));
  EXPECT_EQ(applications(h_), 1);
}

TEST_F(ProgramsABC, AHostChangeToAnotherProgramLeavesThePendingOneForALaterBlock) {
  Start();
  ASSERT_EQ(select(h_, 0.0), vst3::kResultOk);
  changes_->Add(kProgram, 10, 1.0);
  EXPECT_EQ(Process(true), marks(10, 0, 3));
  // The same host change is sent again. Program 2 is current, so nothing is applied, but a block
  // that carries a program change still holds the pending choice back.
  EXPECT_EQ(Process(true), marks(0, 3, 3)) << "the host keeps program 2";
  EXPECT_EQ(applications(h_), 1);
  // The first block without a host program change finally applies program 0.
  EXPECT_EQ(Process(false), marks(0, 0, 1)) << "then the controller's program 0";
  EXPECT_EQ(applications(h_), 2);
}

TEST_F(ProgramsABC, HostProgramChangesApplyAtTheirPositionsAndNothingElseReachesTheProgram) {
  Start();
  changes_->Add(kProgram, 8, 0.0);
  changes_->Add(kProgram, 16, kNaN);
  changes_->Add(kProgram, 24, 0.6);  // program 1 again, after program 0
  changes_->Add(kProgram, 40, 7.0);  // clamped to program 2
  // Built up by overlapping fills: mark 1 from frame 8, 2 from 24, 3 from 40. Nothing happens at
  // 16, because NaN selects no program, and 0.6 * 2 = 1.2 rounds to 1. That makes three
  // applications from four changes.
  std::vector<float> expected = marks(8, 0, 1);
  std::fill(expected.begin() + 24, expected.end(), 2.0f);
  std::fill(expected.begin() + 40, expected.end(), 3.0f);
  EXPECT_EQ(Process(true), expected);
  EXPECT_EQ(applications(h_), 3);
  EXPECT_EQ(PlainValue(h_, kProgram), 2);
}

TEST_F(ProgramsABC, StoppingAppliesTheChoiceLeftPendingAndTheNextBlockPlaysIt) {
  Start();
  ASSERT_EQ(select(h_, 1.0), vst3::kResultOk);
  ASSERT_EQ(h_.processor->lpVtbl->setProcessing(h_.processor, 0), vst3::kResultOk);
  // Read before processing resumes, so it was stopping that applied the choice and not a later
  // block.
  EXPECT_EQ(applications(h_), 1);
  EXPECT_EQ(PlainValue(h_, kProgram), 2);
  ASSERT_EQ(h_.processor->lpVtbl->setProcessing(h_.processor, 1), vst3::kResultOk);
  EXPECT_EQ(Process(false), marks(0, 0, 3));
  EXPECT_EQ(applications(h_), 1) << "not applied again";

  // Stopping with nothing pending applies nothing; a choice made after
  // processing stopped applies at once.
  ASSERT_EQ(h_.processor->lpVtbl->setProcessing(h_.processor, 0), vst3::kResultOk);
  EXPECT_EQ(applications(h_), 1);
  // 0.5 is program 1, recorded as 2. The count goes up at once because processing is off.
  ASSERT_EQ(select(h_, 0.5), vst3::kResultOk);
  EXPECT_EQ(applications(h_), 2);
  EXPECT_EQ(PlainValue(h_, kLastProgram), 2);
  ASSERT_EQ(h_.processor->lpVtbl->setProcessing(h_.processor, 1), vst3::kResultOk);
  EXPECT_EQ(Process(false), marks(0, 0, 2));
  EXPECT_EQ(applications(h_), 2);
}

TEST_F(ProgramsABC, ALoadedStateRestoresTheProgramWithoutApplyingItAndDropsAPendingOne) {
  HostInstance source = InstanceOf(ZARNEK_TEST_MODULE_PATH, "Programs ABC");
  ASSERT_TRUE(source);
  // Applied at once since this instance is idle, so the saved state holds program 2 with one
  // application on record.
  ASSERT_EQ(select(source, 1.0), vst3::kResultOk);
  host::MemoryStream saved;
  ASSERT_EQ(source.component->lpVtbl->getState(source.component, saved.Get()), vst3::kResultOk);

  Start();
  // Left pending on purpose. If the load did not drop it, the block below would apply program 0,
  // and the count would be 2 and the last program 1.
  ASSERT_EQ(select(h_, 0.0), vst3::kResultOk);
  host::MemoryStream load(saved.Bytes());
  ASSERT_EQ(h_.component->lpVtbl->setState(h_.component, load.Get()), vst3::kResultOk);
  EXPECT_EQ(PlainValue(h_, kProgram), 2);
  // The output is not looked at; the block only gives a pending choice its chance to be applied.
  Process(false);
  EXPECT_EQ(applications(h_), 1) << "the source's count, restored; nothing applied here";
  EXPECT_EQ(PlainValue(h_, kLastProgram), 3);

  // The controller's side of the same state.
  HostInstance c = InstanceOf(ZARNEK_TEST_MODULE_PATH, "Programs ABC");
  ASSERT_TRUE(c);
  host::MemoryStream again(saved.Bytes());
  // Takes the component's state through the controller's own entry point, which has to restore the
  // program just as setState does.
  ASSERT_EQ(c.controller->lpVtbl->setComponentState(c.controller, again.Get()), vst3::kResultOk);
  EXPECT_EQ(c.controller->lpVtbl->getParamNormalized(c.controller, kProgram), 1.0);
  ASSERT_EQ(select(c, 1.0), vst3::kResultOk);
  // Reselecting the loaded program adds nothing to the restored count of 1; a program that had not
  // become current would have been applied.
  EXPECT_EQ(applications(c), 1) << "program 2 is current after the load";
}

TEST_F(ProgramsTest, ASingleProgramIsAlwaysCurrent) {
  HostInstance h(Factory(), Cid("Single Program"));
  ASSERT_TRUE(h);
  vst3::IEditController* c = h.controller;
  vst3::ParameterInfo info{};
  ASSERT_EQ(c->lpVtbl->getParameterInfo(c, 3, &info), vst3::kResultOk);
  EXPECT_EQ(info.id, kProgram);
  // One program leaves no steps, so each normalized value means program 0, the default included.
  EXPECT_EQ(info.stepCount, 0);
  EXPECT_EQ(info.flags, 0x8009);
  EXPECT_EQ(info.defaultNormalizedValue, 0.0);
  for (double v : {0.0, 0.3, 1.0}) {
    EXPECT_EQ(c->lpVtbl->normalizedParamToPlain(c, kProgram, v), 0.0) << v;
    EXPECT_EQ(select(h, v), vst3::kResultOk) << v;
  }
  ASSERT_TRUE(h.Start(48000, kBlock));
  StereoBlock block(kBlock);
  host::Ref<host::ParameterChanges> changes;
  changes->Add(kProgram, 5, 1.0);
  // The host's change names the program that is already current, so it is never applied and the
  // marks stay 0 for the whole block.
  EXPECT_EQ(process(h, block, &*changes), marks(0, 0, 0));
  EXPECT_EQ(applications(h), 0);
  // This test makes its own instance, which the fixture does not stop.
  h.Stop();
}

}  // namespace
}  // namespace zarnek::testhost
