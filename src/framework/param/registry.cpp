/*
 * Keeps parameters in registration order and finds them by ID through a direct table for small IDs
 * or a sorted list for the rest. Both Add overloads check Frozen and then go through addOne, which
 * enters a parameter in one index and in the owning list. The indexes hold raw pointers, so an
 * entry must not outlive its owner in params_.
 */
#include "framework/param/registry.h"

#include <algorithm>
#include <string>
#include <utility>

#include "framework/param/errors.h"

namespace zarnek::param {
namespace {

// Orders the sparse entries by ID.
constexpr auto kIdBelow = [](const auto& entry, std::uint32_t id) { return entry.id < id; };

}  // namespace

base::Error Registry::addOne(std::shared_ptr<Parameter> param) {
  if (param == nullptr) return ErrNullParameter;
  const std::uint32_t id = param->id;
  // Checked before anything is changed, so a refused parameter leaves no trace.
  if (Has(id)) {
    return base::Error::WithCause(std::string(ErrDuplicateID.message) + ": " + std::to_string(id),
                                  ErrDuplicateID);
  }
  // Room first, so that a failed allocation leaves the registry as it was.
  params_.reserve(params_.size() + 1);
  // Taken now, because param is empty once it is moved into params_ below.
  Parameter* raw = param.get();
  if (id < kDirectIDs) {
    // A first ID of 5 grows the table to 6 places; the unused ones stay null, which lookups report
    // as unknown.
    if (id >= direct_.size()) direct_.resize(std::size_t{id} + 1, nullptr);
    direct_[id] = raw;
  } else {
    sparse_.reserve(sparse_.size() + 1);
    // Keeps the list ascending, as findSparse relies on it: 3000 goes between 2000 and 5000.
    const auto at = std::lower_bound(sparse_.begin(), sparse_.end(), id, kIdBelow);
    sparse_.insert(at, SparseEntry{id, raw});
  }
  params_.push_back(std::move(param));
  return {};
}

base::Error Registry::Add(std::shared_ptr<Parameter> param) {
  if (Frozen()) return ErrRegistryFrozen;
  return addOne(std::move(param));
}

base::Error Registry::Add(std::initializer_list<std::shared_ptr<Parameter>> params) {
  if (Frozen()) return ErrRegistryFrozen;
  for (const auto& p : params) {
    // Elements of an initializer_list are const, so the shared pointer is copied here, not moved.
    if (base::Error err = addOne(p)) return err;
  }
  return {};
}

Parameter* Registry::findSparse(std::uint32_t id) const {
  const auto at = std::lower_bound(sparse_.begin(), sparse_.end(), id, kIdBelow);
  // The search stops at the first ID not below the wanted one, which may be a larger one, hence
  // the comparison. A small ID past the end of the direct table also comes here and finds nothing.
  return at != sparse_.end() && at->id == id ? at->param : nullptr;
}

std::pair<Parameter*, bool> Registry::GetOK(std::uint32_t id) const {
  Parameter* p = Get(id);
  return {p, p != nullptr};
}

std::pair<double, bool> Registry::GetNormalized(std::uint32_t id) const {
  const auto [p, found] = GetOK(id);
  return found ? std::pair{p->GetNormalized(), true} : std::pair{0.0, false};
}

std::pair<double, bool> Registry::GetPlain(std::uint32_t id) const {
  const auto [p, found] = GetOK(id);
  return found ? std::pair{p->GetPlain(), true} : std::pair{0.0, false};
}

Parameter* Registry::GetByIndex(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= params_.size()) return nullptr;
  return params_[static_cast<std::size_t>(index)].get();
}

std::int32_t Registry::Count() const { return static_cast<std::int32_t>(params_.size()); }

std::vector<Parameter*> Registry::All() const {
  std::vector<Parameter*> all;
  // Allocates at each call, unlike the lookups; the pointers handed out do not own their
  // parameters.
  all.reserve(params_.size());
  for (const auto& p : params_) all.push_back(p.get());
  return all;
}

}  // namespace zarnek::param
