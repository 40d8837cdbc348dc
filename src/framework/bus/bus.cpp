/*
 * Implements bus descriptions and the layout that looks them up, switches them and counts their
 * channels. A live bus keeps its active state in a shared atomic flag, while a plain one uses its
 * isActive field. Lookups by media type, direction and index go through FindBus, which
 * SetBusActive and GetBusInfo share. Each switch of a live bus also advances one process-wide
 * counter, so a change can be noticed without visiting the buses.
 */
#include "framework/bus/bus.h"

#include <string>
#include <utility>

#include "base/line_allocator.h"
#include "framework/bus/errors.h"

namespace zarnek::bus {

namespace detail {
// Counts switch calls on live buses, not real transitions: setting a flag to the value it already
// has advances it too.
alignas(base::kCacheLine) std::atomic<std::uint64_t> activationChanges{0};
}  // namespace detail

// The atomic flag is what marks the bus as live; from then on setActive leaves isActive alone, so
// that field keeps its starting value.
Info Info::NewLive(bus::MediaType mediaType, bus::Direction direction, std::int32_t channelCount,
                   std::string name, Type busType) {
  Info info;
  info.mediaType = mediaType;
  info.direction = direction;
  info.channelCount = channelCount;
  info.name = std::move(name);
  info.busType = busType;
  info.isActive = true;
  info.defaultActive_ = true;
  info.active_ = std::make_shared<std::atomic<bool>>(true);
  return info;
}

// A plain bus has no separate default, so its isActive field serves as one.
bool Info::DefaultActive() const { return active_ != nullptr ? defaultActive_ : isActive; }

void Info::setActive(bool active) {
  if (active_ != nullptr) {
    active_->store(active, std::memory_order_release);
    // The flag is stored before the counter moves, so a reader that acquires the new count also
    // sees the new flag.
    detail::activationChanges.fetch_add(1, std::memory_order_acq_rel);
  } else {
    isActive = active;
  }
}

Configuration::Configuration(std::vector<Info> audioBuses, std::vector<Info> eventBuses)
    : audioBuses_(std::move(audioBuses)), eventBuses_(std::move(eventBuses)) {}

const std::vector<Info>* Configuration::busesFor(std::int32_t mediaType) const {
  if (mediaType == MediaTypeAudio) return &audioBuses_;
  if (mediaType == MediaTypeEvent) return &eventBuses_;
  return nullptr;
}

// The index counts only buses of the wanted direction. In a list of input, output, output, asking
// for output 1 skips the first, passes the second as number 0 and returns the third. The pointer
// leads into the bus list and is good only while that list is unchanged.
const Info* Configuration::FindBus(std::int32_t mediaType, std::int32_t direction,
                                   std::int32_t index) const {
  const std::vector<Info>* buses = busesFor(mediaType);
  if (buses == nullptr || index < 0) return nullptr;
  std::int32_t seen = 0;
  for (const Info& info : *buses) {
    if (info.direction != direction) continue;
    if (seen++ == index) return &info;
  }
  return nullptr;
}

std::int32_t Configuration::GetBusCount(std::int32_t mediaType, std::int32_t direction) const {
  const std::vector<Info>* buses = busesFor(mediaType);
  if (buses == nullptr) return 0;
  std::int32_t count = 0;
  for (const Info& info : *buses) count += info.direction == direction ? 1 : 0;
  return count;
}

std::optional<Info> Configuration::GetBusInfo(std::int32_t mediaType, std::int32_t direction,
                                              std::int32_t index) const {
  const Info* bus = FindBus(mediaType, direction, index);
  if (bus == nullptr) return std::nullopt;
  Info snapshot = *bus;
  // The copied field may be stale for a live bus, so the current state is written into the
  // snapshot.
  snapshot.isActive = bus->Active();
  return snapshot;
}

base::Error Configuration::SetBusActive(std::int32_t mediaType, std::int32_t direction,
                                        std::int32_t index, bool active) {
  const Info* bus = FindBus(mediaType, direction, index);
  if (bus == nullptr) {
    return base::Error::WithCause(
        std::string(ErrBusNotFound.message) + ": mediaType=" + std::to_string(mediaType) +
            ", direction=" + std::to_string(direction) + ", index=" + std::to_string(index),
        ErrBusNotFound);
  }
  // FindBus is const to serve the read-only lookups too; this method is not const, so the bus it
  // found may be modified.
  const_cast<Info*>(bus)->setActive(active);
  return {};
}

// Each new flag starts from the current state, so separating the copies switches nothing. Plain
// buses have no flag to separate.
void Configuration::unshareFlags() {
  for (auto* buses : {&audioBuses_, &eventBuses_}) {
    for (Info& info : *buses) {
      if (info.active_ != nullptr)
        info.active_ = std::make_shared<std::atomic<bool>>(info.Active());
    }
  }
}

std::int32_t Configuration::activeChannels(bus::Direction direction) const {
  std::int32_t total = 0;
  for (const Info& info : audioBuses_) {
    // Active inputs of 2 and 1 channels beside an inactive one of 6 give 3; counts of zero or less
    // add nothing.
    if (info.direction == direction && info.Active() && info.channelCount > 0) {
      total += info.channelCount;
    }
  }
  return total;
}

std::int32_t Configuration::GetActiveInputChannelCount() const {
  return activeChannels(DirectionInput);
}

std::int32_t Configuration::GetActiveOutputChannelCount() const {
  return activeChannels(DirectionOutput);
}

bool Configuration::HasSidechain() const {
  for (const Info& info : audioBuses_) {
    // The active state is not consulted, so a side chain that is switched off still counts.
    if (info.direction == DirectionInput && info.busType == TypeAux) return true;
  }
  return false;
}

}  // namespace zarnek::bus
