// The process path: sub-blocks at the change offsets, changes applied between
// them, channel mapping, transport and the restorations after each sub-block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "host_block.h"

namespace zarnek::coretest {
namespace {

using Trace = std::vector<std::string>;

// The test framework builds a new fixture for each test, so parameter values, traces and mapped
// views carry over between blocks of one test but not between tests.
class ProcessTest : public testing::Test {
 protected:
  void SetUp() override { c_.Start(512, 48000); }
  Core c_;
};

TEST_F(ProcessTest, ChangesSplitTheBlockAndApplyAtTheirOffsets) {
  HostBlock block(512);
  // Offset 128 appears in both queues yet makes only one cut, giving sub-blocks of 128 and 384
  // samples. Offset 600 lies past the end and makes none.
  AddQueue(*block.changes, kGain, {{0, 0.1}, {128, 0.2}});
  AddQueue(*block.changes, kMix, {{128, 0.3}, {600, 0.4}});
  ASSERT_TRUE(c_.Process(block).Ok());

  // The change at 0 comes before any audio, both changes at 128 come between the two sub-blocks,
  // and the one at 600 follows the last.
  EXPECT_EQ(c_.proc->trace, (Trace{"automation 1 0.1", "audio 128", "automation 1 0.2",
                                   "automation 2 0.3", "audio 384", "automation 2 0.4"}));
  ASSERT_EQ(c_.proc->blocks.size(), 2u);
  const SubBlock& first = c_.proc->blocks[0];
  const SubBlock& second = c_.proc->blocks[1];
  // The first sample tells where a view starts: channel 1's samples lie 1000 above channel 0's, so
  // 128 and 1128 show that the second sub-block's views begin 128 samples in.
  EXPECT_EQ(first.firstIn, (std::vector<float>{0, 1000}));
  EXPECT_EQ(first.inLengths, (std::vector<std::size_t>{128, 128}));
  EXPECT_EQ(second.firstIn, (std::vector<float>{128, 1128}));
  EXPECT_EQ(second.outLengths, (std::vector<std::size_t>{384, 384}));
  EXPECT_EQ(first.gain, 0.1);
  // Mix still has its starting value here, because its first change is due only at 128.
  EXPECT_EQ(first.mix, 0.5);
  EXPECT_EQ(second.gain, 0.2);
  EXPECT_EQ(second.mix, 0.3);
  EXPECT_EQ(c_.core->CurrentContext().Param(kMix), 0.4) << "offset 600 applies after the block";
  // Each sub-block wrote its own part of the host's outputs.
  EXPECT_EQ(block.Out(0, 0), block.In(0, 0));
  EXPECT_EQ(block.Out(0, 1), block.In(0, 1));
}

TEST_F(ProcessTest, EqualOffsetsApplyInHostOrderSoTheLastWins) {
  HostBlock block(64);
  AddQueue(*block.changes, kGain, {{32, 0.7}});
  AddQueue(*block.changes, kMix, {{32, 0.1}});
  // This second gain queue lists 32 before 8, so the changes have to be sorted by offset. The sort
  // must keep host order among equals: at 32 the trace shows 0.7, then Mix, then 0.9.
  AddQueue(*block.changes, kGain, {{32, 0.9}, {8, 0.3}});
  ASSERT_TRUE(c_.Process(block).Ok());
  EXPECT_EQ(c_.proc->trace, (Trace{"audio 8", "automation 1 0.3", "audio 24", "automation 1 0.7",
                                   "automation 2 0.1", "automation 1 0.9", "audio 32"}));
  EXPECT_EQ(c_.proc->blocks[2].gain, 0.9);
}

TEST_F(ProcessTest, ZeroAndNegativeLengthBlocks) {
  {
    HostBlock block(0);
    // With changes but no samples, the values are applied and the processor is not called. The
    // next case has neither, and there the processor gets one empty sub-block.
    AddQueue(*block.changes, kGain, {{0, 0.8}});
    ASSERT_TRUE(c_.Process(block).Ok());
    EXPECT_EQ(c_.proc->trace, Trace{"automation 1 0.8"}) << "no sub-block for 0 samples";
  }
  c_.proc->trace.clear();
  {
    HostBlock block(0);
    ASSERT_TRUE(c_.Process(block).Ok());
    EXPECT_EQ(c_.proc->trace, Trace{"audio 0"});
  }
  c_.proc->trace.clear();
  {
    HostBlock block(16);
    // The buffers hold 16 samples but the count is negative. It is treated as 0: the channels stay
    // mapped with length 0 and the output is not written.
    block.data.numSamples = -10;
    ASSERT_TRUE(c_.Process(block).Ok());
    EXPECT_EQ(c_.proc->trace, Trace{"audio 0"});
    EXPECT_EQ(c_.proc->blocks.back().outLengths, (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(block.Out(0, 0)[0], kUntouched);
  }
}

TEST_F(ProcessTest, OffsetsOutsideTheBlockApplyAtItsEdges) {
  HostBlock block(512);
  // -3 acts as offset 0. 512 equals the block length, so no sample follows it and it applies after
  // the audio, as does the largest 32-bit offset, in that order.
  AddQueue(*block.changes, kGain,
           {{-3, 0.6}, {512, 0.2}, {std::numeric_limits<std::int32_t>::max(), 0.4}});
  ASSERT_TRUE(c_.Process(block).Ok());
  EXPECT_EQ(c_.proc->trace,
            (Trace{"automation 1 0.6", "audio 512", "automation 1 0.2", "automation 1 0.4"}));
  EXPECT_EQ(c_.proc->blocks[0].gain, 0.6);
}

TEST_F(ProcessTest, UnknownIDsSplitTheBlockButReachNothing) {
  HostBlock block(256);
  // The cut is made before it matters whether the ID is known, so 256 samples become 100 and 156
  // with no automation callback between them.
  AddQueue(*block.changes, 99, {{100, 0.5}});
  ASSERT_TRUE(c_.Process(block).Ok());
  EXPECT_EQ(c_.proc->trace, (Trace{"audio 100", "audio 156"}));
}

TEST_F(ProcessTest, OutOfRangeValuesClampAndNonFiniteOnesChangeNothing) {
  struct Case {
    double value;
    double stored;
    Trace trace;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Clamped values reach the processor as 1 and 0. NaN and infinity cause neither a callback nor a
  // change, so the 0.5 set before each block remains.
  const std::vector<Case> cases = {
      {1.5, 1.0, {"automation 1 1", "audio 64"}},
      {-0.5, 0.0, {"automation 1 0", "audio 64"}},
      {nan, 0.5, {"audio 64"}},
      {inf, 0.5, {"audio 64"}},
  };
  for (const Case& k : cases) {
    // The core is shared by all cases, so the value is put back first; otherwise the NaN case
    // would find the 0.0 left by the case before it. Setting it before the trace is cleared keeps
    // the reset out of the comparison.
    c_.core->CurrentContext().Params()->Get(kGain)->SetNormalized(0.5);
    c_.proc->trace.clear();
    HostBlock block(64);
    AddQueue(*block.changes, kGain, {{0, k.value}});
    ASSERT_TRUE(c_.Process(block).Ok());
    EXPECT_EQ(c_.proc->trace, k.trace) << k.value;
    EXPECT_EQ(c_.core->CurrentContext().Param(kGain), k.stored) << k.value;
  }
}

TEST_F(ProcessTest, RefusedPointsAndAbsentQueuesAreSkipped) {
  HostBlock block(64);
  // The absent queue comes first, so the test also shows that reading goes on to the queues after
  // it.
  block.changes->AppendMissingQueue();
  host::ParamValueQueue& q = AddQueue(*block.changes, kGain, {{10, 0.9}, {20, 0.3}});
  // The refused point at offset 10 must neither cut the block nor change the gain. Only the point
  // at 20 counts, leaving 20 and 44 samples.
  q.RefusePoint(0);
  ASSERT_TRUE(c_.Process(block).Ok());
  EXPECT_EQ(c_.proc->trace, (Trace{"audio 20", "automation 1 0.3", "audio 44"}));
}

TEST_F(ProcessTest, AFullQueueCoalescesPerParameterAndDropsTheRest) {
  Core small;
  small.Start(64);
  HostBlock block(64);
  std::vector<host::ParamValueQueue::Point> points;
  // These 128 points use up the room for changes. Their offsets repeat 0 to 15 eight times, so the
  // last one entered is at 15 with value 0.127.
  for (std::int32_t i = 0; i < 128; ++i) points.push_back({i % 16, 0.001 * i});
  AddQueue(*block.changes, kGain, points);
  // No entry is free for this change, but gain already has some, so it replaces the last of them
  // and counts as coalesced.
  AddQueue(*block.changes, kGain, {{40, 0.75}});
  // Mix has no entry to take over, so its change is dropped: the block is not cut at 50 and Mix
  // keeps 0.5.
  AddQueue(*block.changes, kMix, {{50, 0.25}});
  ASSERT_TRUE(small.Process(block).Ok());
  process::Context& ctx = small.core->CurrentContext();
  EXPECT_EQ(ctx.CoalescedParameterChanges(), 1);
  EXPECT_EQ(ctx.DroppedParameterChanges(), 1);
  // The coalesced change took over the last gain entry (offset 15) and moved it to 40.
  EXPECT_EQ(small.proc->blocks.back().firstIn[0], 40);
  EXPECT_EQ(ctx.Param(kGain), 0.75);
  EXPECT_EQ(ctx.Param(kMix), 0.5);
}

// A block that is not rendered is silenced (its silence flags stay as the host
// set them), and the results are the same as ever.
TEST_F(ProcessTest, ProcessingOffAndDoubleSamplesSilenceTheHostBuffers) {
  HostBlock block(64);
  block.outputRecords[0].silenceFlags = 0x2;
  // The one element beyond the 64 samples is a guard: it must still be 9.0 after the silencing.
  std::vector<double> wide(65, 9.0);
  double* widePtr = wide.data();
  vst3::AudioBusBuffers wideBus{};
  wideBus.numChannels = 1;
  wideBus.channelBuffers64 = &widePtr;
  // The copy leaves the block's own record untouched, so the same block can be sent again below as
  // an ordinary one.
  vst3::ProcessData doubles = block.data;
  // In VST3 this value selects 64-bit samples, so the host's outputs are then reached through the
  // array of double pointers.
  doubles.symbolicSampleSize = 1;
  doubles.numInputs = 0;
  doubles.numOutputs = 1;
  doubles.outputs = &wideBus;
  EXPECT_EQ(c_.core->Process(&doubles).Message(),
            "process: host requested an unsupported sample size");
  EXPECT_TRUE(base::Is(c_.core->Process(&doubles), bridge::ErrSampleSize));
  EXPECT_EQ(std::vector<double>(wide.begin(), wide.begin() + 64), std::vector<double>(64, 0.0));
  EXPECT_EQ(wide[64], 9.0);

  // Switching processing off is not an error. Process still succeeds and the processor is not
  // called, but the host's outputs are zeroed rather than left with old data.
  ASSERT_TRUE(c_.core->SetProcessing(false).Ok());
  EXPECT_TRUE(c_.Process(block).Ok());

  EXPECT_TRUE(c_.proc->blocks.empty());
  for (float s : block.Out(0, 0)) ASSERT_EQ(s, 0.0f);
  for (float s : block.Out(0, 1)) ASSERT_EQ(s, 0.0f);
  EXPECT_EQ(block.outputRecords[0].silenceFlags, 0x2u);
  EXPECT_EQ(c_.core->Process(nullptr).Message(), "process: nil process data");
}

TEST_F(ProcessTest, SilenceFlagsStayAsTheHostSetThem) {
  HostBlock block(64);
  // Inputs and outputs get different flags, so copying one set over the other would show as well
  // as clearing them.
  block.inputRecords[0].silenceFlags = 0x3;
  block.outputRecords[0].silenceFlags = 0x1;
  ASSERT_TRUE(c_.Process(block).Ok());
  EXPECT_EQ(block.inputRecords[0].silenceFlags, 0x3u);
  EXPECT_EQ(block.outputRecords[0].silenceFlags, 0x1u);
}

TEST_F(ProcessTest, IncompleteOrInactiveBusesStayUnmapped) {
  {
    // A bus is mapped whole or not at all: with 1 of its 2 channels supplied it contributes none.
    // It keeps its place in the bus list with a channel count of 0.
    HostBlock block(64, {1}, {2});
    ASSERT_TRUE(c_.Process(block).Ok());
    EXPECT_TRUE(c_.proc->blocks.back().firstIn.empty()) << "host gave 1 of 2 channels";
    EXPECT_EQ(c_.proc->blocks.back().inBusChannels, std::vector<std::size_t>{0});
    EXPECT_EQ(c_.proc->blocks.back().outBusChannels, std::vector<std::size_t>{2});
  }
  {
    HostBlock block(64);
    // The channel count is right here, but one null pointer is enough to leave out both channels
    // of the bus.
    block.DropInputPointer(0, 1);
    ASSERT_TRUE(c_.Process(block).Ok());
    EXPECT_TRUE(c_.proc->blocks.back().firstIn.empty()) << "one channel pointer absent";
    EXPECT_EQ(c_.proc->blocks.back().firstOut.size(), 2u);
  }
  {
    HostBlock block(64);
    block.outputRecords[0].channelBuffers32 = nullptr;
    ASSERT_TRUE(c_.Process(block).Ok());
    EXPECT_TRUE(c_.proc->blocks.back().firstOut.empty()) << "pointer array absent";
  }
  {
    // This case comes last because the bus stays off for the rest of the test. Its output buffers
    // are not silenced; they keep what the host put there.
    ASSERT_TRUE(c_.core->ActivateBus(bus::MediaTypeAudio, bus::DirectionOutput, 0, false).Ok());
    HostBlock block(64);
    ASSERT_TRUE(c_.Process(block).Ok());
    EXPECT_TRUE(c_.proc->blocks.back().firstOut.empty());
    EXPECT_EQ(c_.proc->blocks.back().firstIn.size(), 2u);
    for (float s : block.Out(0, 1)) ASSERT_EQ(s, kUntouched);
  }
}

// The views are kept from block to block while the host's buffers stay the
// same: every change the host makes between two blocks of one record (other
// buffers, another length, a missing pointer or pointer array, a wrong
// channel count, a bus switched off) shows in the next block, and undoing it maps the bus again.
TEST_F(ProcessTest, TheViewsFollowWhateverTheHostChangesBetweenBlocks) {
  HostBlock block(64);
  HostBlock other(64);
  // The original pointers are saved so that later steps can undo what earlier ones changed in the
  // host's records.
  float* const in1 = block.inputRecords[0].channelBuffers32[1];
  float* const out0 = block.outputRecords[0].channelBuffers32[0];
  float** const outArray = block.outputRecords[0].channelBuffers32;
  // A step is a change made before one block, and the length and mapping that block must show.
  struct Step {
    const char* name;
    std::function<void()> change;
    std::int32_t frames;
    bool inputMapped;
    bool outputMapped;
  };
  // The steps build on one another because the block and the core are shared. Each step that
  // breaks something is followed by one that restores it, so inserting or reordering steps alters
  // what the later ones start from.
  const std::vector<Step> steps = {
      {"first block", [] {}, 64, true, true},
      {"the same buffers again", [] {}, 64, true, true},
      {"another output buffer",
       [&] { block.outputRecords[0].channelBuffers32[0] = other.Out(0, 0).data(); }, 64, true,
       true},
      {"the first output buffer back", [&] { block.outputRecords[0].channelBuffers32[0] = out0; },
       64, true, true},
      {"a shorter block", [&] { block.data.numSamples = 32; }, 32, true, true},
      {"the whole block again", [&] { block.data.numSamples = 64; }, 64, true, true},
      {"an input pointer missing", [&] { block.inputRecords[0].channelBuffers32[1] = nullptr; }, 64,
       false, true},
      {"the pointer back", [&] { block.inputRecords[0].channelBuffers32[1] = in1; }, 64, true,
       true},
      {"no output pointer array", [&] { block.outputRecords[0].channelBuffers32 = nullptr; }, 64,
       true, false},
      {"the array back", [&] { block.outputRecords[0].channelBuffers32 = outArray; }, 64, true,
       true},
      {"one input channel of two", [&] { block.inputRecords[0].numChannels = 1; }, 64, false, true},
      {"two again", [&] { block.inputRecords[0].numChannels = 2; }, 64, true, true},
      {"the output bus off",
       [&] {
         ASSERT_TRUE(
             c_.core->ActivateBus(bus::MediaTypeAudio, bus::DirectionOutput, 0, false).Ok());
       },
       64, true, false},
      {"the output bus on",
       [&] {
         ASSERT_TRUE(c_.core->ActivateBus(bus::MediaTypeAudio, bus::DirectionOutput, 0, true).Ok());
       },
       64, true, true},
      {"no output buses", [&] { block.data.numOutputs = 0; }, 64, true, false},
      {"the output bus listed again", [&] { block.data.numOutputs = 1; }, 64, true, true},
  };
  for (const Step& k : steps) {
    SCOPED_TRACE(k.name);
    k.change();
    // All three buffers are refilled before each block, so samples written in an earlier step
    // cannot pass for output of this one.
    for (std::vector<float>* out : {&block.Out(0, 0), &block.Out(0, 1), &other.Out(0, 0)}) {
      std::fill(out->begin(), out->end(), kUntouched);
    }
    ASSERT_TRUE(c_.Process(block).Ok());
    const SubBlock& seen = c_.proc->blocks.back();
    const auto length = static_cast<std::size_t>(k.frames);
    EXPECT_EQ(seen.inLengths,
              k.inputMapped ? std::vector<std::size_t>(2, length) : std::vector<std::size_t>{});
    EXPECT_EQ(seen.outLengths,
              k.outputMapped ? std::vector<std::size_t>(2, length) : std::vector<std::size_t>{});
    // The layout's bus stays listed even when the host passes no output buses at all; only its
    // channel count falls to 0.
    EXPECT_EQ(seen.inBusChannels, std::vector<std::size_t>{k.inputMapped ? 2u : 0u});
    EXPECT_EQ(seen.outBusChannels, std::vector<std::size_t>{k.outputMapped ? 2u : 0u});
    // The processor copies each input to its output: the buffers the host
    // handed out this time hold the block, and no other buffer was written.
    // The array the host hands out, or handed out before a step without one.
    const float* written = outArray[0];
    for (std::size_t i = 0; i < 64; ++i) {
      // The copy needs both sides mapped. In the step of 32 frames, samples 32 to 63 must keep the
      // fill value.
      const float expected =
          k.outputMapped && k.inputMapped && i < length ? block.In(0, 0)[i] : kUntouched;
      ASSERT_EQ(written[i], expected) << i;
    }
    // Of the two buffers that can serve as output channel 0, this is the one the host did not hand
    // out for this block.
    const std::vector<float>& spare = written == out0 ? other.Out(0, 0) : block.Out(0, 0);
    for (float s : spare) ASSERT_EQ(s, kUntouched);
  }
}

// A layout built without the builder's checks can carry a channel count
// below 1; a host that claims the same count for that bus must not make the
// process path size anything by it.
TEST(ProcessLayout, ABusWithoutChannelsIsNeverMapped) {
  // 0 is the plain edge. -2 would turn into a huge number if it were converted to an unsigned
  // size.
  for (std::int32_t count : {0, -2}) {
    SCOPED_TRACE(count);
    bus::Info odd =
        bus::Info::NewLive(bus::MediaTypeAudio, bus::DirectionInput, count, "Odd", bus::TypeMain);
    bus::Info out =
        bus::Info::NewLive(bus::MediaTypeAudio, bus::DirectionOutput, 2, "Out", bus::TypeMain);
    // The configuration is put together directly from bus records, which is how a count below 1
    // gets into the layout.
    Core c(bus::Configuration({odd, out}, {}));
    c.Start(64, 48000);
    HostBlock block(64, {2}, {2});
    // The block is built with two real channels, and only then is the claimed count changed to
    // match the layout. A comparison of the two counts alone would therefore accept this bus.
    block.inputRecords[0].numChannels = count;
    ASSERT_TRUE(c.Process(block).Ok());
    ASSERT_FALSE(c.proc->blocks.empty());
    EXPECT_TRUE(c.proc->blocks.back().firstIn.empty());
    EXPECT_EQ(c.proc->blocks.back().inBusChannels, std::vector<std::size_t>{0});
    // The bad input bus does not stop the valid output bus from being mapped.
    EXPECT_EQ(c.proc->blocks.back().firstOut.size(), 2u);
  }
}

TEST_F(ProcessTest, MoreHostBusesThanTheLayoutHasAreIgnored) {
  // The host offers two buses in each direction while the layout has one, so the second output
  // must stay unwritten.
  HostBlock block(32, {2, 2}, {2, 2});
  ASSERT_TRUE(c_.Process(block).Ok());
  EXPECT_EQ(c_.proc->blocks.back().firstIn.size(), 2u);
  for (float s : block.Out(1, 0)) ASSERT_EQ(s, kUntouched);
}

process::TransportInfo transportAt(Core& c, std::size_t subBlock) {
  // Checked access turns a sub-block that never ran into an exception instead of a read past the
  // end.
  return c.proc->blocks.at(subBlock).transport;
}

TEST_F(ProcessTest, TransportAdvancesPerSubBlockWhilePlaying) {
  HostBlock block(512);
  block.UseTransport();
  block.transport.state = vst3::kPlaying | vst3::kTempoValid | vst3::kProjectTimeMusicValid |
                          vst3::kContTimeValid | vst3::kBarPositionValid;
  block.transport.tempo = 120;
  block.transport.projectTimeSamples = 1000;
  block.transport.projectTimeMusic = 2.0;
  block.transport.continousTimeSamples = 5000;
  block.transport.barPositionMusic = 1.0;
  // The cut at 240 gives a second sub-block whose transport can be compared with the first.
  AddQueue(*block.changes, kGain, {{240, 0.3}});
  ASSERT_TRUE(c_.Process(block).Ok());

  EXPECT_EQ(transportAt(c_, 0).projectTimeSamples, 1000);
  EXPECT_EQ(transportAt(c_, 0).projectTimeMusic, 2.0);
  process::TransportInfo second = transportAt(c_, 1);
  // Both sample counters move on by the 240 samples already processed: 1000 becomes 1240 and 5000
  // becomes 5240.
  EXPECT_EQ(second.projectTimeSamples, 1240);
  EXPECT_EQ(second.continuousTimeSamples, 5240);
  // 240 samples at 24000 samples per beat (120 BPM, 48 kHz).
  EXPECT_EQ(second.projectTimeMusic, 2.0 + 240.0 / 24000.0);
  // The bar position is not advanced with the musical time; it keeps the host's value throughout
  // the block.
  EXPECT_EQ(second.barPositionMusic, 1.0);
  // The advance is only for the duration of a sub-block. Once Process returns, the context holds
  // the values of the block's start again.
  EXPECT_EQ(c_.core->CurrentContext().transport.projectTimeSamples, 1000);
  EXPECT_EQ(c_.core->CurrentContext().transport.projectTimeMusic, 2.0);

  c_.proc->blocks.clear();
  // The same block is sent again with its change at 240, so there are still two sub-blocks, but
  // with the transport stopped the second sees the same position as the first.
  block.transport.state &= ~vst3::kPlaying;
  ASSERT_TRUE(c_.Process(block).Ok());
  EXPECT_EQ(transportAt(c_, 1).projectTimeSamples, 1000);
  EXPECT_EQ(transportAt(c_, 1).projectTimeMusic, 2.0);
}

TEST_F(ProcessTest, SampleCountersWrapInsteadOfOverflowing) {
  HostBlock block(256);
  block.UseTransport();
  block.transport.state = vst3::kPlaying | vst3::kContTimeValid;
  // One past the maximum is the minimum, so 90 past it is the minimum plus 89, and 100 past it the
  // minimum plus 99. Signed overflow is undefined in C++, so the addition cannot be a plain signed
  // one.
  block.transport.projectTimeSamples = std::numeric_limits<std::int64_t>::max() - 10;
  block.transport.continousTimeSamples = std::numeric_limits<std::int64_t>::max();
  AddQueue(*block.changes, kGain, {{100, 0.3}});
  ASSERT_TRUE(c_.Process(block).Ok());
  // max - 10 + 100 and max + 100, modulo 2^64.
  EXPECT_EQ(transportAt(c_, 1).projectTimeSamples, std::numeric_limits<std::int64_t>::min() + 89);
  EXPECT_EQ(transportAt(c_, 1).continuousTimeSamples,
            std::numeric_limits<std::int64_t>::min() + 99);
}

TEST_F(ProcessTest, TransportFieldsFollowTheirValidityBits) {
  // Only the state bits differ between cases; the check looks at the fields those bits make valid.
  struct Case {
    const char* name;
    std::uint32_t state;
    std::function<void(const process::TransportInfo&)> check;
  };
  const std::vector<Case> cases = {
      {"flags", vst3::kPlaying | vst3::kCycleActive | vst3::kRecording,
       [](const process::TransportInfo& t) {
         EXPECT_TRUE(t.isPlaying && t.isCycling && t.isRecording);
       }},
      {"tempo", vst3::kTempoValid,
       [](const process::TransportInfo& t) {
         EXPECT_TRUE(t.hasTempo);
         EXPECT_EQ(t.tempo, 90);
       }},
      {"time signature", vst3::kTimeSigValid,
       [](const process::TransportInfo& t) {
         EXPECT_TRUE(t.hasTimeSignature);
         EXPECT_EQ(t.timeSigNumerator, 7);
         EXPECT_EQ(t.timeSigDenominator, 8);
       }},
      {"musical time", vst3::kProjectTimeMusicValid,
       [](const process::TransportInfo& t) {
         EXPECT_TRUE(t.hasMusicalTime);
         EXPECT_EQ(t.projectTimeMusic, 12.5);
       }},
      {"bar", vst3::kBarPositionValid,
       [](const process::TransportInfo& t) {
         EXPECT_TRUE(t.hasBarPosition);
         EXPECT_EQ(t.barPositionMusic, 12.0);
       }},
      {"cycle", vst3::kCycleValid,
       [](const process::TransportInfo& t) {
         EXPECT_TRUE(t.hasCycle);
         EXPECT_EQ(t.cycleStartMusic, 8.0);
         EXPECT_EQ(t.cycleEndMusic, 16.0);
       }},
      {"continuous time", vst3::kContTimeValid,
       [](const process::TransportInfo& t) {
         EXPECT_TRUE(t.hasContinuousTime);
         EXPECT_EQ(t.continuousTimeSamples, 4242);
       }},
      {"clock", vst3::kClockValid,
       [](const process::TransportInfo& t) { EXPECT_EQ(t.samplesToNextClock, 33); }},
      {"everything", 0xFFFFFFFFu,
       [](const process::TransportInfo& t) {
         EXPECT_TRUE(t.isPlaying && t.isCycling && t.isRecording);
         EXPECT_TRUE(t.hasTempo && t.hasTimeSignature && t.hasMusicalTime && t.hasBarPosition &&
                     t.hasCycle && t.hasContinuousTime);
         EXPECT_EQ(t.samplesToNextClock, 33);
       }},
      // After a block that had every field: nothing of it may stay behind.
      {"nothing valid", 0,
       [](const process::TransportInfo& t) {
         EXPECT_FALSE(t.isPlaying || t.isCycling || t.isRecording);
         EXPECT_FALSE(t.hasTempo || t.hasTimeSignature || t.hasMusicalTime || t.hasBarPosition ||
                      t.hasCycle || t.hasContinuousTime);
         EXPECT_EQ(t.tempo, 0);
         EXPECT_EQ(t.timeSigNumerator, 0);
         EXPECT_EQ(t.timeSigDenominator, 0);
         EXPECT_EQ(t.projectTimeMusic, 0);
         EXPECT_EQ(t.barPositionMusic, 0);
         EXPECT_EQ(t.cycleStartMusic, 0);
         EXPECT_EQ(t.cycleEndMusic, 0);
         EXPECT_EQ(t.continuousTimeSamples, 0);
         EXPECT_EQ(t.samplesToNextClock, 0);
         EXPECT_EQ(t.projectTimeSamples, 777) << "always copied";
       }},
  };
  // Order matters: all cases share one core, and the last one, with no bits set, follows the one
  // with every bit set, so any value left over from that block would show.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Clearing the log makes index 0 refer to this case's block.
    c_.proc->blocks.clear();
    HostBlock block(32);
    block.UseTransport();
    vst3::ProcessContext& h = block.transport;
    // Every field is filled in whatever the bits say, so a field copied without its bit would
    // appear as 90, 7 or 12.5 instead of 0.
    h.state = k.state;
    h.tempo = 90;
    h.timeSigNumerator = 7;
    h.timeSigDenominator = 8;
    h.projectTimeMusic = 12.5;
    h.barPositionMusic = 12.0;
    h.cycleStartMusic = 8.0;
    h.cycleEndMusic = 16.0;
    h.projectTimeSamples = 777;
    h.continousTimeSamples = 4242;
    h.samplesToNextClock = 33;
    ASSERT_TRUE(c_.Process(block).Ok());
    k.check(transportAt(c_, 0));
  }

  c_.proc->blocks.clear();
  // This block passes no transport at all. The position must return to 0 instead of keeping the
  // 777 of the block before.
  HostBlock none(32);
  ASSERT_TRUE(c_.Process(none).Ok());
  EXPECT_EQ(transportAt(c_, 0).projectTimeSamples, 0);
  EXPECT_FALSE(transportAt(c_, 0).isPlaying);
}

// A processor that throws in the first of two sub-blocks: the failure leaves
// Process, the block's sample count, transport and bus views are back, and the
// next block runs normally.
TEST_F(ProcessTest, AThrowingProcessorLeavesTheContextRestored) {
  HostBlock block(256);
  block.UseTransport();
  block.transport.state = vst3::kPlaying;
  block.transport.projectTimeSamples = 100;
  // The cuts at 64 and 128 make three sub-blocks. The failure in the second means that the change
  // to 0.9 is never applied and the third never runs.
  AddQueue(*block.changes, kGain, {{64, 0.2}, {128, 0.9}});
  c_.proc->onProcess = [](process::Context&, std::size_t index) {
    // Sub-blocks are counted from 0. The trace still lists the second one, because it is recorded
    // before this hook throws.
    if (index == 1) throw std::runtime_error("processor failed");
  };
  EXPECT_THROW((void)c_.Process(block), std::runtime_error);
  EXPECT_EQ(c_.proc->trace, (Trace{"audio 64", "automation 1 0.2", "audio 64"}));

  process::Context& ctx = c_.core->CurrentContext();
  // During the failed sub-block the context described 64 samples; after the exception it must
  // describe all 256 again, and so must the channel views below.
  EXPECT_EQ(ctx.NumSamples(), 256);
  EXPECT_EQ(ctx.transport.projectTimeSamples, 100);
  ASSERT_EQ(ctx.buses->inputBuses.size(), 1u);
  ASSERT_EQ(ctx.buses->inputBuses[0].channels.size(), 2u);
  EXPECT_EQ(ctx.buses->inputBuses[0].channels[0].size(), 256u);
  EXPECT_EQ(ctx.Param(kGain), 0.2) << "applied changes stay applied";

  c_.proc->onProcess = nullptr;
  c_.proc->trace.clear();
  c_.proc->blocks.clear();
  HostBlock next(256);
  AddQueue(*next.changes, kGain, {{10, 0.4}});
  ASSERT_TRUE(c_.Process(next).Ok());
  // Nothing pending survives the failure: a leftover change at 128 would have split the 246
  // samples.
  EXPECT_EQ(c_.proc->trace, (Trace{"audio 10", "automation 1 0.4", "audio 246"}));
  EXPECT_EQ(next.Out(0, 1), next.In(0, 1));
}

TEST_F(ProcessTest, ReportsTheBlockAndEachAppliedChange) {
  HostBlock block(128);
  AddQueue(*block.changes, kGain, {{16, 0.25}});
  AddQueue(*block.changes, 99, {{16, 0.75}});
  ASSERT_TRUE(c_.Process(block).Ok());
  // One report covers the block and one follows for each change. The change for 99 is reported
  // too, although no parameter has that ID.
  ASSERT_EQ(c_.proc->calls.size(), 3u);
  EXPECT_EQ(c_.proc->calls[0].method, "IAudioProcessor.process");
  EXPECT_EQ(c_.proc->calls[0].ints, (std::array<std::int64_t, 3>{128, 1, 1}));
  EXPECT_EQ(c_.proc->calls[1].method, "IAudioProcessor.process.parameter");
  // A change is reported with its parameter ID and its offset, and its value goes in the real
  // field.
  EXPECT_EQ(c_.proc->calls[1].ints, (std::array<std::int64_t, 3>{kGain, 16, 0}));
  EXPECT_EQ(c_.proc->calls[1].real, 0.25);
  EXPECT_EQ(c_.proc->calls[2].ints, (std::array<std::int64_t, 3>{99, 16, 0}));
  EXPECT_EQ(c_.proc->calls[2].real, 0.75);
}

// The processor here receives no automation callbacks, so the new gain can only be seen in the
// context's parameters.
TEST(ProcessPlain, WithoutTheAutomationCapabilityChangesStillApply) {
  auto p = std::make_unique<PlainProcessor>();
  PlainProcessor* proc = p.get();
  std::unique_ptr<bridge::ComponentImpl> core = bridge::NewComponent(std::move(p));
  vst3::ProcessSetup s = SetupRecord(64, 48000);
  ASSERT_TRUE(core->SetupProcessing(&s).Ok());
  ASSERT_TRUE(core->SetProcessing(true).Ok());
  HostBlock block(64);
  AddQueue(*block.changes, kGain, {{20, 0.125}});
  ASSERT_TRUE(core->Process(&block.data).Ok());
  // The change at 20 splits the 64 samples into 20 and 44, which makes two calls.
  EXPECT_EQ(proc->calls, 2);
  EXPECT_EQ(core->CurrentContext().Param(kGain), 0.125);
}

}  // namespace
}  // namespace zarnek::coretest
