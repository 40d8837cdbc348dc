/*
 * Reads the host's event count and writes parameter points and notes to its output lists through
 * their C function tables, checking object, table and slot before each call so that a missing one
 * gives zero or drops the write.
 */
#include "bridge/dispatch/host_access.h"

#include "vst3/constants.h"
#include "vst3/event_interfaces.h"

namespace zarnek::bridge {

std::int32_t getEventCount(vst3::IEventList* list) {
  if (list == nullptr || list->lpVtbl == nullptr || list->lpVtbl->getEventCount == nullptr) {
    return 0;
  }
  return list->lpVtbl->getEventCount(list);
}

void addOutputParameterPoint(vst3::IParameterChanges* changes, std::uint32_t id,
                             std::int32_t offset, double value) {
  if (changes == nullptr || changes->lpVtbl == nullptr ||
      changes->lpVtbl->addParameterData == nullptr) {
    return;
  }
  // The host writes the queue and point positions to these locals; they are not used afterwards.
  vst3::int32 queueIndex = 0;
  vst3::IParamValueQueue* queue = changes->lpVtbl->addParameterData(changes, &id, &queueIndex);
  if (queue == nullptr || queue->lpVtbl == nullptr || queue->lpVtbl->addPoint == nullptr) return;
  vst3::int32 pointIndex = 0;
  queue->lpVtbl->addPoint(queue, offset, value, &pointIndex);
}

void addOutputNote(vst3::IEventList* list, std::int32_t sampleOffset, std::uint8_t channel,
                   std::uint8_t note, std::uint8_t velocity, bool noteOn) {
  if (list == nullptr || list->lpVtbl == nullptr || list->lpVtbl->addEvent == nullptr) return;
  vst3::Event e{};
  e.busIndex = 0;
  e.sampleOffset = sampleOffset;
  e.ppqPosition = 0;
  e.flags = 0;
  // Scales a 7-bit velocity to the host's float range: 127 becomes 1.0, 64 about 0.504.
  float normalized = static_cast<float>(velocity) / 127.0f;
  if (noteOn) {
    e.type = vst3::kNoteOnEvent;
    e.noteOn.channel = channel;
    e.noteOn.pitch = note;
    e.noteOn.tuning = 0;
    e.noteOn.velocity = normalized;
    e.noteOn.length = 0;
    // In VST3 a note id of -1 means none is given, so the host matches on and off by channel and
    // pitch.
    e.noteOn.noteId = -1;
  } else {
    e.type = vst3::kNoteOffEvent;
    e.noteOff.channel = channel;
    e.noteOff.pitch = note;
    e.noteOff.velocity = normalized;
    e.noteOff.noteId = -1;
    e.noteOff.tuning = 0;
  }
  list->lpVtbl->addEvent(list, &e);
}

}  // namespace zarnek::bridge
