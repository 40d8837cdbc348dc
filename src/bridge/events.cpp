#include "bridge/events.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

std::int64_t collectInputEvents(std::vector<midi::Event>& blockEvents, vst3::IEventList* list,
                                vst3::Event& place, std::int64_t numSamples) {
  blockEvents.clear();
  if (list == nullptr) return 0;
  std::int32_t count = getEventCount(list);
  if (count < 1) return 0;
  // The work is bounded by the room, never by the host's claim.
  std::int64_t asked =
      std::min<std::int64_t>(count, static_cast<std::int64_t>(blockEvents.capacity()));
  for (std::int32_t i = 0; i < asked; ++i) {
    if (getEvent(list, i, &place) != vst3::kResultOk) continue;
    std::optional<midi::Event> e = convertEvent(place);
    // Events outside the block never reach the processor.
    if (e && e->Offset >= 0 && e->Offset < numSamples) blockEvents.push_back(std::move(*e));
  }
  return count - asked;
}

void publishInputEvents(process::ContextControl context, std::span<const midi::Event> blockEvents,
                        const midi::OffsetOrder& order, std::int64_t start, std::int64_t end) {
  context.ClearInputEvents();
  order.ForEachIn(start, end, [&](std::size_t i) {
    // Block events are converted notes, which carry no payload: the copy
    // without one is the whole event, moved into the queue.
    midi::Event e = blockEvents[i].WithoutPayload();
    e.Offset = static_cast<std::int32_t>(e.Offset - start);  // start <= offset: no wrap
    context.AddInputEvent(std::move(e));
  });
}

}  // namespace sondrel::bridge
