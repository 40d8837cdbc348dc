// Note events in from the host per sub-block, and the processor's notes out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "bridge/core/events.h"
#include "core_fixture.h"
#include "host_block.h"

namespace zarnek::coretest {
namespace {

// The velocity is scaled by 127 and rounded: 0.5 gives 63.5 and so 64. Values outside the range
// end at its limits, so 1.2 gives 127 and -0.1 gives 0; NaN has no nearest value and gives 0.
TEST(VelocityToMIDI, RoundsHalfAwayFromZeroWithinTheMIDIRange) {
  struct Case {
    float velocity;
    std::uint8_t midi;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The smallest float whose product with 127 is at least one half.
  float halfStepUp = static_cast<float>(0.5 / 127.0);
  // The cast to float may round down and leave the product just under one half. The loop then
  // steps to the next float, with the product taken in double so that it is not rounded up to the
  // limit.
  while (static_cast<double>(halfStepUp) * 127.0 < 0.5)
    halfStepUp = std::nextafter(halfStepUp, 1.0f);
  const std::vector<Case> cases = {
      {1.0f, 127},
      {0.5f, 64},
      {0.0f, 0},
      {1.2f, 127},
      {-0.1f, 0},
      {nan, 0},
      {inf, 127},
      {-inf, 0},
      {halfStepUp, 1},
      {0.49f / 127.0f, 0},
      {64.0f / 127.0f, 64},
      {100.0f / 127.0f, 100},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(bridge::VelocityToMIDI(k.velocity), k.midi) << k.velocity;
  }
}

// The conversion writes every field of the event it is given, so an event
// with leftovers from another one comes out the same as a fresh one.
TEST(ConvertEvent, NotesKeepTheLowBitsAndOtherKindsAreDropped) {
  midi::Event stale;
  stale.type = midi::EventType::PitchBend;
  stale.bend = 77;
  stale.channel = 9;
  stale.data1 = 1;
  stale.data2 = 2;
  stale.offset = 99;

  midi::Event on = stale;
  // Channel and pitch keep their low eight bits: 300 - 256 = 44 and 316 - 256 = 60. The conversion
  // does not limit the channel to 0 to 15.
  ASSERT_TRUE(bridge::ConvertEvent(HostNoteOn(12, 300, 60 + 256, 1.0f), on));
  EXPECT_EQ(on.type, midi::EventType::NoteOn);
  EXPECT_EQ(on.channel, 44);
  EXPECT_EQ(on.data1, 60);
  EXPECT_EQ(on.data2, 127);
  EXPECT_EQ(on.offset, 12);
  EXPECT_EQ(on.bend, 0);

  midi::Event off = stale;
  // A negative offset passes through unchanged. The conversion knows nothing of block limits;
  // events outside the block are left out when sub-blocks are filled.
  ASSERT_TRUE(bridge::ConvertEvent(HostNoteOff(-4, 3, 64, 0.5f), off));
  EXPECT_EQ(off.type, midi::EventType::NoteOff);
  EXPECT_EQ(off.channel, 3);
  EXPECT_EQ(off.data1, 64);
  EXPECT_EQ(off.data2, 64);
  EXPECT_EQ(off.offset, -4);
  EXPECT_EQ(off.bend, 0);

  for (std::uint16_t type : {vst3::kDataEvent, vst3::kPolyPressureEvent, vst3::kChordEvent,
                             vst3::kLegacyMIDICCOutEvent}) {
    vst3::Event e{};
    e.type = type;
    midi::Event out;
    // False tells the caller to skip the event; the content of out is not checked then.
    EXPECT_FALSE(bridge::ConvertEvent(e, out)) << type;
  }
}

class EventsTest : public testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so every test begins with a started core
  // and no recorded blocks.
  void SetUp() override { c_.Start(512, 48000); }
  Core c_{StereoWithNotesInAndOut()};
};

TEST_F(EventsTest, EachEventReachesTheSubBlockThatHoldsIt) {
  HostBlock block(256);
  // Deliberately out of time order, with notes at both sides of the split at 64 and three outside
  // the block: 300, -1 and 256, the first position past the end.
  block.inputEvents->Events() = {HostNoteOn(100, 0, 60, 0.5f), HostNoteOn(0, 1, 61, 1.0f),
                                 HostNoteOff(63, 2, 62, 0.0f), HostNoteOn(64, 3, 63, 1.0f),
                                 HostNoteOn(300, 0, 70, 1.0f), HostNoteOn(-1, 0, 71, 1.0f),
                                 HostNoteOn(256, 0, 72, 1.0f)};
  // A parameter change at sample 64 splits the block into samples 0 to 63 and 64 to 255.
  AddQueue(*block.changes, kGain, {{64, 0.25}});
  ASSERT_TRUE(c_.Process(block).Ok());
  ASSERT_EQ(c_.proc->blocks.size(), 2u);

  const std::vector<midi::Event>& first = c_.proc->blocks[0].events;
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].data1, 61);
  EXPECT_EQ(first[0].offset, 0);
  EXPECT_EQ(first[1].type, midi::EventType::NoteOff);
  EXPECT_EQ(first[1].offset, 63);

  // Offsets count from the start of the sub-block: 64 becomes 0 and 100 becomes 100 - 64 = 36. The
  // note at 100 stood first in the host's list, so the events also arrive sorted by offset.
  const std::vector<midi::Event>& second = c_.proc->blocks[1].events;
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].data1, 63);
  EXPECT_EQ(second[0].offset, 0);
  EXPECT_EQ(second[1].type, midi::EventType::NoteOn);
  EXPECT_EQ(second[1].data1, 60);
  EXPECT_EQ(second[1].data2, 64);
  EXPECT_EQ(second[1].offset, 36);
}

// Event 0 fails to be read and event 1 has no conversion. Both are skipped one by one, and the
// loop has to go on to reach the third.
TEST_F(EventsTest, RefusedAndUnconvertibleEventsNeverArrive) {
  HostBlock block(128);
  vst3::Event pressure{};
  pressure.type = vst3::kPolyPressureEvent;
  block.inputEvents->Events() = {HostNoteOn(1, 0, 60, 1.0f), pressure, HostNoteOn(2, 0, 61, 1.0f)};
  block.inputEvents->RefuseEvent(0);
  ASSERT_TRUE(c_.Process(block).Ok());
  ASSERT_EQ(c_.proc->blocks[0].events.size(), 1u);
  EXPECT_EQ(c_.proc->blocks[0].events[0].data1, 61);
}

TEST_F(EventsTest, NoEventIsLostBeyondTheReservedRoom) {
  HostBlock block(512);
  for (std::int32_t i = 0; i < 3000; ++i) {
    block.inputEvents->Events().push_back(HostNoteOn(i % 512, 0, 60, 1.0f));
  }
  ASSERT_TRUE(c_.Process(block).Ok());
  ASSERT_EQ(c_.proc->blocks[0].events.size(), 3000u);
  // The event pushed last has offset 2999 % 512 = 439, so 511 at the back shows that sorting
  // covers the events past the reserved room too.
  EXPECT_EQ(c_.proc->blocks[0].events.back().offset, 511);
}

TEST_F(EventsTest, QueuedNotesGoToTheHostAtTheirBlockPosition) {
  // The notes are queued in the second sub-block only, the later one first, to show both the shift
  // to host positions and the sorting.
  c_.proc->onProcess = [](process::Context& ctx, std::size_t index) {
    if (index != 1) return;
    midi::Event on = midi::NewNoteOn(1, 64, 100);
    on.offset = 10;
    ctx.AddOutputEvent(on);
    midi::Event off;
    off.type = midi::EventType::NoteOff;
    off.channel = 15;
    off.data1 = 127;
    off.data2 = 0;
    off.offset = 0;
    ctx.AddOutputEvent(off);
  };
  HostBlock block(256);
  // Makes the second sub-block start at 64, so queued offsets 0 and 10 must reach the host as 64
  // and 74.
  AddQueue(*block.changes, kGain, {{64, 0.25}});
  ASSERT_TRUE(c_.Process(block).Ok());

  ASSERT_EQ(block.outputEvents->Events().size(), 2u);
  // Queued second but earlier in time, so it is sent first.
  const vst3::Event& off = block.outputEvents->Events()[0];
  EXPECT_EQ(off.type, vst3::kNoteOffEvent);
  EXPECT_EQ(off.sampleOffset, 64);
  EXPECT_EQ(off.noteOff.channel, 15);
  EXPECT_EQ(off.noteOff.pitch, 127);
  EXPECT_EQ(off.noteOff.velocity, 0.0f);
  // In VST3 a note id of -1 means that the note has none.
  EXPECT_EQ(off.noteOff.noteId, -1);

  const vst3::Event& on = block.outputEvents->Events()[1];
  EXPECT_EQ(on.busIndex, 0);
  EXPECT_EQ(on.type, vst3::kNoteOnEvent);
  EXPECT_EQ(on.sampleOffset, 74);
  EXPECT_EQ(on.ppqPosition, 0);
  EXPECT_EQ(on.flags, 0);
  EXPECT_EQ(on.noteOn.channel, 1);
  EXPECT_EQ(on.noteOn.pitch, 64);
  EXPECT_EQ(on.noteOn.velocity, 100.0f / 127.0f);
  EXPECT_EQ(on.noteOn.tuning, 0.0f);
  EXPECT_EQ(on.noteOn.length, 0);
  EXPECT_EQ(on.noteOn.noteId, -1);
  // Sending empties the queue; otherwise the same notes could go out again.
  EXPECT_TRUE(c_.core->CurrentContext().Events().Output().IsEmpty());
}

// Each row breaks one rule and keeps the rest within range, so that an empty host list can be put
// down to that rule. In a block of 128 samples, offset 128 is the first one past the end.
TEST_F(EventsTest, NotesOutsideTheSubBlockOrMIDIRangeAreDropped) {
  struct Case {
    const char* name;
    midi::Event event;
  };
  auto note = [](std::int32_t offset, std::uint8_t channel, std::uint8_t pitch,
                 std::uint8_t velocity) {
    midi::Event e = midi::NewNoteOn(channel, pitch, velocity);
    e.offset = offset;
    return e;
  };
  midi::Event cc;
  cc.type = midi::EventType::ControlChange;
  cc.data1 = 7;
  cc.data2 = 100;
  const std::vector<Case> cases = {
      {"offset at the sub-block's end", note(128, 0, 60, 100)},
      {"negative offset", note(-1, 0, 60, 100)},
      {"control change", cc},
      {"velocity 200", note(0, 0, 60, 200)},
      {"note 128", note(0, 0, 128, 100)},
      {"channel 16", note(0, 16, 60, 100)},
  };
  for (const Case& k : cases) {
    // The lambda holds k by reference, which is sound because it is replaced in each round before
    // the next block runs.
    c_.proc->onProcess = [&k](process::Context& ctx, std::size_t) { ctx.AddOutputEvent(k.event); };
    HostBlock block(128);
    ASSERT_TRUE(c_.Process(block).Ok());
    EXPECT_TRUE(block.outputEvents->Events().empty()) << k.name;
  }
}

// Sending is what normally empties the queue. With the bus off the note stays queued after the
// block, and the next block has to clear it before the processor runs.
TEST_F(EventsTest, AnInactiveNoteBusSendsNothingAndTheNextBlockDiscardsTheNotes) {
  ASSERT_TRUE(c_.core->ActivateBus(bus::MediaTypeEvent, bus::DirectionOutput, 0, false).Ok());
  bool queueEmptyAtNextBlock = false;
  c_.proc->onProcess = [&](process::Context& ctx, std::size_t index) {
    if (index == 0) {
      ctx.AddOutputEvent(midi::NewNoteOn(0, 60, 100));
    } else {
      queueEmptyAtNextBlock = ctx.Events().Output().IsEmpty();
    }
  };
  HostBlock block(64);
  ASSERT_TRUE(c_.Process(block).Ok());
  EXPECT_TRUE(block.outputEvents->Events().empty());
  EXPECT_EQ(c_.core->CurrentContext().Events().Output().Size(), 1u);

  // With the bus active again, a leftover note would now reach the host, so the empty list below
  // shows that it was discarded.
  ASSERT_TRUE(c_.core->ActivateBus(bus::MediaTypeEvent, bus::DirectionOutput, 0, true).Ok());
  ASSERT_TRUE(c_.Process(block).Ok());
  EXPECT_TRUE(queueEmptyAtNextBlock);
  EXPECT_TRUE(block.outputEvents->Events().empty());
}

// Two separate reasons to send nothing: the processor has no event output bus, or it has one but
// the host passes no list. Neither makes the block fail.
TEST(EventsWithoutNoteBus, NothingIsSent) {
  Core c;
  c.Start(64);
  c.proc->onProcess = [](process::Context& ctx, std::size_t) {
    ctx.AddOutputEvent(midi::NewNoteOn(0, 60, 100));
  };
  HostBlock block(64);
  ASSERT_TRUE(c.Process(block).Ok());
  EXPECT_TRUE(block.outputEvents->Events().empty());
  // The same block is used again, now without a list, for a core that does have the bus.
  block.data.outputEvents = nullptr;
  Core withBus(StereoWithNotesOut());
  withBus.Start(64);
  withBus.proc->onProcess = c.proc->onProcess;
  ASSERT_TRUE(withBus.Process(block).Ok()) << "no host output list";
}

}  // namespace
}  // namespace zarnek::coretest
