// The work of one block is bounded by the room set-up reserved, never by what
// the host claims: events and parameter points beyond it are not asked for
// and are counted as dropped, and a host that claims 2^31-1 of anything is
// asked at most the room's worth of times.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core_fixture.h"

namespace zarnek::coretest {
namespace {

constexpr std::int32_t kClaim = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kRoom = bridge::kMinBlockItems;

// An event list that claims kClaim events and refuses every one, counting the asks.
struct LyingEventList {
  vst3::IEventList iface{&kVtbl};
  std::int64_t asked = 0;
  static const vst3::IEventListVtbl kVtbl;
};
inline const vst3::IEventListVtbl LyingEventList::kVtbl = {
    nullptr,
    nullptr,
    nullptr,
    [](void*) { return kClaim; },
    [](void* self, std::int32_t, vst3::Event*) -> vst3::tresult {
      ++reinterpret_cast<LyingEventList*>(self)->asked;
      return vst3::kResultFalse;
    },
    nullptr,
};

// Parameter changes that claim kClaim queues, each claiming kClaim points; with
// `handOut` false every queue is withheld, else each point is refused.
struct LyingChanges {
  struct Queue {
    vst3::IParamValueQueue iface{&kQueueVtbl};
    LyingChanges* owner;
  };
  vst3::IParameterChanges iface{&kVtbl};
  bool handOut = true;
  Queue queue{{&kQueueVtbl}, this};
  std::int64_t queuesAsked = 0;
  std::int64_t pointsAsked = 0;
  static const vst3::IParameterChangesVtbl kVtbl;
  static const vst3::IParamValueQueueVtbl kQueueVtbl;
};
inline const vst3::IParameterChangesVtbl LyingChanges::kVtbl = {
    nullptr,
    nullptr,
    nullptr,
    [](void*) { return kClaim; },
    [](void* self, std::int32_t) -> vst3::IParamValueQueue* {
      auto* c = reinterpret_cast<LyingChanges*>(self);
      ++c->queuesAsked;
      return c->handOut ? &c->queue.iface : nullptr;
    },
    nullptr,
};
inline const vst3::IParamValueQueueVtbl LyingChanges::kQueueVtbl = {
    nullptr,
    nullptr,
    nullptr,
    [](void*) -> std::uint32_t { return kGain; },
    [](void*) { return kClaim; },
    [](void* self, std::int32_t, std::int32_t*, double*) -> vst3::tresult {
      ++reinterpret_cast<LyingChanges::Queue*>(self)->owner->pointsAsked;
      return vst3::kResultFalse;
    },
    nullptr,
};

class BlockBounds : public testing::Test {
 protected:
  void SetUp() override { c_.Start(512, 48000); }
  process::Context& Ctx() { return c_.core->CurrentContext(); }
  Core c_{StereoWithNotesInAndOut()};
};

TEST_F(BlockBounds, EventsBeyondTheRoomAreNotAskedForAndAreCounted) {
  HostBlock block(512);
  for (std::int64_t i = 0; i < kRoom + 100; ++i) {
    block.inputEvents->Events().push_back(HostNoteOn(static_cast<std::int32_t>(511 - i % 512), 0,
                                                     static_cast<std::int16_t>(i / 512), 1.0f));
  }
  ASSERT_TRUE(c_.Process(block).Ok());
  ASSERT_EQ(c_.proc->blocks.size(), 1u);
  const std::vector<midi::Event>& seen = c_.proc->blocks[0].events;
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kRoom));
  EXPECT_EQ(Ctx().Events().Input().Dropped(), 100);
  // Ordered by offset, host order kept among equal offsets.
  for (std::size_t i = 1; i < seen.size(); ++i) {
    ASSERT_LE(seen[i - 1].offset, seen[i].offset) << i;
    if (seen[i - 1].offset == seen[i].offset) {
      ASSERT_EQ(seen[i - 1].data1 + 1, seen[i].data1) << i;
    }
  }
}

TEST_F(BlockBounds, AHostClaimingEverythingIsAskedAtMostTheRoom) {
  HostBlock block(512);
  LyingEventList events;
  LyingChanges changes;
  block.data.inputEvents = &events.iface;
  block.data.inputParameterChanges = &changes.iface;
  ASSERT_TRUE(c_.Process(block).Ok());
  EXPECT_EQ(events.asked, kRoom);
  EXPECT_EQ(Ctx().Events().Input().Dropped(), kClaim - kRoom);
  EXPECT_EQ(changes.queuesAsked, 1);
  EXPECT_EQ(changes.pointsAsked, kRoom - 1);
  EXPECT_EQ(Ctx().DroppedParameterChanges(), kClaim - (kRoom - 1));

  changes.handOut = false;
  changes.queuesAsked = 0;
  ASSERT_TRUE(c_.Process(block).Ok());
  EXPECT_EQ(changes.queuesAsked, kRoom);
  ASSERT_EQ(c_.proc->blocks.size(), 2u) << "both blocks rendered whole";
}

// A class that declares no event input has no room for notes: the host is
// asked for none, however many it claims, and the processor sees none.
TEST(BlockBoundsWithoutNotes, AClassWithoutAnEventInputIsAskedForNoEvents) {
  for (bool lying : {false, true}) {
    SCOPED_TRACE(lying ? "claiming everything" : "a note in the block");
    Core c;
    c.Start(512, 48000);
    HostBlock block(512);
    LyingEventList events;
    block.inputEvents->Events().push_back(HostNoteOn(10, 0, 60, 1.0f));
    if (lying) block.data.inputEvents = &events.iface;
    ASSERT_TRUE(c.Process(block).Ok());
    EXPECT_EQ(events.asked, 0);
    ASSERT_EQ(c.proc->blocks.size(), 1u);
    EXPECT_TRUE(c.proc->blocks[0].events.empty());
    EXPECT_EQ(block.Out(0, 0), block.In(0, 0)) << "the block is rendered";
  }
}

// Past a full queue, each change coalesces into the last entry of its
// parameter (or is dropped when it has none) exactly as a search from the end
// would find it, however many changes follow.
TEST_F(BlockBounds, CoalescingAFullQueueFindsEachParametersLastEntry) {
  HostBlock block(512);
  std::vector<host::ParamValueQueue::Point> gain;
  std::vector<host::ParamValueQueue::Point> mix;
  for (std::int32_t i = 0; i < 400; ++i) gain.push_back({i, 0.001 * i});
  for (std::int32_t i = 0; i < 112; ++i) mix.push_back({100 + i, 0.5});
  AddQueue(*block.changes, kGain, gain);
  AddQueue(*block.changes, kMix, mix);
  std::vector<host::ParamValueQueue::Point> more;
  for (std::int32_t i = 0; i < 5000; ++i) more.push_back({300 + i % 100, 0.25});
  AddQueue(*block.changes, kGain, more);
  AddQueue(*block.changes, kMix, {{400, 0.75}});
  AddQueue(*block.changes, 99, {{1, 0.5}});
  // Twice: the second block indexes its queue afresh in storage the first
  // block's sort has used since.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(c_.Process(block).Ok());
    EXPECT_EQ(Ctx().CoalescedParameterChanges(), 5001);
    EXPECT_EQ(Ctx().DroppedParameterChanges(), 1);
    std::span<const process::ParameterChange> queued = Ctx().GetParameterChanges();
    ASSERT_EQ(queued.size(), 512u);
    // Sorted now: gain's last entry holds the last value at offset 399, mix's
    // moved to 400 with 0.75.
    EXPECT_EQ(queued[510], (process::ParameterChange{kGain, 0.25, 399}));
    EXPECT_EQ(queued[511], (process::ParameterChange{kMix, 0.75, 400}));
  }
}

}  // namespace
}  // namespace zarnek::coretest
