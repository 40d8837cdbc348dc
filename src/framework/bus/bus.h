// A processor's buses: the record of one bus and the layout of all of them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"

namespace zarnek::bus {

// The host's values for media type, direction and bus role.
enum MediaType : std::int32_t { MediaTypeAudio = 0, MediaTypeEvent = 1 };
enum Direction : std::int32_t { DirectionInput = 0, DirectionOutput = 1 };
enum Type : std::int32_t { TypeMain = 0, TypeAux = 1 };

// The most channels one audio bus may have.
inline constexpr std::int32_t kMaxChannelCount = 32;

namespace detail {
// Every change of a shared activation flag in the process, counted after the
// change; on a cache line of its own, as it is read by every block.
extern std::atomic<std::uint64_t> activationChanges;
}  // namespace detail

// [any-thread] How many times a shared activation flag has been set so far.
// A reader that took this count before reading flags knows, while the count
// stays the same, that each flag still holds what it read.
inline std::uint64_t ActivationChanges() {
  return detail::activationChanges.load(std::memory_order_acquire);
}

// One bus. Copies (snapshots) share the live activation flag, so Active() on
// a copy follows later activation changes while isActive keeps the state at
// the time of the copy.
struct Info {
  bus::MediaType mediaType = MediaTypeAudio;
  bus::Direction direction = DirectionInput;
  std::int32_t channelCount = 0;
  std::string name;
  Type busType = TypeMain;
  // The activation state; the live one only when the bus has no shared flag.
  bool isActive = false;

  // A bus with its own shared flag, active and active by default.
  static Info NewLive(bus::MediaType mediaType, bus::Direction direction, std::int32_t channelCount,
                      std::string name, Type busType);

  // The live state: the shared flag when present, else isActive. Lock-free;
  // inline, as every block asks it of every bus.
  bool Active() const {
    return active_ != nullptr ? active_->load(std::memory_order_acquire) : isActive;
  }
  bool DefaultActive() const;
  bool HasSharedFlag() const { return active_ != nullptr; }

 private:
  friend class Configuration;
  void setActive(bool active);

  bool defaultActive_ = false;
  std::shared_ptr<std::atomic<bool>> active_;
};

// The buses of one processor, in the order they were added. Buses of both
// directions share one list per media type; a bus is addressed by media type,
// direction and the index among the buses of that type and direction. The
// lists never change after building; only activation does.
class Configuration {
 public:
  Configuration() = default;
  Configuration(std::vector<Info> audioBuses, std::vector<Info> eventBuses);

  // Media types other than audio and event address an empty list.
  std::int32_t GetBusCount(std::int32_t mediaType, std::int32_t direction) const;
  // The bus itself, or null when there is no such bus.
  const Info* FindBus(std::int32_t mediaType, std::int32_t direction, std::int32_t index) const;
  // A snapshot of the bus, or nothing when there is no such bus.
  std::optional<Info> GetBusInfo(std::int32_t mediaType, std::int32_t direction,
                                 std::int32_t index) const;
  // "bus not found: mediaType=%d, direction=%d, index=%d" for a missing bus.
  base::Error SetBusActive(std::int32_t mediaType, std::int32_t direction, std::int32_t index,
                           bool active);

  // Channels of the active audio buses of that direction.
  std::int32_t GetActiveInputChannelCount() const;
  std::int32_t GetActiveOutputChannelCount() const;
  // Whether an auxiliary audio input bus exists.
  bool HasSidechain() const;

  const std::vector<Info>& AudioBuses() const { return audioBuses_; }
  const std::vector<Info>& EventBuses() const { return eventBuses_; }

 private:
  friend class Builder;
  const std::vector<Info>* busesFor(std::int32_t mediaType) const;
  // Gives every bus a flag of its own, set as the shared one is now.
  void unshareFlags();
  std::int32_t activeChannels(bus::Direction direction) const;

  std::vector<Info> audioBuses_;
  std::vector<Info> eventBuses_;
};

}  // namespace zarnek::bus
