// A list of events (IEventList): getEvent hands out what the host put in,
// addEvent appends what the plug-in sends. Use one list for the input and
// another for the output of a block. Like a host's fixed-size list, addEvent
// refuses an event when the list is full, so adding never allocates.
#pragma once

#include <cstddef>
#include <vector>

#include "host/host_object.h"
#include "vst3/event_interfaces.h"

namespace zarnek::host {

class EventList final : public HostObject {
 public:
  explicit EventList(std::size_t capacity = 64);

  vst3::IEventList* Get() { return &face_.iface; }
  // The events in the list. The list is full at the vector's capacity:
  // reserve here to take more from the plug-in.
  std::vector<vst3::Event>& Events() { return events_; }
  // From now on getEvent refuses the event at `index`, as a faulty host might.
  void RefuseEvent(vst3::int32 index);

 private:
  using ThisFace = Face<vst3::IEventList, EventList>;

  ~EventList() override = default;

  static vst3::tresult queryInterface(void* self, const vst3::char8* iid, void** obj);
  static vst3::int32 getEventCount(void* self);
  static vst3::tresult getEvent(void* self, vst3::int32 index, vst3::Event* e);
  static vst3::tresult addEvent(void* self, vst3::Event* e);
  static const vst3::IEventListVtbl kTable;

  ThisFace face_;
  std::vector<vst3::Event> events_;
  std::vector<vst3::int32> refused_;
};

// A note-on or note-off record as a host fills it in (no note ID).
vst3::Event NoteEvent(bool on, vst3::int32 offset, vst3::int16 channel, vst3::int16 pitch,
                      float velocity);

}  // namespace zarnek::host
