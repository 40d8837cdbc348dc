// A busy flag taken without waiting, for data two threads may reach but only
// one may use at a time.
#pragma once

#include <atomic>

namespace zarnek::bridge {

// Held when the flag was free; otherwise the other side has it and the caller
// goes without. Released on every way out.
class BusyClaim {
 public:
  explicit BusyClaim(std::atomic<bool>& busy) noexcept
      : busy_(busy), held_(!busy.exchange(true, std::memory_order_acquire)) {}
  ~BusyClaim() {
    if (held_) busy_.store(false, std::memory_order_release);
  }
  BusyClaim(const BusyClaim&) = delete;
  BusyClaim& operator=(const BusyClaim&) = delete;

  explicit operator bool() const noexcept { return held_; }

 private:
  std::atomic<bool>& busy_;
  bool held_;
};

}  // namespace zarnek::bridge
