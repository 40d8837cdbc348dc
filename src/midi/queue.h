// Offset-ordered event queues. A queue belongs to one thread at a time (the
// audio thread during a block) and takes no lock. Its room is what was
// reserved (128 events, or more through Reserve) and it never grows on its
// own: an event beyond the room is dropped and counted, so adding never
// allocates.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "base/error.h"
#include "midi/events.h"

namespace zarnek::midi {

// Returned by Reserve when the storage cannot grow that far.
inline constexpr base::ErrorDef ErrEventStorage{"event storage could not be reserved"};

class EventQueue {
 public:
  // Room for 128 events.
  EventQueue();
  // Room for `room` events (none for a queue nothing fills); throws
  // std::bad_alloc when that much cannot be had.
  explicit EventQueue(std::size_t room);
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // Inserts after the last event whose offset is <= the new one, so equal
  // offsets keep insertion order. A full queue drops the event and counts it.
  void Add(const Event& event);
  void Add(Event&& event);
  // Adds an event at `offset`, every other field at its default, placed as
  // Add places it, and returns it for the caller to fill in (nothing is
  // copied, nothing allocates); null, the event dropped and counted, when
  // the queue is full.
  // Inline for events in offset order with room left, as a block's
  // sub-blocks publish them.
  Event* AddAt(std::int32_t offset) {
    if (events_.size() < events_.capacity() &&
        (events_.empty() || events_.back().offset <= offset)) {
      Event& added = events_.emplace_back();  // within the reserve
      added.offset = offset;
      return &added;
    }
    return insertAt(offset);
  }
  // Replaces the queued events with `count` events in offset order, each
  // value-initialised and then handed to fill(i, event) with its offset set
  // there: the same events AddAt would queue one by one, those beyond the room
  // dropped and counted, without searching for each one's place.
  template <class Fill>
  void Refill(std::size_t count, Fill&& fill) {
    Clear();
    if (count == 0) return;
    const std::size_t room = events_.capacity();
    const std::size_t kept = count < room ? count : room;
    for (std::size_t i = 0; i < kept; ++i) fill(i, events_.emplace_back());  // within the reserve
    if (count > kept) dropped_ += static_cast<std::int64_t>(count - kept);
  }
  // Appends copies of all queued events, in queue order, to out.
  void AppendAllEvents(std::vector<Event>& out) const;
  // Calls f(const Event&) for each queued event in order; f must not change
  // this queue.
  template <class F>
  void ForEach(F&& f) const {
    for (const Event& e : events_) f(e);
  }
  // Drops the queued events (releasing payloads), keeping the storage.
  // Inline: every block clears both queues, nearly always already empty.
  void Clear() {
    if (!events_.empty()) events_.clear();
  }
  // Makes the storage hold at least n events, keeping the queued ones, and
  // writes all of it, so that filling it never faults a page in.
  // Fails (leaving the queue as it was) when that much cannot be had.
  base::Error Reserve(std::size_t n);

  std::size_t Size() const { return events_.size(); }
  bool IsEmpty() const { return events_.empty(); }
  std::size_t Capacity() const;
  // Events dropped because the queue was full, since the last ResetDropped.
  std::int64_t Dropped() const { return dropped_; }
  // Counts events dropped before they reached the queue.
  void CountDropped(std::int64_t n) { dropped_ += n > 0 ? n : 0; }
  void ResetDropped() { dropped_ = 0; }

 private:
  std::size_t insertPosition(std::int32_t offset) const;
  // AddAt for a full queue or an event before the last one.
  Event* insertAt(std::int32_t offset);
  bool full();

  std::vector<Event> events_;
  std::int64_t dropped_ = 0;
};

// The input and output queues of one process context.
class EventBuffer {
 public:
  // Room for 128 events in each queue.
  EventBuffer() = default;
  // Room for that many events in each queue; throws std::bad_alloc when it
  // cannot be had.
  EventBuffer(std::size_t inputRoom, std::size_t outputRoom)
      : input_(inputRoom), output_(outputRoom) {}

  void AddInputEvent(const Event& event) { input_.Add(event); }
  void AddInputEvent(Event&& event) { input_.Add(std::move(event)); }
  void AddOutputEvent(const Event& event) { output_.Add(event); }
  void AppendOutputEvents(std::vector<Event>& out) const { output_.AppendAllEvents(out); }
  base::Error ReserveInputEvents(std::size_t n) { return input_.Reserve(n); }
  base::Error ReserveOutputEvents(std::size_t n) { return output_.Reserve(n); }
  // Input first, then output; the drop counts start again.
  void ClearAll() {
    input_.Clear();
    output_.Clear();
    input_.ResetDropped();
    output_.ResetDropped();
  }
  void ClearInput() { input_.Clear(); }
  void ClearOutput() { output_.Clear(); }

  EventQueue& Input() { return input_; }
  const EventQueue& Input() const { return input_; }
  EventQueue& Output() { return output_; }
  const EventQueue& Output() const { return output_; }

 private:
  EventQueue input_;
  EventQueue output_;
};

}  // namespace zarnek::midi
