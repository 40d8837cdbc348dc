#include "bridge/core/programs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "framework/param/choice.h"
#include "vst3/types.h"

namespace zarnek::bridge {
namespace {

bool validList(const plugin::FactoryProgramList& list) {
  const std::size_t count = list.Names.size();
  return list.ID >= 0 && !list.Name.empty() && count <= kMaxFactoryPrograms &&
         list.DefaultIndex >= 0 && static_cast<std::size_t>(list.DefaultIndex) < count;
}

// Clears kProgramApplying on a way out that skipped the orderly release (an
// exception from the provider), so a failed application blocks no one.
class applyingHold {
 public:
  explicit applyingHold(std::atomic<std::uint32_t>& selection) : selection_(selection) {}
  ~applyingHold() {
    if (held_) selection_.fetch_and(~kProgramApplying, std::memory_order_acq_rel);
  }
  applyingHold(const applyingHold&) = delete;
  applyingHold& operator=(const applyingHold&) = delete;
  void released() { held_ = false; }

 private:
  std::atomic<std::uint32_t>& selection_;
  bool held_ = true;
};

}  // namespace

factoryPrograms::factoryPrograms(plugin::FactoryProgramList list,
                                 std::shared_ptr<param::Parameter> parameter,
                                 plugin::FactoryProgramProvider& provider,
                                 std::vector<param::Parameter*> watched)
    : list_(std::move(list)),
      parameter_(std::move(parameter)),
      provider_(provider),
      watched_(std::move(watched)),
      before_(watched_.size()),
      due_(std::make_unique<std::atomic<bool>[]>(watched_.size())) {}

std::int32_t factoryPrograms::toIndex(double plain) const {
  // Clamped while still a double, so the conversion is defined for any value.
  const double last = static_cast<double>(list_.Names.size() - 1);
  const double clamped = std::isnan(plain) ? 0.0 : std::clamp(std::trunc(plain), 0.0, last);
  return static_cast<std::int32_t>(clamped);
}

std::optional<std::int32_t> factoryPrograms::index(double normalized) const {
  if (!std::isfinite(normalized)) return std::nullopt;
  return toIndex(parameter_->Denormalize(normalized));
}

std::int32_t factoryPrograms::current() const { return toIndex(parameter_->GetPlain()); }

void factoryPrograms::applyIndex(std::int32_t i, programChangeSink& changed) {
  if (i == current()) return;
  // Compared as words: a value is changed when its bits are.
  for (std::size_t k = 0; k < watched_.size(); ++k) {
    before_[k] = std::bit_cast<std::uint64_t>(watched_[k]->GetNormalized());
  }
  provider_.ApplyFactoryProgram(i);
  parameter_->SetPlain(static_cast<double>(i));
  for (std::size_t k = 0; k < watched_.size(); ++k) {
    const double now = watched_[k]->GetNormalized();
    if (std::bit_cast<std::uint64_t>(now) != before_[k]) {
      changed.parameterChanged(watched_[k]->ID, now);
    }
  }
}

void factoryPrograms::applyHolding(std::int32_t i, programChangeSink& changed) {
  applyingHold hold(selection_);
  applyIndex(i, changed);
  std::uint32_t s = selection_.load(std::memory_order_acquire);
  for (;;) {
    const std::uint32_t pending = s & kProgramPendingMask;
    if (pending != 0 && (s & kProgramProcessing) == 0) {
      // Chosen by another thread while this one applied: the audio thread
      // will not take it while processing is off, so it is applied here.
      if (selection_.compare_exchange_weak(s, s & ~kProgramPendingMask,
                                           std::memory_order_acq_rel)) {
        applyIndex(static_cast<std::int32_t>(pending - 1), changed);
        s = selection_.load(std::memory_order_acquire);
      }
      continue;
    }
    if (selection_.compare_exchange_weak(s, s & ~kProgramApplying, std::memory_order_acq_rel)) {
      hold.released();
      return;
    }
  }
}

base::Error factoryPrograms::selectFromController(double normalized, programChangeSink& changed) {
  const std::optional<std::int32_t> i = index(normalized);
  if (!i) return vst3::ErrInvalidArgument;
  const auto chosen = static_cast<std::uint32_t>(*i) + 1;
  std::uint32_t s = selection_.load(std::memory_order_acquire);
  for (;;) {
    if ((s & (kProgramProcessing | kProgramApplying)) != 0) {
      // The audio thread, or whoever applies now, takes it; a newer choice
      // replaces an older pending one.
      const std::uint32_t next = (s & ~kProgramPendingMask) | chosen;
      if (selection_.compare_exchange_weak(s, next, std::memory_order_acq_rel)) return {};
      continue;
    }
    // Idle: a stale pending index is dropped and the program applied here.
    if (selection_.compare_exchange_weak(s, kProgramApplying, std::memory_order_acq_rel)) {
      applyHolding(*i, changed);
      return {};
    }
  }
}

void factoryPrograms::applyPending(std::span<const process::ParameterChange> changes,
                                   programChangeSink& changed) {
  std::uint32_t s = selection_.load(std::memory_order_acquire);
  // While another thread applies, the selection stays for a later block.
  if ((s & kProgramApplying) != 0) return;
  const std::uint32_t pending = s & kProgramPendingMask;
  if (pending == 0) return;
  const auto p = static_cast<std::int32_t>(pending - 1);
  bool hostChangesProgram = false;
  for (const process::ParameterChange& c : changes) {
    if (c.ParamID != list_.ParameterID) continue;
    const std::optional<std::int32_t> i = index(c.Value);
    if (!i) continue;
    if (*i == p) {
      // The host's own change applies the program at its position.
      selection_.compare_exchange_strong(s, s & kProgramProcessing, std::memory_order_acq_rel);
      return;
    }
    hostChangesProgram = true;
  }
  if (hostChangesProgram) return;
  if (selection_.compare_exchange_strong(s, (s & kProgramProcessing) | kProgramApplying,
                                         std::memory_order_acq_rel)) {
    applyHolding(p, changed);
  }
}

void factoryPrograms::applyFromHost(double normalized, programChangeSink& changed) {
  const std::optional<std::int32_t> i = index(normalized);
  if (!i) return;
  std::uint32_t s = selection_.load(std::memory_order_acquire);
  for (;;) {
    if ((s & kProgramApplying) != 0) {
      // The controller thread is inside the provider: the audio thread does
      // not wait but leaves the host's program for the next block, unless a
      // choice of the controller's is already pending (that one would win anyway).
      if ((s & kProgramPendingMask) != 0) return;
      const std::uint32_t next = s | (static_cast<std::uint32_t>(*i) + 1);
      if (selection_.compare_exchange_weak(s, next, std::memory_order_acq_rel)) return;
      continue;
    }
    if (selection_.compare_exchange_weak(s, s | kProgramApplying, std::memory_order_acq_rel)) {
      applyHolding(*i, changed);
      return;
    }
  }
}

void factoryPrograms::markProcessing(bool processing) {
  if (processing) {
    selection_.fetch_or(kProgramProcessing, std::memory_order_acq_rel);
  } else {
    selection_.fetch_and(~kProgramProcessing, std::memory_order_acq_rel);
  }
}

void factoryPrograms::discardPending() {
  selection_.fetch_and(kProgramProcessing | kProgramApplying, std::memory_order_acq_rel);
}

void factoryPrograms::reportLater(std::span<const std::uint32_t> ids) {
  bool marked = false;
  for (std::size_t k = 0; k < watched_.size(); ++k) {
    if (std::find(ids.begin(), ids.end(), watched_[k]->ID) == ids.end()) continue;
    due_[k].store(true, std::memory_order_relaxed);
    marked = true;
  }
  if (marked) anyDue_.store(true, std::memory_order_release);
}

// A mark set while this runs is reported by this block or the next; the
// value reported is the current one either way.
void factoryPrograms::reportDue(programChangeSink& changed) {
  if (!anyDue_.load(std::memory_order_acquire)) return;
  if (!anyDue_.exchange(false, std::memory_order_acq_rel)) return;
  for (std::size_t k = 0; k < watched_.size(); ++k) {
    if (due_[k].exchange(false, std::memory_order_acq_rel)) {
      changed.parameterChanged(watched_[k]->ID, watched_[k]->GetNormalized());
    }
  }
}

base::Result<std::unique_ptr<factoryPrograms>> newFactoryPrograms(
    plugin::FactoryProgramProvider& provider, param::Registry* registry) {
  plugin::FactoryProgramList list = provider.FactoryPrograms();
  if (registry == nullptr || !validList(list)) {
    return base::Error::Wrap("invalid factory program list", vst3::ErrInvalidArgument);
  }
  std::vector<param::ChoiceOption> options;
  options.reserve(list.Names.size());
  for (std::size_t i = 0; i < list.Names.size(); ++i) {
    if (list.Names[i].empty()) {
      return base::Error::Wrap("empty name for factory program " + std::to_string(i),
                               vst3::ErrInvalidArgument);
    }
    options.push_back({static_cast<double>(i), list.Names[i], {}});
  }
  // A single program makes a parameter without steps, whose validation error
  // is of no consequence: every value selects program 0.
  std::shared_ptr<param::Parameter> parameter =
      param::Choice(list.ParameterID, "Program", std::move(options))
          .Default(static_cast<double>(list.DefaultIndex))
          .AddFlags(param::kIsProgramChange)
          .Build();
  if (base::Error err = registry->Add(parameter)) {
    return base::Error::Wrap("register factory program parameter", err);
  }
  // The registry is complete now: the program parameter comes last.
  std::vector<param::Parameter*> watched = registry->All();
  std::erase(watched, parameter.get());
  return std::make_unique<factoryPrograms>(std::move(list), std::move(parameter), provider,
                                           std::move(watched));
}

}  // namespace zarnek::bridge
