// A block process() does not render reaches the host silent: before
// setProcessing(true), after setProcessing(false), and with 64-bit samples,
// which setupProcessing also refuses without giving up the set-up it had.
// The results stay what they were. A block after no set-up, or only after
// set-ups the processor refused, is answered as one before processing starts.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "module_host.h"
#include "stereo_block.h"
#include "vst3/constants.h"

namespace zarnek::testhost {
namespace {

// Drives processors by hand through the VST3 calls and reads from the output samples what
// process() did. Run refills the outputs with 9 before every block, so 0 means the processor wrote
// silence, 0.25 that it rendered, and 9 that it left the sample alone. The usual order is
// initialize, setupProcessing, setActive, setProcessing, process; each test leaves out, undoes or
// spoils one of these steps. The fixture tests use one probe class, while the parameterized suite
// walks through the audio classes of whole modules.
class UnrenderedBlocks : public ::testing::Test {
 protected:
  // A fatal failure in here keeps GoogleTest from running the test body, so the tests use h_
  // without checking it again.
  void SetUp() override {
    const SharedModule& module = SharedModule::Load(ZARNEK_TEST_MODULE_PATH);
    ASSERT_NE(module.Factory(), nullptr) << module.Error();
    auto cid = module.ClassId("Rounding Probe");
    ASSERT_TRUE(cid.has_value());
    h_ = std::make_unique<HostInstance>(module.Factory(), *cid);
    ASSERT_TRUE(*h_);
  }
  // Inputs 0.75, outputs left at 9 by the host: a rendered block writes 0.25.
  vst3::tresult Run(StereoBlock& block, vst3::int32 frames) {
    // assign() keeps each buffer's length and refills all of it, also past `frames`. That leaves a
    // 9 behind the block to show an overrun, and no result of an earlier Run can pass for a new
    // one.
    for (int c = 0; c < 2; ++c) {
      block.in[c].assign(block.in[c].size(), 0.75f);
      block.out[c].assign(block.out[c].size(), 9.0f);
    }
    return h_->processor->lpVtbl->process(h_->processor, block.Prepare(frames));
  }
  // Held by pointer because the factory and class ID it is built from are known only once SetUp
  // has loaded the module.
  std::unique_ptr<HostInstance> h_;
};

TEST_F(UnrenderedBlocks, BlocksWhileNotProcessingAreSilenced) {
  ASSERT_TRUE(h_->Start(48000, 64));
  StereoBlock block(64);
  ASSERT_EQ(h_->processor->lpVtbl->setProcessing(h_->processor, 0), vst3::kResultOk);
  EXPECT_EQ(Run(block, 48), vst3::kResultOk);
  for (int c = 0; c < 2; ++c) {
    // The block has 48 of the buffer's 64 samples: indices 0 to 47 must be cleared, and index 48,
    // the first one past it, must keep its 9.
    EXPECT_EQ(std::vector<float>(block.out[c].begin(), block.out[c].begin() + 48),
              std::vector<float>(48, 0.0f));
    EXPECT_EQ(block.out[c][48], 9.0f) << "only the block's samples";
  }
  // Switching processing back on is enough to render again: no new setupProcessing call comes
  // between the silenced block and this one.
  ASSERT_EQ(h_->processor->lpVtbl->setProcessing(h_->processor, 1), vst3::kResultOk);
  EXPECT_EQ(Run(block, 48), vst3::kResultOk);
  EXPECT_EQ(block.out[0][0], 0.25f);
  h_->Stop();
}

TEST_F(UnrenderedBlocks, ABlockBeforeSetProcessingIsSilenced) {
  // The steps are made one by one instead of through Start, so that setProcessing can be left out
  // while everything before it has succeeded.
  ASSERT_EQ(h_->component->lpVtbl->initialize(h_->component, nullptr), vst3::kResultOk);
  vst3::ProcessSetup setup{0, vst3::kSample32, 64, 48000};
  ASSERT_EQ(h_->processor->lpVtbl->setupProcessing(h_->processor, &setup), vst3::kResultOk);
  ASSERT_EQ(h_->component->lpVtbl->setActive(h_->component, 1), vst3::kResultOk);
  StereoBlock block(64);
  EXPECT_EQ(Run(block, 64), vst3::kResultOk);
  EXPECT_EQ(block.out[0], std::vector<float>(64, 0.0f));
  EXPECT_EQ(block.out[1], std::vector<float>(64, 0.0f));
}

TEST_F(UnrenderedBlocks, SixtyFourBitSamplesAreRefusedAtSetUpAndSilencedPerBlock) {
  ASSERT_TRUE(h_->Start(48000, 64));
  // VST3 allows setupProcessing only while the component is inactive, so processing and then
  // activity are switched off first. The refusal below is then down to the set-up itself and not
  // to the moment of the call.
  ASSERT_EQ(h_->processor->lpVtbl->setProcessing(h_->processor, 0), vst3::kResultOk);
  ASSERT_EQ(h_->component->lpVtbl->setActive(h_->component, 0), vst3::kResultOk);
  vst3::ProcessSetup wide{0, vst3::kSample64, 64, 96000};
  EXPECT_EQ(h_->processor->lpVtbl->setupProcessing(h_->processor, &wide), vst3::kResultFalse);
  ASSERT_EQ(h_->component->lpVtbl->setActive(h_->component, 1), vst3::kResultOk);
  ASSERT_EQ(h_->processor->lpVtbl->setProcessing(h_->processor, 1), vst3::kResultOk);
  StereoBlock block(64);
  EXPECT_EQ(Run(block, 64), vst3::kResultOk) << "the 32-bit set-up is still in place";
  EXPECT_EQ(block.out[0][63], 0.25f);

  // A host that sends 64-bit blocks anyway gets them back silent, as doubles.
  std::vector<double> left(65, 9.0), right(65, 9.0);
  // Each channel has 65 doubles for a block of 64, so index 64 shows whether the silencing stops
  // in time.
  double* channels[2] = {left.data(), right.data()};
  // Prepare fills in a block for 32-bit samples, and the lines below turn it into a 64-bit one in
  // place. `out` and `channels` are only pointed to, so they must live until process() returns.
  vst3::ProcessData* data = block.Prepare(64);
  data->symbolicSampleSize = vst3::kSample64;
  vst3::AudioBusBuffers out{};
  out.numChannels = 2;
  out.channelBuffers64 = channels;
  data->outputs = &out;
  // The block's input buffers hold floats, which must not be read as doubles, so the bus is taken
  // away.
  data->numInputs = 0;
  data->inputs = nullptr;
  // The answer is kResultFalse here, unlike the kResultOk for a block that comes while processing
  // is off, yet the outputs are cleared all the same.
  EXPECT_EQ(h_->processor->lpVtbl->process(h_->processor, data), vst3::kResultFalse);
  // Clearing by the size of a float would reach only 64 * 4 = 256 bytes, which is the first 32
  // doubles, and leave 9 from left[32] on.
  EXPECT_EQ(std::vector<double>(left.begin(), left.begin() + 64), std::vector<double>(64, 0.0));
  EXPECT_EQ(right[63], 0.0);
  EXPECT_EQ(left[64], 9.0);
  h_->Stop();
}

struct NoSetUpCase {
  // Becomes the end of the test's name, so it must be unique among the cases and keep to letters,
  // digits and underscores.
  const char* name;
  const char* modulePath;
  // The rate of the one set-up the host tries, if it tries one.
  std::optional<double> refusedRate;
};

class BlocksWithoutSetUp : public ::testing::TestWithParam<NoSetUpCase> {};

// Every class of the module, processing on, outputs left at 9 by the host:
// each block comes back silent and answered kResultOk, block after block.
TEST_P(BlocksWithoutSetUp, AreSilencedForEveryClass) {
  const NoSetUpCase& c = GetParam();
  const SharedModule& module = SharedModule::Load(c.modulePath);
  ASSERT_NE(module.Factory(), nullptr) << module.Error();
  const std::vector<std::string> classes = module.AudioClassNames();
  // With an empty list the loop below would check nothing and the test would pass.
  ASSERT_FALSE(classes.empty());
  for (const std::string& name : classes) {
    SCOPED_TRACE(name);
    HostInstance h(module.Factory(), *module.ClassId(name));
    ASSERT_TRUE(h);
    ASSERT_EQ(h.component->lpVtbl->initialize(h.component, nullptr), vst3::kResultOk);
    // Asks whether a rate is present, not whether it is nonzero: the 0.0 case does call
    // setupProcessing, and only std::nullopt skips it.
    if (c.refusedRate) {
      vst3::ProcessSetup setup{0, vst3::kSample32, 64, *c.refusedRate};
      EXPECT_EQ(h.processor->lpVtbl->setupProcessing(h.processor, &setup), vst3::kResultFalse);
    }
    ASSERT_EQ(h.component->lpVtbl->setActive(h.component, 1), vst3::kResultOk);
    ASSERT_EQ(h.processor->lpVtbl->setProcessing(h.processor, 1), vst3::kResultOk);
    StereoBlock block(64);
    // The second round starts from 9 again, so it shows that the processor silences anew and does
    // not merely leave the first round's zeros.
    for (int round = 0; round < 2; ++round) {
      for (int ch = 0; ch < 2; ++ch) {
        block.in[ch].assign(block.in[ch].size(), 0.5f);
        block.out[ch].assign(block.out[ch].size(), 9.0f);
      }
      EXPECT_EQ(h.processor->lpVtbl->process(h.processor, block.Prepare(48)), vst3::kResultOk);
      for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(std::vector<float>(block.out[ch].begin(), block.out[ch].begin() + 48),
                  std::vector<float>(48, 0.0f));
        EXPECT_EQ(block.out[ch][48], 9.0f) << "only the block's samples";
      }
    }
    h.Stop();
  }
}

// NaN has its own cases because every ordered comparison with it is false: a check such as rate <
// low || rate > high would let it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlocksWithoutSetUp,
    ::testing::Values(NoSetUpCase{"SondrelNoSetUp", SONDREL_MODULE_PATH, std::nullopt},
                      NoSetUpCase{"SondrelBelowItsRange", SONDREL_MODULE_PATH, 7999},
                      NoSetUpCase{"SondrelNaN", SONDREL_MODULE_PATH, std::nan("")},
                      NoSetUpCase{"ExamplesNaN", ZARNEK_EXAMPLES_MODULE_PATH, std::nan("")},
                      NoSetUpCase{"ExamplesZero", ZARNEK_EXAMPLES_MODULE_PATH, 0.0},
                      NoSetUpCase{"ExamplesNoSetUp", ZARNEK_EXAMPLES_MODULE_PATH, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarnek::testhost
