#include "bridge/events.h"

#include <algorithm>
#include <utility>

#include "bridge/host_access.h"
#include "vst3/constants.h"
#include "vst3/event_interfaces.h"

namespace sondrel::bridge {

std::uint8_t velocityToMIDI(float velocity) {
  const double scaled = static_cast<double>(velocity) * 127.0;
  if (!(scaled > 0.0)) return 0;  // NaN too
  if (scaled >= 126.5) return 127;
  // Rounding half away from zero without a library call: below 126.5 the
  // truncation fits, and the fraction scaled - whole is exact.
  const auto whole = static_cast<std::uint8_t>(scaled);
  return static_cast<std::uint8_t>(whole + (scaled - whole >= 0.5 ? 1 : 0));
}

bool convertEvent(const vst3::Event& hostEvent, midi::Event& out) {
  switch (hostEvent.type) {
    case vst3::kNoteOnEvent: {
      const vst3::NoteOnEvent& on = hostEvent.noteOn;
      out.Type = midi::EventType::NoteOn;
      out.Channel = static_cast<std::uint8_t>(on.channel);
      out.Data1 = static_cast<std::uint8_t>(on.pitch);
      out.Data2 = velocityToMIDI(on.velocity);
      break;
    }
    case vst3::kNoteOffEvent: {
      const vst3::NoteOffEvent& off = hostEvent.noteOff;
      out.Type = midi::EventType::NoteOff;
      out.Channel = static_cast<std::uint8_t>(off.channel);
      out.Data1 = static_cast<std::uint8_t>(off.pitch);
      out.Data2 = velocityToMIDI(off.velocity);
      break;
    }
    default:
      return false;
  }
  out.Offset = hostEvent.sampleOffset;
  out.Bend = 0;
  return true;
}

std::int64_t collectInputEvents(std::vector<midi::Event>& blockEvents, vst3::IEventList* list,
                                vst3::Event& place, std::int64_t numSamples) {
  blockEvents.clear();
  if (list == nullptr) return 0;
  std::int32_t count = getEventCount(list);
  if (count < 1) return 0;
  // The work is bounded by the room, never by the host's claim, so the
  // events are converted in place within the reserved storage.
  std::int64_t asked =
      std::min<std::int64_t>(count, static_cast<std::int64_t>(blockEvents.capacity()));
  for (std::int32_t i = 0; i < asked; ++i) {
    if (getEvent(list, i, &place) != vst3::kResultOk) continue;
    // Events outside the block never reach the processor.
    if (place.sampleOffset < 0 || place.sampleOffset >= numSamples) continue;
    midi::Event& e = blockEvents.emplace_back();
    if (!convertEvent(place, e)) blockEvents.pop_back();
  }
  return count - asked;
}

void publishInputEvents(process::ContextControl context, std::span<const midi::Event> blockEvents,
                        const midi::OffsetOrder& order, std::int64_t start, std::int64_t end) {
  midi::EventQueue& queue = context.Events().Input();
  queue.Clear();
  order.ForEachIn(start, end, [&](std::size_t i) {
    // Block events are converted notes, which carry no payload: the copy
    // without one is the whole event.
    const midi::Event& e = blockEvents[i];
    queue.AddWithoutPayload(e, static_cast<std::int32_t>(e.Offset - start));  // no wrap
  });
}

}  // namespace sondrel::bridge
