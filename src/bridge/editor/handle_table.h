// A process-wide map from non-zero integer handles to shared objects, for
// the C-ABI objects of the editor support that must name bridge-side state
// without holding a pointer to it. Handles start at 1 and are never reused,
// so a stale handle finds nothing rather than a newer object.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace zarnek::bridge {

template <class T>
class HandleTable {
 public:
  // Throws std::bad_alloc when the entry cannot be made.
  std::uint64_t Insert(std::shared_ptr<T> object) {
    std::lock_guard lock(mu_);
    std::uint64_t handle = ++last_;
    entries_.emplace(handle, std::move(object));
    return handle;
  }

  // The object, or null for a handle that names nothing (any more).
  std::shared_ptr<T> Find(std::uint64_t handle) const {
    std::lock_guard lock(mu_);
    auto it = entries_.find(handle);
    return it == entries_.end() ? nullptr : it->second;
  }

  // Drops the table's share; the object lives on while others hold it. The
  // object is released after the lock, so its destructor may use the table.
  void Erase(std::uint64_t handle) {
    std::shared_ptr<T> dropped;
    {
      std::lock_guard lock(mu_);
      auto it = entries_.find(handle);
      if (it == entries_.end()) return;
      dropped = std::move(it->second);
      entries_.erase(it);
    }
  }

 private:
  mutable std::mutex mu_;
  std::uint64_t last_ = 0;
  std::unordered_map<std::uint64_t, std::shared_ptr<T>> entries_;
};

}  // namespace zarnek::bridge
