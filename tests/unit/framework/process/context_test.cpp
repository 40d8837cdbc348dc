// Construction, sample count, channel helpers, events and bus views.
#include <gtest/gtest.h>

#include <vector>

#include "framework/bus/builder.h"
#include "framework/param/builder.h"
#include "framework/process/context.h"
#include "framework/process/context_control.h"
#include "framework/process/multibus.h"

namespace zarnek::process {
namespace {

// The capacity follows the block size but stays between 128 and 16384: 64 gives 128, 1000 gives
// 1000 and 100000 gives 16384. The stored maximum block size is not capped that way; only negative
// sizes are raised to 0.
TEST(NewContext, SizesTheChangeQueueByTheBlockSize) {
  struct Case {
    std::int32_t maxBlock;
    std::int64_t capacity;
    std::int32_t storedMax;
  };
  for (const Case& c : {Case{64, 128, 64}, Case{128, 128, 128}, Case{1000, 1000, 1000},
                        Case{16384, 16384, 16384}, Case{100000, 16384, 100000}, Case{0, 128, 0},
                        Case{-5, 128, 0}, Case{2147483647, 16384, 2147483647}}) {
    auto made = NewContext(c.maxBlock, nullptr);
    ASSERT_TRUE(made.Ok()) << made.error.Message();
    const Context& ctx = *made.value;
    EXPECT_EQ(ctx.ParameterChangeCapacity(), c.capacity) << c.maxBlock;
    EXPECT_EQ(ctx.MaxBlockSize(), c.storedMax) << c.maxBlock;
  }
}

// A new context has no channels, buses, changes or events, but its input event queue already has
// room for at least 128 events.
TEST(NewContext, StartsEmpty) {
  param::Registry registry;
  Context ctx(512, &registry);
  EXPECT_EQ(ctx.Params(), &registry);
  EXPECT_TRUE(ctx.input.empty());
  EXPECT_TRUE(ctx.output.empty());
  EXPECT_EQ(ctx.buses, nullptr);
  EXPECT_EQ(ctx.NumSamples(), 0);
  EXPECT_FALSE(ctx.HasParameterChanges());
  EXPECT_FALSE(ctx.HasInputEvents());
  EXPECT_FALSE(ctx.transport.isPlaying);
  EXPECT_EQ(ctx.transport.projectTimeSamples, 0);
  EXPECT_GE(ctx.Events().Input().Capacity(), 128u);
}

// Until a count is set, the length comes from the first input channel if it has samples, otherwise
// from the first output channel. The steps build on each other, so their order matters.
TEST(NumSamples, ExplicitCountOrFirstChannel) {
  std::vector<float> in(100), out(256), empty;
  Context ctx(512, nullptr);
  const ContextControl core(ctx);
  core.Output() = {ChannelView(out)};
  EXPECT_EQ(ctx.NumSamples(), 256);
  core.Input() = {ChannelView(empty)};
  EXPECT_EQ(ctx.NumSamples(), 256);  // an empty first input does not count
  core.Input() = {ChannelView(in)};
  EXPECT_EQ(ctx.NumSamples(), 100);
  // A negative count is stored as 0. It also counts as explicit, so the result is 0 and not the
  // 100 samples of the input.
  core.SetNumSamples(-5);
  EXPECT_EQ(ctx.NumSamples(), 0);
  // An explicit 0 must not be taken for "not set", or an empty block would be processed as 100
  // samples.
  core.SetNumSamples(0);
  EXPECT_EQ(ctx.NumSamples(), 0);
  core.SetNumSamples(37);
  EXPECT_EQ(ctx.NumSamples(), 37);
}

TEST(Channels, ClearZeroesOutputsOnly) {
  std::vector<float> in(8, 1.0f), a(8, 2.0f), b(8, 3.0f);
  Context ctx(8, nullptr);
  const ContextControl core(ctx);
  core.Input() = {ChannelView(in)};
  // The second view covers only indices 2 to 5 of b. The 3s on either side of it show that Clear
  // stays within the view.
  core.Output() = {ChannelView(a), ChannelView(b).subspan(2, 4)};
  ctx.Clear();
  EXPECT_EQ(a, std::vector<float>(8, 0.0f));
  EXPECT_EQ(b, (std::vector<float>{3, 3, 0, 0, 0, 0, 3, 3}));
  EXPECT_EQ(in, std::vector<float>(8, 1.0f));
  EXPECT_EQ(ctx.NumInputChannels(), 1);
  EXPECT_EQ(ctx.NumOutputChannels(), 2);
}

TEST(Channels, CopyInputToOutputAndPassThrough) {
  std::vector<float> in0 = {1, 2, 3, 4}, in1 = {5, 6, 7, 8};
  std::vector<float> out0(4, 9), out1(4, 9), out2(4, 9);
  Context ctx(4, nullptr);
  const ContextControl core(ctx);
  core.Input() = {ChannelView(in0), ChannelView(in1)};
  core.Output() = {ChannelView(out0), ChannelView(out1), ChannelView(out2)};
  // One less than the buffer length, so the fourth sample shows whether the copy respects the
  // count: it must still be 9.
  core.SetNumSamples(3);
  ctx.CopyInputToOutput();
  EXPECT_EQ(out0, (std::vector<float>{1, 2, 3, 9}));
  EXPECT_EQ(out1, (std::vector<float>{5, 6, 7, 9}));
  // The third output has no matching input, and CopyInputToOutput leaves it alone.
  EXPECT_EQ(out2, std::vector<float>(4, 9));
  // PassThrough also silences the outputs without an input. It clears the whole view, all 4
  // samples, although the count is 3.
  ctx.PassThrough();
  EXPECT_EQ(out2, std::vector<float>(4, 0));

  // The same buffer on both sides stays as it is.
  core.Output() = {ChannelView(in0)};
  ctx.CopyInputToOutput();
  EXPECT_EQ(in0, (std::vector<float>{1, 2, 3, 4}));
}

TEST(Params, ReadsRegisteredValues) {
  param::Registry registry;
  ASSERT_TRUE(registry.Add(param::New(4, "Gain").Range(0, 10).Default(2).Build()).Ok());
  Context ctx(64, &registry);
  // Param gives the normalized value, here 2 / 10 = 0.2, and ParamPlain gives 2. An unknown id or
  // a null registry reads as 0, so a caller cannot tell these from a real 0.
  EXPECT_EQ(ctx.Param(4), 0.2);
  EXPECT_EQ(ctx.ParamPlain(4), 2);
  EXPECT_EQ(ctx.Param(5), 0);
  EXPECT_EQ(ctx.ParamPlain(5), 0);
  Context bare(64, nullptr);
  EXPECT_EQ(bare.Param(4), 0);
}

TEST(Events, ForwardToTheEventBuffer) {
  Context ctx(64, nullptr);
  const ContextControl core(ctx);
  midi::Event late = midi::NewNoteOn(0, 64, 100);
  late.offset = 20;
  midi::Event early = midi::NewNoteOn(0, 60, 90);
  early.offset = 3;
  // Added with the later offset first. Iteration must still visit offset 3 before offset 20, hence
  // note 60 before 64.
  core.AddInputEvent(late);
  core.AddInputEvent(early);
  EXPECT_TRUE(ctx.HasInputEvents());
  std::vector<int> notes;
  ctx.ForEachInputEvent([&](const midi::Event& e) { notes.push_back(e.data1); });
  EXPECT_EQ(notes, (std::vector<int>{60, 64}));

  ASSERT_TRUE(core.ReserveOutputEvents(3000).Ok());
  EXPECT_GE(ctx.Events().Output().Capacity(), 3000u);
  ctx.AddOutputEvent(late);
  std::vector<midi::Event> out;
  core.AppendOutputEvents(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].offset, 20);

  core.ClearInputEvents();
  EXPECT_FALSE(ctx.HasInputEvents());
  core.AddInputEvent(early);
  core.ClearOutputEvents();
  EXPECT_TRUE(ctx.Events().Output().IsEmpty());
  // Puts an event back on the output side, so that ClearAllEvents has something to remove there.
  ctx.AddOutputEvent(late);
  core.ClearAllEvents();
  EXPECT_FALSE(ctx.HasInputEvents());
  EXPECT_TRUE(ctx.Events().Output().IsEmpty());
}

TEST(MultiBus, IsLinkedBothWaysAndClearsOutputs) {
  const bus::Configuration layout = bus::EffectStereo();
  Context ctx(16, nullptr);
  const ContextControl core(ctx);
  // This comes before any buffers are added, because a new bus context starts with empty lists.
  // The layout is held by address, as the busConfig check shows, so it must outlive its use here.
  MultiBusContext* buses = core.NewMultiBusContext(&layout);
  ASSERT_NE(buses, nullptr);
  EXPECT_EQ(ctx.buses, buses);
  EXPECT_EQ(&buses->GetContext(), &ctx);
  EXPECT_EQ(buses->busConfig, &layout);
  EXPECT_EQ(buses->NumInputBuses(), 0);

  std::vector<float> l(4, 1), r(4, 1), side(4, 1);
  BusBuffers main;
  main.busInfo = *layout.GetBusInfo(bus::MediaTypeAudio, bus::DirectionOutput, 0);
  main.channels = {ChannelView(l), ChannelView(r)};
  core.OutputBuses().push_back(main);
  BusBuffers input;
  input.channels = {ChannelView(side)};
  core.InputBuses().push_back(input);
  EXPECT_EQ(buses->NumOutputBuses(), 1);
  EXPECT_EQ(buses->NumInputBuses(), 1);
  // The buffers hold 4 samples while the context allows blocks of 16, so clearing has to go by
  // each view's length. The input bus keeps its 1s.
  buses->ClearAllOutputs();
  EXPECT_EQ(l, std::vector<float>(4, 0));
  EXPECT_EQ(r, std::vector<float>(4, 0));
  EXPECT_EQ(side, std::vector<float>(4, 1));

  // A null layout is accepted, and the output bus added above is gone. Whether this is the same
  // object as before is left open, so use the pointer just returned.
  MultiBusContext* again = core.NewMultiBusContext(nullptr);
  EXPECT_EQ(ctx.buses, again);
  EXPECT_EQ(again->NumOutputBuses(), 0);
}

}  // namespace
}  // namespace zarnek::process
