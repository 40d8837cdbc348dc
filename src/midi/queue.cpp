/*
 * Keeps events sorted by offset in storage reserved beforehand. Each way of adding first asks
 * whether there is room, then finds the place from the back and inserts there, so the vector does
 * not reallocate while events are added. Only the constructor and Reserve enlarge it.
 */
#include "midi/queue.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "base/prefault.h"

namespace zarnek::midi {
namespace {

constexpr std::size_t kInitialRoom = 128;

}  // namespace

EventQueue::EventQueue() : EventQueue(kInitialRoom) {}

EventQueue::EventQueue(std::size_t room) {
  events_.reserve(room);
  base::Prefault(events_);
}

// Searches backwards, so an event in order costs one comparison. With offsets 0, 5, 5, 9 queued, a
// new 5 gets position 3, after its equals.
std::size_t EventQueue::insertPosition(std::int32_t offset) const {
  std::size_t pos = events_.size();
  while (pos > 0 && events_[pos - 1].offset > offset) --pos;
  return pos;
}

// Not a plain query: a true result has already counted a drop, so call it once per event.
bool EventQueue::full() {
  if (events_.size() < events_.capacity()) return false;
  ++dropped_;
  return true;
}

void EventQueue::Add(const Event& event) {
  if (full()) return;
  events_.insert(events_.begin() + static_cast<std::ptrdiff_t>(insertPosition(event.offset)),
                 event);
}

// Moving hands over the SysEx payload's buffer instead of copying it.
void EventQueue::Add(Event&& event) {
  if (full()) return;
  const std::size_t pos = insertPosition(event.offset);
  // Events mostly arrive in offset order: those go at the end.
  if (pos == events_.size()) {
    events_.push_back(std::move(event));
  } else {
    events_.insert(events_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(event));
  }
}

Event* EventQueue::insertAt(std::int32_t offset) {
  if (full()) return nullptr;
  const auto pos = static_cast<std::ptrdiff_t>(insertPosition(offset));
  // The reference stays valid only until the queue is next changed, since a later insertion may
  // shift the events.
  Event& added = *events_.emplace(events_.begin() + pos);
  added.offset = offset;
  return &added;
}

void EventQueue::AppendAllEvents(std::vector<Event>& out) const {
  out.insert(out.end(), events_.begin(), events_.end());
}

base::Error EventQueue::Reserve(std::size_t n) {
  // The room never shrinks, and a smaller request leaves the storage untouched.
  if (n <= events_.capacity()) return {};
  try {
    events_.reserve(n);
    base::Prefault(events_);
  } catch (const std::bad_alloc&) {
    return ErrEventStorage;
  } catch (const std::length_error&) {
    return ErrEventStorage;
  }
  return {};
}

std::size_t EventQueue::Capacity() const { return events_.capacity(); }

}  // namespace zarnek::midi
