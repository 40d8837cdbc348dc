// Host note events into the framework's events, and the events of one
// sub-block into the processor's input queue.
#pragma once

#include <cstdint>

#include "framework/process/context_control.h"
#include "midi/events.h"
#include "midi/offset_order.h"
#include "vst3/event_interfaces.h"
#include "vst3/records.h"

namespace zarnek::bridge {

// velocity * 127 rounded half away from zero, limited to 0..127; NaN gives 0.
std::uint8_t VelocityToMIDI(float velocity);

// Note-on and note-off only: writes the host event into `out`, a
// payload-free event, and answers true; other kinds answer false.
bool ConvertEvent(const vst3::Event& hostEvent, midi::Event& out);

// Refills `notes` with the host's convertible events inside the block
// (0 <= offset < numSamples), in host order, each kept whole in the value the
// order holds with its offset; `place` receives each host event in turn.
// Events the host refuses to hand out are skipped. No more events are asked
// for than `notes` has room for; returns how many of those the host claimed
// were never asked for.
std::int64_t CollectInputEvents(midi::OffsetOrder& notes, vst3::IEventList* list,
                                vst3::Event& place, std::int64_t numSamples);

// A note as CollectInputEvents packs it (type, channel, note and velocity, a
// byte each) into the fields of `e`; its bend is 0.
inline void UnpackNote(std::uint32_t bits, midi::Event& e) {
  e.type = static_cast<midi::EventType>(bits >> 24);
  e.channel = static_cast<std::uint8_t>(bits >> 16);
  e.data1 = static_cast<std::uint8_t>(bits >> 8);
  e.data2 = static_cast<std::uint8_t>(bits);
  e.bend = 0;
}

// Refills the context's input queue with the notes at start <= offset < end,
// their offsets made relative to start; `notes` is sorted. Out of line: the
// walk that calls it stays small enough to be inlined into the process path.
void PublishInputEvents(process::ContextControl context, const midi::OffsetOrder& notes,
                        std::int64_t start, std::int64_t end);

}  // namespace zarnek::bridge
