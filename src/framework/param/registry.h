// The parameters of one processor in registration order. The registry grows
// only while its instance is built, on the building thread, and is then frozen:
// lookups take no lock, so the audio thread can use them.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "base/error.h"
#include "framework/param/parameter.h"

namespace zarnek::param {

class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Registers in argument order. A duplicate ID stops the call with
  // "parameter ID already registered: <id>"; earlier ones stay registered.
  // After Freeze every call is refused with ErrRegistryFrozen.
  base::Error Add(std::shared_ptr<Parameter> param);
  base::Error Add(std::initializer_list<std::shared_ptr<Parameter>> params);
  // Ends the growth; called before the instance is handed to the host, so no
  // lookup can ever run beside an Add.
  void Freeze() { frozen_.store(true, std::memory_order_release); }
  bool Frozen() const { return frozen_.load(std::memory_order_acquire); }

  // Lookups take no lock and never allocate. The pointers stay valid as long
  // as the registry.
  Parameter* Get(std::uint32_t id) const {
    return id < direct_.size() ? direct_[id] : findSparse(id);
  }
  std::pair<Parameter*, bool> GetOK(std::uint32_t id) const;
  bool Has(std::uint32_t id) const { return Get(id) != nullptr; }
  // (value, found); (0, false) for an unknown ID.
  std::pair<double, bool> GetNormalized(std::uint32_t id) const;
  std::pair<double, bool> GetPlain(std::uint32_t id) const;
  // Registration order; nullptr outside 0..Count()-1.
  Parameter* GetByIndex(std::int32_t index) const;
  std::int32_t Count() const;
  // A fresh list in registration order.
  std::vector<Parameter*> All() const;

 private:
  // IDs below this are found by indexing a table (plug-ins mostly number
  // their parameters from 0), the others by halving a sorted list.
  static constexpr std::uint32_t kDirectIDs = 1024;
  struct SparseEntry {
    std::uint32_t id;
    Parameter* param;
  };

  base::Error addOne(std::shared_ptr<Parameter> param);
  Parameter* findSparse(std::uint32_t id) const;

  std::atomic<bool> frozen_{false};
  std::vector<std::shared_ptr<Parameter>> params_;  // registration order
  std::vector<Parameter*> direct_;                  // by ID, up to the largest ID below kDirectIDs
  std::vector<SparseEntry> sparse_;                 // the other IDs, ascending
};

}  // namespace zarnek::param
