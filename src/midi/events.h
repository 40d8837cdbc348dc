// The framework's own MIDI-like event record, independent of the host's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarnek::midi {

enum class EventType : std::uint8_t {
  NoteOff = 0,
  NoteOn = 1,
  PolyPressure = 2,
  ControlChange = 3,
  ProgramChange = 4,
  ChannelPressure = 5,
  PitchBend = 6,
  SysEx = 7,
  Clock = 8,
  Start = 9,
  Stop = 10,
  Continue = 11,
  Reset = 12,
  ActiveSensing = 13,
};

// The type's name ("NoteOn"), or "EventType(<n>)" for other values.
std::string String(EventType type);

// No field is range-checked here; whoever sends an event checks it.
struct Event {
  std::vector<std::uint8_t> sysEx;  // payload of SysEx events only
  std::int32_t offset = 0;          // in a queue: relative to the sub-block
  std::int16_t bend = 0;
  EventType type = EventType::NoteOff;
  std::uint8_t channel = 0;
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;

  // Data1 for note-off, note-on and poly pressure, else 0.
  std::uint8_t Note() const;
  // Data2 for note-off and note-on, else 0.
  std::uint8_t Velocity() const;
  // Bend / 8192: -1 at the lowest value, 0 at the centre.
  double NormalizedBend() const;
  // For example NoteOn{ch:0, note:60, vel:100, offset:12}.
  std::string String() const;
  // A copy whose offset is moved by samples (wrapping like 32-bit integers).
  Event ShiftOffset(std::int32_t samples) const;
  // A copy without the SysEx payload, which copying would allocate: the whole
  // event for every other kind.
  Event WithoutPayload() const {
    Event copy;
    copy.offset = offset;
    copy.bend = bend;
    copy.type = type;
    copy.channel = channel;
    copy.data1 = data1;
    copy.data2 = data2;
    return copy;
  }
};

// A note-on with the values stored unchanged, no payload, bend 0, offset 0.
Event NewNoteOn(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity);

}  // namespace zarnek::midi
