/*
 * Keeps events in a vector whose storage is reserved at construction and hands them out as copies
 * by index. addEvent turns events away once that storage is full. Indices marked through
 * RefuseEvent still count in getEventCount, but getEvent fails for them, which lets a host present
 * an event that cannot be fetched. NoteEvent builds note events to put in such a list.
 */
#include "host/event_list.h"

#include <algorithm>

#include "vst3/constants.h"
#include "vst3/event_interfaces.h"

namespace zarnek::host {

const vst3::IEventListVtbl EventList::kTable = {
    queryInterface, ThisFace::AddRef, ThisFace::Release, getEventCount, getEvent, addEvent,
};

EventList::EventList(std::size_t capacity) : face_{{&kTable}, this} { events_.reserve(capacity); }

// The index is not checked against the list, so it can be marked before its event is added.
void EventList::RefuseEvent(vst3::int32 index) { refused_.push_back(index); }

vst3::tresult EventList::queryInterface(void* self, const vst3::char8* iid, void** obj) {
  return QueryOne(ThisFace::Of(self), self, iid, obj, vst3::IID_IEventList);
}

vst3::int32 EventList::getEventCount(void* self) {
  return static_cast<vst3::int32>(ThisFace::Of(self).events_.size());
}

vst3::tresult EventList::getEvent(void* self, vst3::int32 index, vst3::Event* e) {
  const EventList& list = ThisFace::Of(self);
  if (e == nullptr) return vst3::kInvalidArgument;
  // The sign is tested before the cast, which would turn -1 into a huge index. With two events, 0
  // and 1 pass and 2 is refused.
  if (index < 0 || static_cast<std::size_t>(index) >= list.events_.size() ||
      std::find(list.refused_.begin(), list.refused_.end(), index) != list.refused_.end()) {
    return vst3::kResultFalse;
  }
  *e = list.events_[static_cast<std::size_t>(index)];
  return vst3::kResultOk;
}

vst3::tresult EventList::addEvent(void* self, vst3::Event* e) {
  std::vector<vst3::Event>& events = ThisFace::Of(self).events_;
  if (e == nullptr) return vst3::kInvalidArgument;
  // Keeps push_back within the reserved storage, so adding an event does not reallocate.
  if (events.size() == events.capacity()) return vst3::kResultFalse;
  events.push_back(*e);
  return vst3::kResultOk;
}

vst3::Event NoteEvent(bool on, vst3::int32 offset, vst3::int16 channel, vst3::int16 pitch,
                      float velocity) {
  // Zeroes the fields that are not set below.
  vst3::Event e{};
  e.sampleOffset = offset;
  if (on) {
    e.type = vst3::kNoteOnEvent;
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    // In VST 3 a note id of -1 means the note has none, leaving channel and pitch to match a
    // note-off to its note-on.
    e.noteOn.noteId = -1;
  } else {
    e.type = vst3::kNoteOffEvent;
    e.noteOff.channel = channel;
    e.noteOff.pitch = pitch;
    e.noteOff.velocity = velocity;
    e.noteOff.noteId = -1;
  }
  return e;
}

}  // namespace zarnek::host
