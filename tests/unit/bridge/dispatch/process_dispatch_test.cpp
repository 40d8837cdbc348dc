// BridgeAudioProcess around the core: the floating-point environment the DSP
// sees, and the silence a contained failure leaves behind.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "bridge/dispatch/dispatch.h"
#include "fake_component.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace zarnek::bridge::testing {
namespace {

struct Buffers {
  std::vector<float> ch[3];
  float* ptrs[3];
  vst3::AudioBusBuffers buses[2]{};
  vst3::ProcessData data{};

  explicit Buffers(int frames) {
    for (int c = 0; c < 3; ++c) {
      ch[c].assign(static_cast<std::size_t>(frames) + 4, 9.0f);
      ptrs[c] = ch[c].data();
    }
    ptrs[1] = nullptr;  // a host may pass an absent channel
    buses[0].numChannels = 2;
    buses[0].channelBuffers32 = ptrs;
    buses[1].numChannels = 1;
    buses[1].channelBuffers32 = ptrs + 2;
    data.numSamples = frames;
    data.numOutputs = 2;
    data.outputs = buses;
  }
};

TEST(ProcessFailure, SilencesEveryOutputChannelAndReportsFalse) {
  FakeInstance instance;
  instance.fake->mode = Mode::Throw;
  Buffers b(16);
  instance.fake->onProcess = [](vst3::ProcessData* d) {
    d->outputs[0].channelBuffers32[0][3] = 0.5f;  // half-rendered
  };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(BridgeAudioProcess(instance.id, &b.data), vst3::kResultFalse);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.rfind("zarnek: panic in BridgeAudioProcess: fake fault in Process", 0), 0u) << log;
  for (int c : {0, 2}) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b.ch[c][static_cast<std::size_t>(i)], 0.0f);
    EXPECT_EQ(b.ch[c][16], 9.0f) << "nothing past the block is touched";
  }
  EXPECT_EQ(b.ch[1][0], 9.0f);
}

TEST(ProcessFailure, ToleratesRecordsWithoutOutputs) {
  FakeInstance instance;
  instance.fake->mode = Mode::Throw;
  vst3::ProcessData empty{};
  empty.numSamples = 64;
  empty.numOutputs = 3;  // but no array
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(BridgeAudioProcess(instance.id, &empty), vst3::kResultFalse);
  EXPECT_EQ(BridgeAudioProcess(instance.id, nullptr), vst3::kResultFalse);
  ::testing::internal::GetCapturedStderr();
}

TEST(ProcessFailure, SilencesSixtyFourBitBuffersAsDoubles) {
  FakeInstance instance;
  instance.fake->mode = Mode::Throw;
  std::vector<double> wide(8, 9.0);
  double* ptr = wide.data();
  vst3::AudioBusBuffers bus{};
  bus.numChannels = 1;
  bus.channelBuffers64 = &ptr;
  vst3::ProcessData data{};
  data.symbolicSampleSize = 1;
  data.numSamples = 6;
  data.numOutputs = 1;
  data.outputs = &bus;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(BridgeAudioProcess(instance.id, &data), vst3::kResultFalse);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(wide, (std::vector<double>{0, 0, 0, 0, 0, 0, 9, 9}));
}

TEST(ProcessSuccess, LeavesTheOutputsAsTheCoreWroteThem) {
  FakeInstance instance;
  Buffers b(4);
  instance.fake->onProcess = [](vst3::ProcessData* d) {
    d->outputs[0].channelBuffers32[0][0] = 0.25f;
  };
  EXPECT_EQ(BridgeAudioProcess(instance.id, &b.data), vst3::kResultOk);
  EXPECT_EQ(b.ch[0][0], 0.25f);
  EXPECT_EQ(b.ch[0][1], 9.0f);
}

// The process call's hold is the storage claim: a block runs claimed unless
// someone else (a deactivation clearing the storage) has the claim, and then
// it runs unclaimed, which the core answers with silence.
TEST(ProcessClaim, ABlockIsClaimedUnlessTheClaimIsTaken) {
  FakeInstance instance;
  ASSERT_NE(instance.fake->storageClaim, nullptr) << "registration hands over the slot's flag";
  vst3::ProcessData data{};
  EXPECT_EQ(BridgeAudioProcess(instance.id, &data), vst3::kResultOk);
  EXPECT_TRUE(instance.fake->lastProcessClaimed);
  std::atomic<bool>& claim = *instance.fake->storageClaim;
  bool claimedInside = false;
  instance.fake->onProcess = [&](vst3::ProcessData*) { claimedInside = claim.load(); };
  EXPECT_EQ(BridgeAudioProcess(instance.id, &data), vst3::kResultOk);
  EXPECT_TRUE(claimedInside) << "held for the whole call";
  EXPECT_FALSE(claim.load()) << "and freed after it";

  instance.fake->onProcess = nullptr;
  claim.store(true);
  EXPECT_EQ(BridgeAudioProcess(instance.id, &data), vst3::kResultOk);
  EXPECT_FALSE(instance.fake->lastProcessClaimed);
  EXPECT_TRUE(claim.load()) << "the other holder keeps it";
  claim.store(false);
}

// A host that drops its last reference from inside process (through a
// callback the block makes) must not pull the instance from under the rest
// of the call: the instance goes once the call returns.
TEST(ProcessClaim, AFinalReleaseInsideProcessWaitsForTheCallToReturn) {
  std::atomic<int> destroyed{0};
  FakeInstance instance(&destroyed);
  const std::uint64_t id = instance.id;
  FakeComponent* fake = instance.fake;
  int destroyedInside = -1;
  fake->onProcess = [&](vst3::ProcessData*) {
    instance.released = true;
    ComponentRelease(instance.object);
    destroyedInside = destroyed.load();
    fake->lastSetup.sampleRate = 1;  // the core is still there to be used
  };
  vst3::ProcessData data{};
  EXPECT_EQ(BridgeAudioProcess(id, &data), vst3::kResultOk);
  EXPECT_EQ(destroyedInside, 0);
  EXPECT_EQ(destroyed.load(), 1);
  EXPECT_EQ(BridgeAudioProcess(id, &data), vst3::kResultFalse) << "the id is gone";
}

#if defined(__x86_64__) || defined(__i386__)
TEST(ProcessEnvironment, TheCoreRunsInTheDefaultEnvironmentAndTheHostsComesBack) {
  FakeInstance instance;
  std::uint32_t seen = 0;
  instance.fake->onProcess = [&seen](vst3::ProcessData*) { seen = _mm_getcsr(); };
  std::uint32_t saved = _mm_getcsr();
  // Flush-to-zero, denormals-are-zero and round toward zero, as a host may set.
  std::uint32_t host = 0x1F80 | 0x8000 | 0x0040 | 0x6000;
  vst3::ProcessData data{};
  _mm_setcsr(host);
  vst3::tresult r = BridgeAudioProcess(instance.id, &data);
  std::uint32_t after = _mm_getcsr();
  _mm_setcsr(saved);
  EXPECT_EQ(r, vst3::kResultOk);
  EXPECT_EQ(seen & ~0x3Fu, 0x1F80u);
  EXPECT_EQ(after, host);
}
#endif

}  // namespace
}  // namespace zarnek::bridge::testing
