// The parameter-change queue: coalescing and dropping, the stable sort and
// applying a change.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "framework/param/builder.h"
#include "framework/process/context.h"
#include "framework/process/context_control.h"

namespace zarnek::process {
namespace {

using Changes = std::vector<ParameterChange>;

// Copies the queue into a vector of its own, so a snapshot taken before a further change can be
// compared with the queue after it.
Changes queued(const Context& ctx) {
  const auto span = ctx.GetParameterChanges();
  return Changes(span.begin(), span.end());
}

// 128 entries for parameters 0..63, two each.
void fill(Context& ctx) {
  // The loop below fills the queue exactly only if the capacity is 128. A failed ASSERT leaves
  // just this helper; the calling test carries on.
  ASSERT_EQ(ctx.ParameterChangeCapacity(), 128);
  const ContextControl core(ctx);
  // Parameter 5, for example, is added at i = 5 and again at i = 69, with values 5/128 and 69/128
  // and offsets equal to i.
  for (int i = 0; i < 128; ++i) core.AddParameterChange(i % 64, i / 128.0, i);
}

// Queueing does not clamp or filter: 1.5, NaN and a negative offset are all accepted.
TEST(ChangeQueue, KeepsValuesAsSentAndCounts) {
  Context ctx(64, nullptr);
  const ContextControl core(ctx);
  core.AddParameterChange(3, 1.5, 10);
  core.AddParameterChange(4, std::numeric_limits<double>::quiet_NaN(), -2);
  ASSERT_TRUE(ctx.HasParameterChanges());
  const Changes got = queued(ctx);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (ParameterChange{3, 1.5, 10}));
  // Only the offset is checked, because NaN compares unequal to itself and a comparison of the
  // whole entry could not succeed.
  EXPECT_EQ(got[1].sampleOffset, -2);
  core.ResetParameterChanges();
  EXPECT_FALSE(ctx.HasParameterChanges());
  EXPECT_TRUE(ctx.GetParameterChanges().empty());
}

TEST(ChangeQueue, FullQueueCoalescesIntoTheLastEntryOfThatParameter) {
  Context ctx(64, nullptr);
  const ContextControl core(ctx);
  fill(ctx);
  Changes expected = queued(ctx);
  // The queue already holds 128 entries, so this change replaces the value and the offset of an
  // existing one. The length and the position of the entries stay the same.
  core.AddParameterChange(5, 0.9, 500);
  // Parameter 5 sits at indices 5 and 69; the later one is overwritten.
  expected[69].value = 0.9;
  expected[69].sampleOffset = 500;
  EXPECT_EQ(queued(ctx), expected);
  EXPECT_EQ(ctx.CoalescedParameterChanges(), 1);
  EXPECT_EQ(ctx.DroppedParameterChanges(), 0);
}

TEST(ChangeQueue, FullQueueDropsAChangeForANewParameter) {
  Context ctx(64, nullptr);
  const ContextControl core(ctx);
  fill(ctx);
  const Changes before = queued(ctx);
  // The filled queue holds parameters 0 to 63 only, so 1000 and 1001 have no entry to merge into.
  // Both are dropped and counted, and the queue is left as it was.
  core.AddParameterChange(1000, 0.5, 1);
  core.AddParameterChange(1001, 0.5, 2);
  EXPECT_EQ(queued(ctx), before);
  EXPECT_EQ(ctx.DroppedParameterChanges(), 2);
  EXPECT_EQ(ctx.CoalescedParameterChanges(), 0);
  // A reset clears both counters along with the entries, so they count from the last reset.
  core.ResetParameterChanges();
  EXPECT_EQ(ctx.DroppedParameterChanges(), 0);
  EXPECT_EQ(ctx.CoalescedParameterChanges(), 0);
}

// Two entries share offset 0. They must keep their insertion order, 3 before 7, while the first
// entry added moves to the end with offset 64.
TEST(SortParameterChanges, IsStableByOffset) {
  Context ctx(64, nullptr);
  const ContextControl core(ctx);
  core.AddParameterChange(7, 0.1, 64);
  core.AddParameterChange(3, 0.5, 0);
  core.AddParameterChange(7, 0.2, 0);
  core.SortParameterChanges();
  EXPECT_EQ(queued(ctx), (Changes{{3, 0.5, 0}, {7, 0.2, 0}, {7, 0.1, 64}}));
}

TEST(SortParameterChanges, InterleavesHostQueuesKeepingQueueOrderOnTies) {
  Context ctx(64, nullptr);
  const ContextControl core(ctx);
  // Adds each parameter's three changes in one go, so the queue is ordered within a parameter but
  // not across them. After sorting, each offset lists parameters 1, 2, 3 in the order they were
  // added.
  for (std::uint32_t id : {1u, 2u, 3u}) {
    for (std::int64_t offset : {0, 10, 20}) core.AddParameterChange(id, offset / 10.0, offset);
  }
  core.SortParameterChanges();
  EXPECT_EQ(queued(ctx), (Changes{{1, 0, 0},
                                  {2, 0, 0},
                                  {3, 0, 0},
                                  {1, 1, 10},
                                  {2, 1, 10},
                                  {3, 1, 10},
                                  {1, 2, 20},
                                  {2, 2, 20},
                                  {3, 2, 20}}));
}

TEST(SortParameterChanges, MatchesAStableSortOnRandomQueues) {
  // The fixed seed gives the same queues on each run, so a failing round can be repeated.
  std::mt19937 rng(12345);
  for (int round = 0; round < 50; ++round) {
    // At most 599 changes are added, well under the capacity of 4096, so nothing is coalesced or
    // dropped and the reference stays comparable.
    Context ctx(4096, nullptr);
    const ContextControl core(ctx);
    Changes reference;
    const int count = static_cast<int>(rng() % 600);
    for (int i = 0; i < count; ++i) {
      // The index serves as the parameter id, which makes each entry unique and any swapped tie
      // visible. Offsets run from -5 to 34, so longer queues are bound to contain ties.
      const ParameterChange c{static_cast<std::uint32_t>(i), 0.0,
                              static_cast<std::int64_t>(rng() % 40) - 5};
      core.AddParameterChange(c.paramID, c.value, c.sampleOffset);
      reference.push_back(c);
    }
    std::stable_sort(reference.begin(), reference.end(),
                     [](const auto& a, const auto& b) { return a.sampleOffset < b.sampleOffset; });
    core.SortParameterChanges();
    ASSERT_EQ(queued(ctx), reference) << "round " << round;
  }
}

// A queue in order up to some point: the ordered run may hold the lowest or
// the highest offset, or both, and the sort must still span them.
TEST(SortParameterChanges, SortsAQueueInOrderUpToAPoint) {
  const std::vector<std::vector<std::int64_t>> cases = {
      {0, 5, 9, 3},        // highest in the run
      {2, 7, 1, 4},        // lowest after it
      {-3, 8, 8, 2, 2},    // both extremes in the run, ties after it
      {1, 2, 3, 4, 0},     // only the last out of order
      {6, 6, 6, 6, 5, 7},  // a run of ties
  };
  for (const std::vector<std::int64_t>& offsets : cases) {
    Context ctx(64, nullptr);
    const ContextControl core(ctx);
    Changes reference;
    // The ids again record the insertion order, so entries with equal offsets can be told apart in
    // the comparison.
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      const ParameterChange c{static_cast<std::uint32_t>(i), 0.0, offsets[i]};
      core.AddParameterChange(c.paramID, c.value, c.sampleOffset);
      reference.push_back(c);
    }
    std::stable_sort(reference.begin(), reference.end(),
                     [](const auto& a, const auto& b) { return a.sampleOffset < b.sampleOffset; });
    core.SortParameterChanges();
    EXPECT_EQ(queued(ctx), reference) << "first offsets " << offsets[0] << ", " << offsets[1];
  }
}

// The distance from the smallest to the largest offset does not fit in a signed 64-bit integer, so
// a sort that relied on a plain signed difference would order these wrongly.
TEST(SortParameterChanges, HandlesExtremeOffsets) {
  Context ctx(64, nullptr);
  const ContextControl core(ctx);
  const auto big = std::numeric_limits<std::int64_t>::max();
  const auto small = std::numeric_limits<std::int64_t>::min();
  core.AddParameterChange(1, 0, big);
  core.AddParameterChange(2, 0, small);
  core.AddParameterChange(3, 0, 0);
  core.SortParameterChanges();
  EXPECT_EQ(queued(ctx), (Changes{{2, 0, small}, {3, 0, 0}, {1, 0, big}}));
}

TEST(ApplyParameterChange, SetsTheRegisteredParameter) {
  param::Registry registry;
  auto p = param::New(1, "Gain").Range(0, 10).Default(5).Build();
  ASSERT_TRUE(registry.Add(p).Ok());
  Context ctx(64, &registry);
  const ContextControl core(ctx);

  // Offset 999 lies beyond the block of 64, yet the value is applied at once: applying does not
  // look at the offset.
  core.ApplyParameterChange({1, 0.25, 999});
  EXPECT_EQ(p->GetNormalized(), 0.25);
  // The queue keeps values as sent, so limiting happens here: 1.5 becomes 1.
  core.ApplyParameterChange({1, 1.5, 0});
  EXPECT_EQ(p->GetNormalized(), 1);
  // NaN is ignored, and the parameter keeps the 1 from the step before.
  core.ApplyParameterChange({1, std::numeric_limits<double>::quiet_NaN(), 0});
  EXPECT_EQ(p->GetNormalized(), 1);
  core.ApplyParameterChange({2, 0.0, 0});  // unknown: nothing happens
  EXPECT_EQ(p->GetNormalized(), 1);

  // Without a registry there is nothing to look up, and the call has no effect.
  Context bare(64, nullptr);
  ContextControl(bare).ApplyParameterChange({1, 0.0, 0});
  EXPECT_EQ(p->GetNormalized(), 1);
}

}  // namespace
}  // namespace zarnek::process
