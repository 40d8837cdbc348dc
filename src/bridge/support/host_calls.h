// Every call the bridge makes on a host object: the objects of one process
// call (parameter changes, events, buffers), the component handler's
// callbacks and reference counting of host objects. Each tolerates an absent
// object, method table or method and then gives the neutral answer.
#pragma once

#include <cstdint>

#include "vst3/event_interfaces.h"
#include "vst3/records.h"

namespace zarnek::bridge {

// Parameter changes: 0 / null when anything is absent. Inline: every block
// with changes asks them once per queue and once per point.
inline std::int32_t GetParameterChangeCount(vst3::IParameterChanges* changes) {
  if (changes == nullptr || changes->lpVtbl == nullptr ||
      changes->lpVtbl->getParameterCount == nullptr) {
    return 0;
  }
  return changes->lpVtbl->getParameterCount(changes);
}
inline vst3::IParamValueQueue* GetParameterData(vst3::IParameterChanges* changes,
                                                std::int32_t index) {
  if (changes == nullptr || changes->lpVtbl == nullptr ||
      changes->lpVtbl->getParameterData == nullptr) {
    return nullptr;
  }
  return changes->lpVtbl->getParameterData(changes, index);
}
inline std::uint32_t GetParameterId(vst3::IParamValueQueue* queue) {
  if (queue == nullptr || queue->lpVtbl == nullptr || queue->lpVtbl->getParameterId == nullptr) {
    return 0;
  }
  return queue->lpVtbl->getParameterId(queue);
}
inline std::int32_t GetPointCount(vst3::IParamValueQueue* queue) {
  if (queue == nullptr || queue->lpVtbl == nullptr || queue->lpVtbl->getPointCount == nullptr) {
    return 0;
  }
  return queue->lpVtbl->getPointCount(queue);
}
// The host writes the offset straight into *offset; *value is written only
// when the host answers 0. 1 (false) when anything, either place included, is absent.
inline vst3::tresult GetPoint(vst3::IParamValueQueue* queue, std::int32_t index,
                              std::int32_t* offset, double* value) {
  if (queue == nullptr || queue->lpVtbl == nullptr || queue->lpVtbl->getPoint == nullptr ||
      offset == nullptr || value == nullptr) {
    return vst3::kResultFalse;
  }
  double got = 0;
  vst3::tresult result = queue->lpVtbl->getPoint(queue, index, offset, &got);
  if (result == vst3::kResultOk) *value = got;
  return result;
}

// Adds one point (offset, normalised value) for parameter `id` to the
// plug-in's output changes of the block; the host's answers are not needed.
// Nothing happens when anything is absent or the host gives no queue.
void AddOutputParameterPoint(vst3::IParameterChanges* changes, std::uint32_t id,
                             std::int32_t offset, double value);

// The bus's 32-bit channel pointer array; null for an absent bus. Inline:
// every block asks it once per bus.
inline float** GetChannelBuffers32(const vst3::AudioBusBuffers* bus) {
  return bus == nullptr ? nullptr : bus->channelBuffers32;
}

// Events: 0 / 1 (false) when anything, the event place included, is absent.
std::int32_t GetEventCount(vst3::IEventList* list);
// Inline: a block may ask it for every one of thousands of events.
inline vst3::tresult GetEvent(vst3::IEventList* list, std::int32_t index, vst3::Event* place) {
  if (list == nullptr || list->lpVtbl == nullptr || list->lpVtbl->getEvent == nullptr ||
      place == nullptr) {
    return vst3::kResultFalse;
  }
  return list->lpVtbl->getEvent(list, index, place);
}
// Adds one note-on or note-off on bus 0 (velocity / 127, note ID -1); the
// host's answer is ignored. Nothing happens when anything is absent.
void AddOutputNote(vst3::IEventList* list, std::int32_t sampleOffset, std::uint8_t channel,
                   std::uint8_t note, std::uint8_t velocity, bool noteOn);

// The component handler (given by address) and reference counts of host objects.
std::int32_t ComponentHandlerBeginEdit(void* handler, std::uint32_t paramId);
std::int32_t ComponentHandlerPerformEdit(void* handler, std::uint32_t paramId, double value);
std::int32_t ComponentHandlerEndEdit(void* handler, std::uint32_t paramId);
void ComponentHandlerLatencyChanged(void* handler);
std::int32_t ComponentHandlerSetDirty(void* handler);
void FUnknownAddRef(void* object);
void FUnknownRelease(void* object);

}  // namespace zarnek::bridge
