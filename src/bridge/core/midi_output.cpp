/*
 * Moves one sub-block's notes from the processor's output queue to the host's event list. The
 * queue is copied into `drain`, each copy is checked, and the ones that pass go out at offsets
 * counted from the start of the host's block.
 */
#include "bridge/core/midi_output.h"

#include "bridge/support/host_calls.h"
#include "vst3/event_interfaces.h"

namespace zarnek::bridge {
namespace {

bool sendable(const midi::Event& e, std::int64_t numSamples) {
  bool note = e.type == midi::EventType::NoteOn || e.type == midi::EventType::NoteOff;
  // The upper offset bound is exclusive: in a sub-block of 64 samples, 63 passes and 64 is
  // dropped.
  return note && e.offset >= 0 && e.offset < numSamples && e.Note() <= 127 && e.Velocity() <= 127 &&
         e.channel <= 15;
}

}  // namespace

void SendOutputNotes(process::ContextControl context, vst3::IEventList* list,
                     const std::optional<bus::Info>& noteOutputBus, std::vector<midi::Event>& drain,
                     std::int64_t chunkStart) {
  if (list == nullptr || !noteOutputBus || !noteOutputBus->Active()) return;
  // Copied without payloads: only notes are sent, and a payload copy would
  // allocate on the audio thread.
  drain.clear();
  context.Events().Output().ForEach(
      [&drain](const midi::Event& e) { drain.push_back(e.WithoutPayload()); });
  std::int64_t numSamples = context.GetContext().NumSamples();
  for (const midi::Event& e : drain) {
    if (!sendable(e, numSamples)) continue;
    // Queued offsets count from the sub-block: with chunkStart 256, an event at 10 is sent at 266.
    AddOutputNote(list, static_cast<std::int32_t>(chunkStart + e.offset), e.channel, e.Note(),
                  e.Velocity(), e.type == midi::EventType::NoteOn);
  }
  // Clearing keeps the vector's capacity for the next sub-block.
  drain.clear();
  context.ClearOutputEvents();
}

}  // namespace zarnek::bridge
