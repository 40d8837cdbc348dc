// The channel views of each block follow the host's buffers of that block:
// a host may move its buffers, change the block length, drop a bus or a
// channel, or deactivate a bus from one block to the next, and the
// crossfeed must write exactly where and as far as the current block says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_host.h"
#include "vst3/constants.h"
#include "vst3/records.h"

namespace zarnek::testhost {
namespace {

constexpr vst3::int32 kMaxBlock = 256;
constexpr float kUntouched = -7.0f;

// Two sets of output buffers the host can point its one output bus at.
struct OutputSets {
  std::vector<float> set[2][2];

  OutputSets() {
    for (auto& s : set)
      for (auto& ch : s) ch.assign(kMaxBlock, kUntouched);
  }
  void Reset() {
    for (auto& s : set)
      for (auto& ch : s) ch.assign(kMaxBlock, kUntouched);
  }
  // Samples written from the front of channel `c` of set `s`; -1 when
  // anything after them was touched.
  int Written(int s, int c) const {
    const std::vector<float>& ch = set[s][c];
    int n = 0;
    while (n < kMaxBlock && ch[n] != kUntouched) ++n;
    for (int i = n; i < kMaxBlock; ++i) {
      if (ch[i] != kUntouched) return -1;
    }
    return n;
  }
};

struct Step {
  std::string name;
  int outputSet;  // which buffers the channel pointers name
  vst3::int32 numSamples;
  vst3::int32 numInputs;   // 1, or 0 for no input bus
  vst3::int32 inChannels;  // the input bus's channel count
  vst3::int32 numOutputs;
  bool outputArray;  // false: the bus record has no pointer array
  bool outputActive;
  int expectWritten[2];  // samples written into set 0 and set 1
  int rightSet = -1;     // the right channel's buffers, when not `outputSet`'s
};

TEST(BusMapping, EachBlockMapsTheBuffersTheHostGivesThen) {
  const SharedModule& module = SharedModule::Load(SONDREL_MODULE_PATH);
  ASSERT_NE(module.Factory(), nullptr) << module.Error();
  HostInstance h(module.Factory(), module.ClassId("Sondrel").value_or(vst3::TUID{}));
  ASSERT_TRUE(h && h.Start(48000, kMaxBlock));

  std::vector<float> in[2];
  for (auto& ch : in) ch.assign(kMaxBlock, 0.25f);
  float* inPtr[2] = {in[0].data(), in[1].data()};
  OutputSets out;
  float* outPtr[2] = {};
  vst3::AudioBusBuffers inBus{};
  vst3::AudioBusBuffers outBus{};
  vst3::ProcessData data{};

  // The host reuses one pointer array and one record per bus, changing them
  // in place between blocks, as hosts do.
  const std::vector<Step> steps = {
      {"first block", 0, 64, 1, 2, 1, true, true, {64, 0}},
      {"buffers moved, block shorter", 1, 32, 1, 2, 1, true, true, {0, 32}},
      {"buffers moved back, block longer", 0, 128, 1, 2, 1, true, true, {128, 0}},
      {"no output bus", 0, 64, 1, 2, 0, true, true, {0, 0}},
      {"output bus without a pointer array", 0, 64, 1, 2, 1, false, true, {0, 0}},
      {"output bus back", 1, 48, 1, 2, 1, true, true, {0, 48}},
      {"output bus deactivated", 0, 64, 1, 2, 1, true, false, {0, 0}},
      {"output bus active again", 0, 16, 1, 2, 1, true, true, {16, 0}},
      // An unmapped input leaves the crossfeed nothing to filter: it zeroes
      // the outputs it was given instead.
      {"input bus with one channel", 1, 40, 1, 1, 1, true, true, {0, 40}},
      {"no input bus", 0, 24, 0, 2, 1, true, true, {24, 0}},
      {"all back", 1, 200, 1, 2, 1, true, true, {0, 200}},
      // One channel pointer moves inside an array that stays where it was.
      {"only the right channel moved", 1, 64, 1, 2, 1, true, true, {64, 0}, 0},
      {"the right channel back", 1, 64, 1, 2, 1, true, true, {0, 64}},
      {"only the left channel moved", 0, 64, 1, 2, 1, true, true, {64, 0}, 1},
  };
  bool outputActive = true;
  for (const Step& k : steps) {
    SCOPED_TRACE(k.name);
    out.Reset();
    // Switched only when it changes, so that blocks in between keep the
    // views the last one mapped where the buffers stay.
    if (k.outputActive != outputActive) {
      h.component->lpVtbl->activateBus(h.component, vst3::kAudio, vst3::kOutput, 0,
                                       k.outputActive ? 1 : 0);
      outputActive = k.outputActive;
    }
    const int channelSet[2] = {k.outputSet, k.rightSet < 0 ? k.outputSet : k.rightSet};
    outPtr[0] = out.set[channelSet[0]][0].data();
    outPtr[1] = out.set[channelSet[1]][1].data();
    inBus.numChannels = k.inChannels;
    inBus.channelBuffers32 = inPtr;
    outBus.numChannels = 2;
    outBus.channelBuffers32 = k.outputArray ? outPtr : nullptr;
    data.symbolicSampleSize = vst3::kSample32;
    data.numSamples = k.numSamples;
    data.numInputs = k.numInputs;
    data.inputs = k.numInputs > 0 ? &inBus : nullptr;
    data.numOutputs = k.numOutputs;
    data.outputs = k.numOutputs > 0 ? &outBus : nullptr;
    ASSERT_EQ(h.processor->lpVtbl->process(h.processor, &data), vst3::kResultOk);
    // Only one set is written in a block; each channel is written where its
    // own pointer points.
    const int length = k.expectWritten[0] + k.expectWritten[1];
    for (int s = 0; s < 2; ++s) {
      for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(out.Written(s, c), channelSet[c] == s ? length : 0)
            << "set " << s << " channel " << c;
      }
    }
  }
  h.Stop();
}

}  // namespace
}  // namespace zarnek::testhost
