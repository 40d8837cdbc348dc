/*
 * Calls host objects through their C method tables, checking object, table and slot before each
 * call. The output helpers build a queue point or a note event and hand it to the host's lists.
 * The handler functions take an untyped address, fetch its table through one shared helper and
 * pass the host's result code back where there is one. Callers must hold a reference to the
 * handler during the call, since none is taken here.
 */
#include "bridge/support/host_calls.h"

#include "vst3/base_interfaces.h"
#include "vst3/constants.h"
#include "vst3/controller_interfaces.h"
#include "vst3/event_interfaces.h"

namespace zarnek::bridge {

std::int32_t GetEventCount(vst3::IEventList* list) {
  if (list == nullptr || list->lpVtbl == nullptr || list->lpVtbl->getEventCount == nullptr) {
    return 0;
  }
  return list->lpVtbl->getEventCount(list);
}

void AddOutputParameterPoint(vst3::IParameterChanges* changes, std::uint32_t id,
                             std::int32_t offset, double value) {
  if (changes == nullptr || changes->lpVtbl == nullptr ||
      changes->lpVtbl->addParameterData == nullptr) {
    return;
  }
  // The host writes an index through this pointer, so it gets a real place although the value is
  // not used.
  vst3::int32 queueIndex = 0;
  vst3::IParamValueQueue* queue = changes->lpVtbl->addParameterData(changes, &id, &queueIndex);
  if (queue == nullptr || queue->lpVtbl == nullptr || queue->lpVtbl->addPoint == nullptr) return;
  vst3::int32 pointIndex = 0;
  queue->lpVtbl->addPoint(queue, offset, value, &pointIndex);
}

void AddOutputNote(vst3::IEventList* list, std::int32_t sampleOffset, std::uint8_t channel,
                   std::uint8_t note, std::uint8_t velocity, bool noteOn) {
  if (list == nullptr || list->lpVtbl == nullptr || list->lpVtbl->addEvent == nullptr) return;
  // Value-initialised, so fields not set below reach the host as zero.
  vst3::Event e{};
  e.busIndex = 0;
  e.sampleOffset = sampleOffset;
  e.ppqPosition = 0;
  e.flags = 0;
  // Maps the 7-bit range to 0..1: 127 gives 1.0, 64 gives about 0.504. The float divisor avoids
  // integer division, which would turn everything below 127 into 0.
  float normalized = static_cast<float>(velocity) / 127.0f;
  if (noteOn) {
    e.type = vst3::kNoteOnEvent;
    e.noteOn.channel = channel;
    e.noteOn.pitch = note;
    e.noteOn.tuning = 0;
    e.noteOn.velocity = normalized;
    e.noteOn.length = 0;
    // -1 means no note ID, so the host can pair this note with its note-off only by channel and
    // pitch; both events must carry the same two values.
    e.noteOn.noteId = -1;
  } else {
    e.type = vst3::kNoteOffEvent;
    e.noteOff.channel = channel;
    e.noteOff.pitch = note;
    e.noteOff.velocity = normalized;
    e.noteOff.noteId = -1;
    e.noteOff.tuning = 0;
  }
  // The event lives on this stack frame, so its address is good only until the call returns.
  list->lpVtbl->addEvent(list, &e);
}

namespace {
// Covers a null handler and a null table with one null result; callers then check only the slot
// they need.
const vst3::IComponentHandlerVtbl* handlerTable(void* handler) {
  return handler == nullptr ? nullptr : static_cast<vst3::IComponentHandler*>(handler)->lpVtbl;
}
}  // namespace

std::int32_t ComponentHandlerBeginEdit(void* handler, std::uint32_t paramId) {
  const auto* table = handlerTable(handler);
  // A missing slot reads as a refused edit, the same code a host may return itself.
  if (table == nullptr || table->beginEdit == nullptr) return vst3::kResultFalse;
  return table->beginEdit(static_cast<vst3::IComponentHandler*>(handler), paramId);
}

std::int32_t ComponentHandlerPerformEdit(void* handler, std::uint32_t paramId, double value) {
  const auto* table = handlerTable(handler);
  if (table == nullptr || table->performEdit == nullptr) return vst3::kResultFalse;
  return table->performEdit(static_cast<vst3::IComponentHandler*>(handler), paramId, value);
}

std::int32_t ComponentHandlerEndEdit(void* handler, std::uint32_t paramId) {
  const auto* table = handlerTable(handler);
  if (table == nullptr || table->endEdit == nullptr) return vst3::kResultFalse;
  return table->endEdit(static_cast<vst3::IComponentHandler*>(handler), paramId);
}

void ComponentHandlerLatencyChanged(void* handler) {
  const auto* table = handlerTable(handler);
  if (table == nullptr || table->restartComponent == nullptr) return;
  table->restartComponent(static_cast<vst3::IComponentHandler*>(handler), vst3::kLatencyChanged);
}

// Dirty marking belongs to the second handler interface, so the handler is first queried for it. A
// host without that interface gives kNotImplemented, which callers can tell from the host's own
// answer to setDirty.
std::int32_t ComponentHandlerSetDirty(void* handler) {
  const auto* table = handlerTable(handler);
  if (table == nullptr || table->queryInterface == nullptr) return vst3::kNotImplemented;
  void* obtained = nullptr;
  if (table->queryInterface(static_cast<vst3::IComponentHandler*>(handler),
                            vst3::AsChar8(vst3::IID_IComponentHandler2),
                            &obtained) != vst3::kResultOk ||
      obtained == nullptr) {
    return vst3::kNotImplemented;
  }
  auto* handler2 = static_cast<vst3::IComponentHandler2*>(obtained);
  // Stays in place when the interface was obtained but has no setDirty slot.
  std::int32_t result = vst3::kNotImplemented;
  if (handler2->lpVtbl != nullptr && handler2->lpVtbl->setDirty != nullptr) {
    result = handler2->lpVtbl->setDirty(handler2, 1);
  }
  // A successful query hands over a reference, so it is dropped even when setDirty could not be
  // called; returning earlier would leak it.
  FUnknownRelease(obtained);
  return result;
}

void FUnknownAddRef(void* object) {
  auto* unknown = static_cast<vst3::FUnknown*>(object);
  if (unknown == nullptr || unknown->lpVtbl == nullptr || unknown->lpVtbl->addRef == nullptr) {
    return;
  }
  unknown->lpVtbl->addRef(unknown);
}

void FUnknownRelease(void* object) {
  auto* unknown = static_cast<vst3::FUnknown*>(object);
  if (unknown == nullptr || unknown->lpVtbl == nullptr || unknown->lpVtbl->release == nullptr) {
    return;
  }
  unknown->lpVtbl->release(unknown);
}

}  // namespace zarnek::bridge
