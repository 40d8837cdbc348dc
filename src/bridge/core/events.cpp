#include "bridge/core/events.h"

#include <algorithm>
#include <optional>

#include "bridge/support/host_calls.h"
#include "vst3/constants.h"
#include "vst3/event_interfaces.h"

namespace zarnek::bridge {
namespace {

// A converted note in the 32 bits an order keeps beside its offset: type,
// channel, note and velocity, a byte each (its bend is 0, its payload
// empty). Built from values in registers: bytes just stored one by one and
// read back as a word would stall the read.
std::uint32_t packNote(midi::EventType type, std::int16_t channel, std::int16_t pitch,
                       float velocity) {
  return std::uint32_t{static_cast<std::uint8_t>(type)} << 24 |
         std::uint32_t{static_cast<std::uint8_t>(channel)} << 16 |
         std::uint32_t{static_cast<std::uint8_t>(pitch)} << 8 | VelocityToMIDI(velocity);
}

// Note-on and note-off packed; other kinds none.
std::optional<std::uint32_t> packedNote(const vst3::Event& hostEvent) {
  switch (hostEvent.type) {
    case vst3::kNoteOnEvent: {
      const vst3::NoteOnEvent& on = hostEvent.noteOn;
      return packNote(midi::EventType::NoteOn, on.channel, on.pitch, on.velocity);
    }
    case vst3::kNoteOffEvent: {
      const vst3::NoteOffEvent& off = hostEvent.noteOff;
      return packNote(midi::EventType::NoteOff, off.channel, off.pitch, off.velocity);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

std::uint8_t VelocityToMIDI(float velocity) {
  const double scaled = static_cast<double>(velocity) * 127.0;
  if (!(scaled > 0.0)) return 0;  // NaN too
  if (scaled >= 126.5) return 127;
  // Rounding half away from zero without a library call: below 126.5 the
  // truncation fits, and the fraction scaled - whole is exact.
  const auto whole = static_cast<std::uint8_t>(scaled);
  return static_cast<std::uint8_t>(whole + (scaled - whole >= 0.5 ? 1 : 0));
}

bool ConvertEvent(const vst3::Event& hostEvent, midi::Event& out) {
  const std::optional<std::uint32_t> note = packedNote(hostEvent);
  if (!note) return false;
  UnpackNote(*note, out);
  out.offset = hostEvent.sampleOffset;
  return true;
}

std::int64_t CollectInputEvents(midi::OffsetOrder& notes, vst3::IEventList* list,
                                vst3::Event& place, std::int64_t numSamples) {
  notes.Clear();
  if (list == nullptr) return 0;
  std::int32_t count = GetEventCount(list);
  if (count < 1) return 0;
  // The work is bounded by the room, never by the host's claim.
  std::int64_t asked = std::min<std::int64_t>(count, static_cast<std::int64_t>(notes.Capacity()));
  for (std::int32_t i = 0; i < asked; ++i) {
    if (GetEvent(list, i, &place) != vst3::kResultOk) continue;
    // Events outside the block never reach the processor.
    if (place.sampleOffset < 0 || place.sampleOffset >= numSamples) continue;
    if (const std::optional<std::uint32_t> note = packedNote(place)) {
      notes.Add(place.sampleOffset, *note);
    }
  }
  return count - asked;
}

void PublishInputEvents(process::ContextControl context, const midi::OffsetOrder& notes,
                        std::int64_t start, std::int64_t end) {
  const midi::OffsetOrder::Range range = notes.In(start, end);
  context.Events().Input().Refill(range.Size(), [&](std::size_t i, midi::Event& e) {
    const midi::OffsetOrder::Item item = range[i];
    e.offset = static_cast<std::int32_t>(item.offset - start);  // no wrap
    UnpackNote(item.value, e);
  });
}

}  // namespace zarnek::bridge
