// Offset order, storage reuse and the input/output pair.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "midi/queue.h"

namespace zarnek::midi {
namespace {

// Exercises a queue of limited room that keeps events by offset, and the buffer that pairs one
// such queue for input with one for output. The helpers carry a tag in the first data byte and
// read a queue back as pairs of offset and tag, so one comparison shows both the order and which
// of two tied events came first. Room is made with the constructor or Reserve before events are
// added; an add beyond it is counted, and the count outlives the events.
Event at(std::int32_t offset, std::uint8_t tag) {
  Event e = NewNoteOn(0, tag, 100);
  e.offset = offset;
  return e;
}

std::vector<std::pair<int, int>> contents(const EventQueue& q) {
  std::vector<std::pair<int, int>> out;
  q.ForEach([&](const Event& e) { out.emplace_back(e.offset, e.data1); });
  return out;
}

TEST(EventQueue, KeepsOffsetOrderAndInsertionOrderForTies) {
  EventQueue q;
  q.Add(at(10, 1));
  q.Add(at(5, 2));
  q.Add(at(10, 3));
  q.Add(at(0, 4));
  // Offsets compare as signed numbers, so -3 goes ahead of the 0 already in front. The 5 added
  // next lands behind the earlier 5, not before it.
  q.Add(at(-3, 5));
  q.Add(at(5, 6));
  EXPECT_EQ(contents(q),
            (std::vector<std::pair<int, int>>{{-3, 5}, {0, 4}, {5, 2}, {5, 6}, {10, 1}, {10, 3}}));
  EXPECT_EQ(q.Size(), 6u);
  EXPECT_FALSE(q.IsEmpty());
}

// Placed as Add places it, at the given offset, with every other field at
// its default for the caller to fill in; a full queue drops and counts it.
TEST(EventQueue, AddAtPlacesADefaultEventAtTheOffset) {
  EventQueue q;
  // Each returned pointer is used before the next add, so the test relies on nothing about whether
  // an event stays in place once others are inserted.
  q.AddAt(10)->data1 = 1;
  Event* early = q.AddAt(4);
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->type, EventType::NoteOff);
  EXPECT_EQ(early->bend, 0);
  EXPECT_EQ(early->channel, 0);
  EXPECT_EQ(early->data2, 0);
  EXPECT_TRUE(early->sysEx.empty());
  early->data1 = 7;
  q.AddAt(10)->data1 = 2;
  EXPECT_EQ(contents(q), (std::vector<std::pair<int, int>>{{4, 7}, {10, 1}, {10, 2}}));

  const std::size_t room = q.Capacity();
  while (q.Size() < room) q.AddAt(20);
  // The queue is exactly full, so this is the first add refused and the count becomes 1. Offset 0
  // would sort before everything held, yet an early event does not push out a later one.
  EXPECT_EQ(q.AddAt(0), nullptr);
  EXPECT_EQ(q.Size(), room);
  EXPECT_EQ(q.Capacity(), room);
  EXPECT_EQ(q.Dropped(), 1);
  EXPECT_EQ(contents(q).front(), std::make_pair(4, 7));
}

// What AddAt would queue one by one: the earlier events gone (payloads
// too), each new one default but for what fill writes, the room's worth kept
// and the rest counted as dropped.
TEST(EventQueue, RefillReplacesTheEventsAndCountsWhatTheRoomCannotHold) {
  // A room of 3 is small enough to overrun below. The old event has a type, an offset and a
  // payload of its own, so anything left over from it would fail the checks in fill.
  EventQueue q(3);
  Event old = at(1, 9);
  old.type = EventType::SysEx;
  old.sysEx = {0xF0, 0xF7};
  q.Add(old);
  // These checks run inside Refill, before each event is written. The offsets it writes, 0, 2, 4,
  // already ascend with the index.
  const auto fill = [](std::size_t i, Event& e) {
    EXPECT_TRUE(e.sysEx.empty());
    EXPECT_EQ(e.type, EventType::NoteOff);
    EXPECT_EQ(e.offset, 0);
    e.offset = static_cast<std::int32_t>(2 * i);
    e.data1 = static_cast<std::uint8_t>(10 + i);
  };
  q.Refill(2, fill);
  EXPECT_EQ(contents(q), (std::vector<std::pair<int, int>>{{0, 10}, {2, 11}}));
  EXPECT_EQ(q.Dropped(), 0);
  // Five events for a room of 3: indexes 0 to 2 are kept and 2 are counted as dropped. The events
  // of the previous Refill must come back as defaults too.
  q.Refill(5, fill);
  EXPECT_EQ(contents(q), (std::vector<std::pair<int, int>>{{0, 10}, {2, 11}, {4, 12}}));
  EXPECT_EQ(q.Dropped(), 2);
  EXPECT_EQ(q.Capacity(), 3u);
  // Refilling with nothing empties the queue but leaves the count of 2, which adds up over refills
  // and does not restart with each.
  q.Refill(0, fill);
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_EQ(q.Dropped(), 2);
}

TEST(EventQueue, AppendAllEventsCopiesInQueueOrder) {
  EventQueue q;
  std::vector<Event> out = {at(99, 9)};
  q.AppendAllEvents(out);
  ASSERT_EQ(out.size(), 1u);  // an empty queue leaves the list as it was
  EXPECT_EQ(out[0].offset, 99);

  q.Add(at(2, 1));
  q.Add(at(1, 2));
  // The two events arrive by offset, 1 before 2, behind the 99 already in the list. Only the
  // appended part is ordered, and the queue keeps its events.
  q.AppendAllEvents(out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1].data1, 2);
  EXPECT_EQ(out[2].data1, 1);
  EXPECT_EQ(q.Size(), 2u);
}

TEST(EventQueue, ClearKeepsTheStorage) {
  EventQueue q;
  EXPECT_GE(q.Capacity(), 128u);
  // The room has to be made first: the loop adds 300 events, and adding alone would stop at the
  // room the queue had.
  ASSERT_TRUE(q.Reserve(300).Ok());
  for (int i = 0; i < 300; ++i) q.Add(at(i % 7, 0));
  const std::size_t grown = q.Capacity();
  EXPECT_GE(grown, 300u);
  EXPECT_EQ(q.Size(), 300u);
  q.Clear();
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_EQ(q.Size(), 0u);
  EXPECT_EQ(q.Capacity(), grown);
}

// Adding never allocates: beyond its room a queue drops the event and counts
// it, keeping the events it holds; Clear keeps the count, ClearAll restarts it.
TEST(EventQueue, AFullQueueDropsAndCountsInsteadOfGrowing) {
  EventBuffer b;
  const std::size_t room = b.Output().Capacity();
  for (std::size_t i = 0; i < room; ++i) b.AddOutputEvent(at(static_cast<int>(i), 1));
  // One refused event would sort near the front and the other at the very end, so the drop depends
  // on the room and not on the offset.
  b.AddOutputEvent(at(0, 2));
  b.AddOutputEvent(at(1000, 3));
  EXPECT_EQ(b.Output().Size(), room);
  EXPECT_EQ(b.Output().Capacity(), room);
  EXPECT_EQ(b.Output().Dropped(), 2);
  EXPECT_EQ(contents(b.Output()).front(), std::make_pair(0, 1));
  b.Input().CountDropped(5);
  // A negative amount is ignored; were it added, the count would be 2 and earlier drops would be
  // hidden.
  b.Input().CountDropped(-3);
  EXPECT_EQ(b.Input().Dropped(), 5);
  b.ClearOutput();
  EXPECT_EQ(b.Output().Dropped(), 2);
  b.ClearAll();
  EXPECT_EQ(b.Output().Dropped(), 0);
  EXPECT_EQ(b.Input().Dropped(), 0);
}

TEST(EventQueue, ClearReleasesPayloads) {
  EventQueue q;
  Event big;
  big.type = EventType::SysEx;
  big.sysEx.assign(4096, 0x55);
  q.Add(std::move(big));
  q.Clear();
  // This event has no payload of its own, so any bytes found in it would be left from the 4096
  // cleared above.
  q.Add(at(0, 1));
  q.ForEach([](const Event& e) { EXPECT_TRUE(e.sysEx.empty()); });
}

TEST(EventQueue, ReserveGrowsOnlyWhenNeeded) {
  EventQueue q;
  q.Add(at(3, 1));
  q.Add(at(1, 2));
  const std::size_t initial = q.Capacity();
  // A new queue has room for at least 128, so asking for 64 changes nothing: Reserve does not
  // shrink. Growing to 1000 below must carry the events over in order.
  ASSERT_TRUE(q.Reserve(64).Ok());
  EXPECT_EQ(q.Capacity(), initial);
  ASSERT_TRUE(q.Reserve(1000).Ok());
  EXPECT_GE(q.Capacity(), 1000u);
  EXPECT_EQ(contents(q), (std::vector<std::pair<int, int>>{{1, 2}, {3, 1}}));
}

TEST(EventQueue, ImpossibleReserveFailsAndKeepsTheQueue) {
  EventQueue q;
  q.Add(at(1, 1));
  // No machine can provide 2^60 events, so the request fails. The failure comes back as an error
  // that matches ErrEventStorage, with the queued event still there.
  const base::Error err = q.Reserve(std::size_t{1} << 60);
  EXPECT_TRUE(base::Is(err, ErrEventStorage));
  EXPECT_EQ(q.Size(), 1u);
}

TEST(EventBuffer, RoutesEachSideToItsQueue) {
  EventBuffer b;
  b.AddInputEvent(at(4, 1));
  b.AddOutputEvent(at(2, 2));
  b.AddOutputEvent(at(1, 3));
  EXPECT_EQ(b.Input().Size(), 1u);
  std::vector<Event> out;
  b.AppendOutputEvents(out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].data1, 3);

  ASSERT_TRUE(b.ReserveOutputEvents(2048).Ok());
  EXPECT_GE(b.Output().Capacity(), 2048u);
  EXPECT_LT(b.Input().Capacity(), 2048u);

  b.ClearInput();
  EXPECT_TRUE(b.Input().IsEmpty());
  EXPECT_EQ(b.Output().Size(), 2u);
  // The input gets an event again so that clearing the output can be seen to leave it alone. Both
  // sides then hold one before ClearAll.
  b.AddInputEvent(at(0, 1));
  b.ClearOutput();
  EXPECT_TRUE(b.Output().IsEmpty());
  EXPECT_FALSE(b.Input().IsEmpty());
  b.AddOutputEvent(at(0, 1));
  b.ClearAll();
  EXPECT_TRUE(b.Input().IsEmpty());
  EXPECT_TRUE(b.Output().IsEmpty());
}

}  // namespace
}  // namespace zarnek::midi
