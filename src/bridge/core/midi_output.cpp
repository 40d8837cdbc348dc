#include "bridge/core/midi_output.h"

#include "bridge/support/host_calls.h"
#include "vst3/event_interfaces.h"

namespace zarnek::bridge {
namespace {

bool sendable(const midi::Event& e, std::int64_t numSamples) {
  bool note = e.Type == midi::EventType::NoteOn || e.Type == midi::EventType::NoteOff;
  return note && e.Offset >= 0 && e.Offset < numSamples && e.Note() <= 127 && e.Velocity() <= 127 &&
         e.Channel <= 15;
}

}  // namespace

void sendOutputNotes(process::ContextControl context, vst3::IEventList* list,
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
    addOutputNote(list, static_cast<std::int32_t>(chunkStart + e.Offset), e.Channel, e.Note(),
                  e.Velocity(), e.Type == midi::EventType::NoteOn);
  }
  drain.clear();
  context.ClearOutputEvents();
}

}  // namespace zarnek::bridge
