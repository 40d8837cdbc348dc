/*
 * Gives MIDI events their readable text, their checked accessors and two ways to make one from
 * values or from another event. The text starts with the type's name, continues with the fields
 * that mean something for that type, and ends with the offset. Nothing here keeps state: each
 * method reads only its own event and returns a new value.
 */
#include "midi/events.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace zarnek::midi {
namespace {

// Indexed by the numeric value of EventType, so the order must follow the enumerators: entry 7 is
// SysEx because EventType::SysEx is 7.
constexpr std::array<std::string_view, 14> kTypeNames = {
    "NoteOff",       "NoteOn",          "PolyPressure", "ControlChange",
    "ProgramChange", "ChannelPressure", "PitchBend",    "SysEx",
    "Clock",         "Start",           "Stop",         "Continue",
    "Reset",         "ActiveSensing",
};

// Leaves a trailing separator, which is right because String() always writes the offset after the
// last field.
void appendField(std::string& out, std::string_view name, int value) {
  out += name;
  out += ':';
  out += std::to_string(value);
  out += ", ";
}

}  // namespace

std::string String(EventType type) {
  const auto index = static_cast<std::size_t>(type);
  // The enum can hold any byte, so the bound is checked before indexing; a value of 14 gives
  // "EventType(14)".
  if (index < kTypeNames.size()) return std::string(kTypeNames[index]);
  return "EventType(" + std::to_string(index) + ")";
}

std::uint8_t Event::Note() const {
  // Relies on NoteOff, NoteOn and PolyPressure being 0, 1 and 2; inserting an enumerator among
  // them would change which types pass.
  return static_cast<std::uint8_t>(type) <= static_cast<std::uint8_t>(EventType::PolyPressure)
             ? data1
             : 0;
}

std::uint8_t Event::Velocity() const {
  return static_cast<std::uint8_t>(type) <= static_cast<std::uint8_t>(EventType::NoteOn) ? data2
                                                                                         : 0;
}

// A bend of 8191 gives about 0.9999, so +1 is not reached within the 14-bit range, while -8192
// gives exactly -1.
double Event::NormalizedBend() const { return static_cast<double>(bend) / 8192.0; }

std::string Event::String() const {
  // The qualification is needed: inside this member, plain String would find the member itself and
  // not the free function.
  std::string out = midi::String(type);
  out += '{';
  switch (type) {
    case EventType::NoteOff:
    case EventType::NoteOn:
      appendField(out, "ch", channel);
      appendField(out, "note", data1);
      appendField(out, "vel", data2);
      break;
    case EventType::PolyPressure:
      appendField(out, "ch", channel);
      appendField(out, "note", data1);
      appendField(out, "pressure", data2);
      break;
    case EventType::ControlChange:
      appendField(out, "ch", channel);
      appendField(out, "ctrl", data1);
      appendField(out, "val", data2);
      break;
    case EventType::ProgramChange:
      appendField(out, "ch", channel);
      appendField(out, "prog", data1);
      break;
    case EventType::ChannelPressure:
      appendField(out, "ch", channel);
      appendField(out, "pressure", data1);
      break;
    case EventType::PitchBend:
      appendField(out, "ch", channel);
      appendField(out, "val", bend);
      break;
    case EventType::SysEx:
      out += "bytes:" + std::to_string(sysEx.size()) + ", ";
      break;
    // Clock, Start and the other types without data show only their offset, as in Clock{offset:0}.
    default:
      break;
  }
  out += "offset:" + std::to_string(offset) + "}";
  return out;
}

Event Event::ShiftOffset(std::int32_t samples) const {
  Event shifted = *this;
  // Added as unsigned because signed overflow is undefined; 2147483647 moved by 1 becomes
  // -2147483648.
  shifted.offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) +
                                             static_cast<std::uint32_t>(samples));
  return shifted;
}

Event NewNoteOn(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) {
  Event e;
  e.type = EventType::NoteOn;
  e.channel = channel;
  e.data1 = note;
  e.data2 = velocity;
  return e;
}

}  // namespace zarnek::midi
