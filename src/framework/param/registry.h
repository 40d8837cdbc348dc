// The parameters of one processor in registration order, behind a
// reader-writer lock (written only while the processor is built).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/error.h"
#include "framework/param/parameter.h"

namespace sondrel::param {

class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Registers in argument order. A duplicate ID stops the call with
  // "parameter ID already registered: <id>"; earlier ones stay registered.
  base::Error Add(std::shared_ptr<Parameter> param);
  base::Error Add(std::initializer_list<std::shared_ptr<Parameter>> params);

  // Lookups take the reader side only and never allocate. The pointers stay
  // valid as long as the registry.
  Parameter* Get(std::uint32_t id) const;
  std::pair<Parameter*, bool> GetOK(std::uint32_t id) const;
  bool Has(std::uint32_t id) const;
  // (value, found); (0, false) for an unknown ID.
  std::pair<double, bool> GetNormalized(std::uint32_t id) const;
  std::pair<double, bool> GetPlain(std::uint32_t id) const;
  // Registration order; nullptr outside 0..Count()-1.
  Parameter* GetByIndex(std::int32_t index) const;
  std::int32_t Count() const;
  // A fresh list in registration order.
  std::vector<Parameter*> All() const;

 private:
  base::Error addLocked(std::shared_ptr<Parameter> param);

  mutable std::shared_mutex mu_;
  std::unordered_map<std::uint32_t, std::shared_ptr<Parameter>> params_;
  std::vector<Parameter*> order_;
};

}  // namespace sondrel::param
