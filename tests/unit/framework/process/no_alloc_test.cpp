// The audio-thread operations of the context allocate nothing once set up.
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "alloc_count.h"
#include "framework/param/builder.h"
#include "framework/process/context.h"
#include "framework/process/context_control.h"

namespace zarnek::process {
namespace {

using testsupport::allocations;
using testsupport::counting;

TEST(RealTime, BlockOperationsDoNotAllocate) {
  param::Registry registry;
  for (std::uint32_t id = 0; id < 8; ++id) {
    ASSERT_TRUE(registry.Add(param::New(id, "P").Range(0, 10).Build()).Ok());
  }
  Context ctx(256, &registry);
  const ContextControl core(ctx);
  ASSERT_TRUE(core.ReserveInputEvents(2048).Ok());
  ASSERT_TRUE(core.ReserveOutputEvents(2048).Ok());
  std::vector<float> in(256, 0.5f), out(256);
  core.Input().reserve(2);
  core.Output().reserve(2);
  std::vector<midi::Event> drained;
  drained.reserve(4096);

  counting = true;
  {
    // The counter sees allocations at all.
    const long start = allocations.load();
    // A direct call, which the compiler may not elide as it may a new-expression.
    ::operator delete(::operator new(8));
    ASSERT_EQ(allocations.load() - start, 1);
  }

  const long before = allocations.load();
  for (int block = 0; block < 100; ++block) {
    core.ResetParameterChanges();
    core.ClearAllEvents();
    core.Input().clear();
    core.Output().clear();
    core.Input().push_back(ChannelView(in));
    core.Output().push_back(ChannelView(out));
    core.SetNumSamples(256);
    // More changes than the queue holds: coalescing and dropping included.
    for (int i = 0; i < 300; ++i) {
      core.AddParameterChange(static_cast<std::uint32_t>(i % 9), (i % 11) / 10.0, 255 - i % 256);
    }
    core.SortParameterChanges();
    for (const ParameterChange& c : ctx.GetParameterChanges()) core.ApplyParameterChange(c);
    for (int e = 0; e < 1000; ++e) {
      midi::Event note = midi::NewNoteOn(0, 60, 100);
      note.offset = (e * 7) % 256;
      core.AddInputEvent(note.ShiftOffset(-1));
      ctx.AddOutputEvent(note);
    }
    drained.clear();
    core.AppendOutputEvents(drained);
    ctx.CopyInputToOutput();
    ctx.Clear();
    core.Transport() = ctx.transport.Advanced(128, 48000);
  }
  counting = false;
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(drained.size(), 1000u);
  EXPECT_GT(ctx.DroppedParameterChanges() + ctx.CoalescedParameterChanges(), 0);
}

}  // namespace
}  // namespace zarnek::process
