#include "bridge/events.h"

#include <cmath>

#include "bridge/host_access.h"
#include "vst3/constants.h"
#include "vst3/event_interfaces.h"

namespace sondrel::bridge {

std::uint8_t velocityToMIDI(float velocity) {
  double rounded = std::round(static_cast<double>(velocity) * 127.0);
  if (rounded > 127.0) return 127;
  if (rounded > 0.0) return static_cast<std::uint8_t>(rounded);
  return 0;
}

std::optional<midi::Event> convertEvent(const vst3::Event& hostEvent) {
  switch (hostEvent.type) {
    case vst3::kNoteOnEvent: {
      const vst3::NoteOnEvent& on = hostEvent.noteOn;
      midi::Event e =
          midi::NewNoteOn(static_cast<std::uint8_t>(on.channel),
                          static_cast<std::uint8_t>(on.pitch), velocityToMIDI(on.velocity));
      e.Offset = hostEvent.sampleOffset;
      return e;
    }
    case vst3::kNoteOffEvent: {
      const vst3::NoteOffEvent& off = hostEvent.noteOff;
      midi::Event e;
      e.Type = midi::EventType::NoteOff;
      e.Channel = static_cast<std::uint8_t>(off.channel);
      e.Data1 = static_cast<std::uint8_t>(off.pitch);
      e.Data2 = velocityToMIDI(off.velocity);
      e.Offset = hostEvent.sampleOffset;
      return e;
    }
    default:
      return std::nullopt;
  }
}

void collectInputEvents(std::vector<midi::Event>& blockEvents, vst3::IEventList* list,
                        vst3::Event& place) {
  blockEvents.clear();
  if (list == nullptr) return;
  std::int32_t count = getEventCount(list);
  for (std::int32_t i = 0; i < count; ++i) {
    if (getEvent(list, i, &place) != vst3::kResultOk) continue;
    if (std::optional<midi::Event> e = convertEvent(place)) blockEvents.push_back(*e);
  }
}

void publishInputEvents(process::ContextControl context, std::span<const midi::Event> blockEvents,
                        std::int64_t start, std::int64_t end) {
  context.ClearInputEvents();
  for (const midi::Event& e : blockEvents) {
    if (e.Offset >= start && e.Offset < end) {
      context.AddInputEvent(e.ShiftOffset(static_cast<std::int32_t>(-start)));
    }
  }
}

}  // namespace sondrel::bridge
