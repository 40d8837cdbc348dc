#include "dsp/biquad/registry.h"

#include <mutex>
#include <utility>

namespace sondrel::biquad::registry {

void OpRegistry::Register(std::string name, SIMDLevel level, std::int32_t priority,
                          ProcessBlockFn fn) {
  std::unique_lock lock(mutex_);
  entries_.push_back(OpEntry{std::move(name), level, priority, fn});
  sorted_ = false;
}

std::vector<OpEntry> OpRegistry::Entries() const {
  std::shared_lock lock(mutex_);
  return entries_;
}

OpRegistry& Global() {
  static OpRegistry* const global = new OpRegistry();
  return *global;
}

}  // namespace sondrel::biquad::registry
