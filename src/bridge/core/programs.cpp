#include "bridge/core/programs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/param/choice.h"
#include "vst3/types.h"

namespace zarnek::bridge {
namespace {

bool validList(const plugin::FactoryProgramList& list) {
  const std::size_t count = list.names.size();
  return list.id >= 0 && !list.name.empty() && count <= kMaxFactoryPrograms &&
         list.defaultIndex >= 0 && static_cast<std::size_t>(list.defaultIndex) < count;
}

// Clears kProgramApplying on a way out that skipped the orderly release (an
// exception from the provider), so a failed application blocks no one.
class ApplyingHold {
 public:
  explicit ApplyingHold(std::atomic<std::uint32_t>& selection) : selection_(selection) {}
  ~ApplyingHold() {
    if (held_) selection_.fetch_and(~kProgramApplying, std::memory_order_acq_rel);
  }
  ApplyingHold(const ApplyingHold&) = delete;
  ApplyingHold& operator=(const ApplyingHold&) = delete;
  void Released() { held_ = false; }

 private:
  std::atomic<std::uint32_t>& selection_;
  bool held_ = true;
};

}  // namespace

FactoryPrograms::FactoryPrograms(plugin::FactoryProgramList list,
                                 std::shared_ptr<param::Parameter> parameter,
                                 plugin::FactoryProgramProvider& provider,
                                 std::vector<param::Parameter*> watched)
    : list_(std::move(list)),
      parameter_(std::move(parameter)),
      provider_(provider),
      watched_(std::move(watched)),
      before_(watched_.size()),
      due_(std::make_unique<std::atomic<bool>[]>(watched_.size())) {}

std::int32_t FactoryPrograms::toIndex(double plain) const {
  // Clamped while still a double, so the conversion is defined for any value.
  const double last = static_cast<double>(list_.names.size() - 1);
  const double clamped = std::isnan(plain) ? 0.0 : std::clamp(std::trunc(plain), 0.0, last);
  return static_cast<std::int32_t>(clamped);
}

std::optional<std::int32_t> FactoryPrograms::Index(double normalized) const {
  if (!std::isfinite(normalized)) return std::nullopt;
  return toIndex(parameter_->Denormalize(normalized));
}

std::int32_t FactoryPrograms::current() const { return toIndex(parameter_->GetPlain()); }

void FactoryPrograms::applyIndex(std::int32_t i, ProgramChangeSink& changed) {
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
      changed.ParameterChanged(watched_[k]->id, now);
    }
  }
}

void FactoryPrograms::applyHolding(std::int32_t i, ProgramChangeSink& changed) {
  ApplyingHold hold(selection_);
  applyIndex(i, changed);
  letGo(changed);
  hold.Released();
}

void FactoryPrograms::letGo(ProgramChangeSink& changed) {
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
      return;
    }
  }
}

base::Error FactoryPrograms::SelectFromController(double normalized, ProgramChangeSink& changed) {
  const std::optional<std::int32_t> i = Index(normalized);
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

void FactoryPrograms::ApplyPending(std::span<const process::ParameterChange> changes,
                                   ProgramChangeSink& changed) {
  std::uint32_t s = selection_.load(std::memory_order_acquire);
  // While another thread applies, the selection stays for a later block.
  if ((s & kProgramApplying) != 0) return;
  const std::uint32_t pending = s & kProgramPendingMask;
  if (pending == 0) return;
  const auto p = static_cast<std::int32_t>(pending - 1);
  bool hostChangesProgram = false;
  for (const process::ParameterChange& c : changes) {
    if (c.paramID != list_.parameterID) continue;
    const std::optional<std::int32_t> i = Index(c.value);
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

void FactoryPrograms::ApplyFromHost(double normalized, ProgramChangeSink& changed) {
  const std::optional<std::int32_t> i = Index(normalized);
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

void FactoryPrograms::MarkProcessing(bool processing, ProgramChangeSink& changed) {
  if (processing) {
    selection_.fetch_or(kProgramProcessing, std::memory_order_acq_rel);
    return;
  }
  std::uint32_t s =
      selection_.fetch_and(~kProgramProcessing, std::memory_order_acq_rel) & ~kProgramProcessing;
  // The host was told the choice was taken: it takes effect now, not with a
  // block that may never come. An application under way applies it as it
  // lets go.
  for (;;) {
    const std::uint32_t pending = s & kProgramPendingMask;
    if (pending == 0 || (s & kProgramApplying) != 0) return;
    if (selection_.compare_exchange_weak(s, kProgramApplying, std::memory_order_acq_rel)) {
      applyHolding(static_cast<std::int32_t>(pending - 1), changed);
      return;
    }
  }
}

std::uint32_t FactoryPrograms::holdForLoad() {
  std::uint32_t s = selection_.load(std::memory_order_acquire);
  for (;;) {
    if ((s & kProgramApplying) != 0) {
      // An application begun before the load ends first, so its values
      // cannot land over the loaded ones. Only the main thread waits here;
      // the holder never waits for anyone.
      std::this_thread::yield();
      s = selection_.load(std::memory_order_acquire);
      continue;
    }
    if (selection_.compare_exchange_weak(s, (s & kProgramProcessing) | kProgramApplying,
                                         std::memory_order_acq_rel)) {
      return s & kProgramPendingMask;
    }
  }
}

// While the load holds kProgramApplying no thread applies a program: a block
// or a selection arriving meanwhile leaves its program pending, and that one
// is newer than the load, so it stays.
base::Error FactoryPrograms::LoadState(const std::function<base::Error()>& load,
                                       ProgramChangeSink& changed) {
  const std::uint32_t before = holdForLoad();
  ApplyingHold hold(selection_);
  base::Error err = load();
  if (err && before != 0) {
    // A failed load cancels nothing: the earlier choice is pending again,
    // unless a newer one took its place.
    std::uint32_t s = selection_.load(std::memory_order_acquire);
    while ((s & kProgramPendingMask) == 0 &&
           !selection_.compare_exchange_weak(s, s | before, std::memory_order_acq_rel)) {
    }
  }
  letGo(changed);
  hold.Released();
  return err;
}

void FactoryPrograms::ReportLater(std::span<const std::uint32_t> ids) {
  bool marked = false;
  for (std::size_t k = 0; k < watched_.size(); ++k) {
    if (std::find(ids.begin(), ids.end(), watched_[k]->id) == ids.end()) continue;
    due_[k].store(true, std::memory_order_relaxed);
    marked = true;
  }
  if (marked) anyDue_.store(true, std::memory_order_release);
}

// A mark set while this runs is reported by this block or the next; the
// value reported is the current one either way.
void FactoryPrograms::ReportDue(ProgramChangeSink& changed) {
  if (!anyDue_.load(std::memory_order_acquire)) return;
  if (!anyDue_.exchange(false, std::memory_order_acq_rel)) return;
  for (std::size_t k = 0; k < watched_.size(); ++k) {
    if (due_[k].exchange(false, std::memory_order_acq_rel)) {
      changed.ParameterChanged(watched_[k]->id, watched_[k]->GetNormalized());
    }
  }
}

base::Result<std::unique_ptr<FactoryPrograms>> NewFactoryPrograms(
    plugin::FactoryProgramProvider& provider, param::Registry* registry) {
  plugin::FactoryProgramList list = provider.FactoryPrograms();
  if (registry == nullptr || !validList(list)) {
    return base::Error::Wrap("invalid factory program list", vst3::ErrInvalidArgument);
  }
  std::vector<param::ChoiceOption> options;
  options.reserve(list.names.size());
  for (std::size_t i = 0; i < list.names.size(); ++i) {
    if (list.names[i].empty()) {
      return base::Error::Wrap("empty name for factory program " + std::to_string(i),
                               vst3::ErrInvalidArgument);
    }
    options.push_back({static_cast<double>(i), list.names[i], {}});
  }
  // A single program makes a parameter without steps, whose validation error
  // is of no consequence: every value selects program 0.
  std::shared_ptr<param::Parameter> parameter =
      param::Choice(list.parameterID, "Program", std::move(options))
          .Default(static_cast<double>(list.defaultIndex))
          .AddFlags(param::kIsProgramChange)
          .Build();
  if (base::Error err = registry->Add(parameter)) {
    return base::Error::Wrap("register factory program parameter", err);
  }
  // The registry is complete now: the program parameter comes last.
  std::vector<param::Parameter*> watched = registry->All();
  std::erase(watched, parameter.get());
  return std::make_unique<FactoryPrograms>(std::move(list), std::move(parameter), provider,
                                           std::move(watched));
}

}  // namespace zarnek::bridge
