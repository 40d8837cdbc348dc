#include "framework/param/registry.h"

#include <string>
#include <utility>

#include "framework/param/errors.h"

namespace sondrel::param {

base::Error Registry::addOne(std::shared_ptr<Parameter> param) {
  if (param == nullptr) return ErrNilParameter;
  const std::uint32_t id = param->ID;
  if (params_.contains(id)) {
    return base::Error::WithCause(std::string(ErrDuplicateID.message) + ": " + std::to_string(id),
                                  ErrDuplicateID);
  }
  Parameter* raw = param.get();
  order_.reserve(order_.size() + 1);
  params_.emplace(id, std::move(param));
  order_.push_back(raw);
  return {};
}

base::Error Registry::Add(std::shared_ptr<Parameter> param) {
  if (Frozen()) return ErrRegistryFrozen;
  return addOne(std::move(param));
}

base::Error Registry::Add(std::initializer_list<std::shared_ptr<Parameter>> params) {
  if (Frozen()) return ErrRegistryFrozen;
  for (const auto& p : params) {
    if (base::Error err = addOne(p)) return err;
  }
  return {};
}

Parameter* Registry::Get(std::uint32_t id) const {
  const auto it = params_.find(id);
  return it == params_.end() ? nullptr : it->second.get();
}

std::pair<Parameter*, bool> Registry::GetOK(std::uint32_t id) const {
  Parameter* p = Get(id);
  return {p, p != nullptr};
}

bool Registry::Has(std::uint32_t id) const { return Get(id) != nullptr; }

std::pair<double, bool> Registry::GetNormalized(std::uint32_t id) const {
  const auto [p, found] = GetOK(id);
  return found ? std::pair{p->GetNormalized(), true} : std::pair{0.0, false};
}

std::pair<double, bool> Registry::GetPlain(std::uint32_t id) const {
  const auto [p, found] = GetOK(id);
  return found ? std::pair{p->GetPlain(), true} : std::pair{0.0, false};
}

Parameter* Registry::GetByIndex(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= order_.size()) return nullptr;
  return order_[static_cast<std::size_t>(index)];
}

std::int32_t Registry::Count() const { return static_cast<std::int32_t>(order_.size()); }

std::vector<Parameter*> Registry::All() const { return order_; }

}  // namespace sondrel::param
