// The event record: accessors, text forms and offset shifting.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "midi/events.h"

namespace zarnek::midi {
namespace {

// Checks the event record through values alone: names of types, what the accessors and the text
// show for each type, and copies with a moved offset. The helper sets the fields most events use
// and leaves the bend and the payload at their defaults; tests that need those build the event
// field by field. Each test makes its own events, so nothing carries over from one to the next.
Event make(EventType type, std::uint8_t channel, std::uint8_t d1, std::uint8_t d2,
           std::int32_t offset) {
  Event e;
  e.type = type;
  e.channel = channel;
  e.data1 = d1;
  e.data2 = d2;
  e.offset = offset;
  return e;
}

TEST(EventType, TextForms) {
  const char* names[] = {"NoteOff",       "NoteOn",          "PolyPressure", "ControlChange",
                         "ProgramChange", "ChannelPressure", "PitchBend",    "SysEx",
                         "Clock",         "Start",           "Stop",         "Continue",
                         "Reset",         "ActiveSensing"};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(String(static_cast<EventType>(i)), names[i]);
  // The named values run from 0 to 13, so 14 is the first without a name. It pins the bound of the
  // name lookup: a value past it gives its number in decimal.
  EXPECT_EQ(String(static_cast<EventType>(14)), "EventType(14)");
  EXPECT_EQ(String(static_cast<EventType>(255)), "EventType(255)");
}

TEST(Event, NoteAndVelocityOnlyForTheirTypes) {
  struct Case {
    EventType type;
    int note;
    int velocity;
  };
  // Each event carries 60 and 100 in its data bytes, so a zero here shows that the accessor went
  // by the type. PolyPressure has a note but no velocity, because its second byte is a pressure.
  for (const Case& c : {Case{EventType::NoteOff, 60, 100}, Case{EventType::NoteOn, 60, 100},
                        Case{EventType::PolyPressure, 60, 0}, Case{EventType::ControlChange, 0, 0},
                        Case{EventType::PitchBend, 0, 0}, Case{EventType::Clock, 0, 0},
                        Case{static_cast<EventType>(99), 0, 0}}) {
    const Event e = make(c.type, 1, 60, 100, 0);
    EXPECT_EQ(e.Note(), c.note) << String(c.type);
    EXPECT_EQ(e.Velocity(), c.velocity) << String(c.type);
  }
}

TEST(Event, StringByType) {
  Event bend;
  bend.type = EventType::PitchBend;
  bend.channel = 2;
  bend.bend = -8192;
  Event sysex;
  sysex.type = EventType::SysEx;
  sysex.sysEx = {0xF0, 0x7E, 0x7F, 0xF7};
  sysex.offset = -4;
  struct Case {
    Event event;
    const char* text;
  };
  // Some events carry data their text must leave out: the 99 of ProgramChange and ChannelPressure,
  // and the channel and data bytes 1, 2 and 3 of Clock. SysEx shows the length of its payload, not
  // the bytes.
  for (const Case& c : {
           Case{make(EventType::NoteOn, 0, 60, 100, 12),
                "NoteOn{ch:0, note:60, vel:100, offset:12}"},
           Case{make(EventType::NoteOff, 15, 127, 0, 3),
                "NoteOff{ch:15, note:127, vel:0, offset:3}"},
           Case{make(EventType::PolyPressure, 1, 64, 90, 0),
                "PolyPressure{ch:1, note:64, pressure:90, offset:0}"},
           Case{make(EventType::ControlChange, 3, 7, 127, 1),
                "ControlChange{ch:3, ctrl:7, val:127, offset:1}"},
           Case{make(EventType::ProgramChange, 4, 12, 99, 2),
                "ProgramChange{ch:4, prog:12, offset:2}"},
           Case{make(EventType::ChannelPressure, 5, 33, 99, 0),
                "ChannelPressure{ch:5, pressure:33, offset:0}"},
           Case{bend, "PitchBend{ch:2, val:-8192, offset:0}"},
           Case{sysex, "SysEx{bytes:4, offset:-4}"},
           Case{make(EventType::Clock, 1, 2, 3, 5), "Clock{offset:5}"},
           Case{make(EventType::ActiveSensing, 0, 0, 0, 9), "ActiveSensing{offset:9}"},
           Case{make(static_cast<EventType>(200), 0, 0, 0, 0), "EventType(200){offset:0}"},
       }) {
    EXPECT_EQ(c.event.String(), c.text);
  }
}

TEST(Event, NewNoteOnStoresValuesUnchanged) {
  // All three arguments lie outside MIDI's ranges of 0 to 15 for a channel and 0 to 127 for data,
  // so any masking or clamping would show.
  const Event e = NewNoteOn(200, 255, 128);
  EXPECT_EQ(e.type, EventType::NoteOn);
  EXPECT_EQ(e.channel, 200);
  EXPECT_EQ(e.data1, 255);
  EXPECT_EQ(e.data2, 128);
  EXPECT_EQ(e.offset, 0);
  EXPECT_EQ(e.bend, 0);
  EXPECT_TRUE(e.sysEx.empty());
}

TEST(Event, ShiftOffsetCopiesWithTheNewOffset) {
  Event e = make(EventType::NoteOn, 1, 60, 100, 100);
  e.sysEx = {1, 2};
  const Event shifted = e.ShiftOffset(-64);
  EXPECT_EQ(shifted.offset, 36);
  EXPECT_EQ(e.offset, 100);
  EXPECT_EQ(shifted.sysEx, e.sysEx);
  EXPECT_EQ(shifted.data1, 60);
  // Extreme offsets wrap like 32-bit integers instead of overflowing.
  e.offset = std::numeric_limits<std::int32_t>::max();
  // A plain signed 32-bit addition of 2147483647 and 1 is undefined behaviour in C++, so a change
  // to ShiftOffset has to keep the wrap to -2147483648 explicit.
  EXPECT_EQ(e.ShiftOffset(1).offset, std::numeric_limits<std::int32_t>::min());
}

TEST(Event, NormalizedBend) {
  Event e;
  e.type = EventType::PitchBend;
  // Both sides divide by 8192, so the range is not symmetric: -8192 gives exactly -1, while 8191
  // stays just below 1. These quotients are exact in binary, which lets the test compare with
  // equality.
  for (auto [bend, expected] :
       {std::pair{-8192, -1.0}, {0, 0.0}, {4096, 0.5}, {8191, 8191.0 / 8192}}) {
    e.bend = static_cast<std::int16_t>(bend);
    EXPECT_EQ(e.NormalizedBend(), expected) << bend;
  }
}

}  // namespace
}  // namespace zarnek::midi
