// Factory programs of a processor that offers them: the program-change
// parameter in its registry and the one selection word that the controller,
// audio and main threads meet in.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/error.h"
#include "bridge/core/component.h"
#include "framework/param/parameter.h"
#include "framework/param/registry.h"
#include "framework/plugin/capabilities.h"

namespace zarnek::bridge {

// The selection word. Bit 31: processing. Bit 30: a thread is inside
// ApplyFactoryProgram, or a state load runs; whoever finds it set leaves its
// program pending instead of entering, so at most one thread is inside the
// provider and none applies a program during a load. Only a state load
// waits, on the main thread, for an application under way to end; the audio
// and controller sides never wait. Bits 0-29: pending program index + 1
// (0: none).
inline constexpr std::uint32_t kProgramProcessing = 0x80000000u;
inline constexpr std::uint32_t kProgramApplying = 0x40000000u;
inline constexpr std::uint32_t kProgramPendingMask = 0x3FFFFFFFu;
// Every index + 1 must fit the pending bits.
inline constexpr std::size_t kMaxFactoryPrograms = kProgramPendingMask;

class FactoryPrograms final : public ProgramState {
 public:
  // `watched`: the registry's other parameters, whose changes an application reports.
  FactoryPrograms(plugin::FactoryProgramList list, std::shared_ptr<param::Parameter> parameter,
                  plugin::FactoryProgramProvider& provider, std::vector<param::Parameter*> watched);

  // The program a normalised value selects; none for NaN and infinities.
  std::optional<std::int32_t> Index(double normalized) const;

  const plugin::FactoryProgramList& List() const override { return list_; }
  std::uint32_t ParameterID() const override { return list_.parameterID; }
  void ApplyPending(std::span<const process::ParameterChange> changes,
                    ProgramChangeSink& changed) override;
  void ApplyFromHost(double normalized, ProgramChangeSink& changed) override;
  void MarkProcessing(bool processing, ProgramChangeSink& changed) override;
  base::Error SelectFromController(double normalized, ProgramChangeSink& changed) override;
  base::Error LoadState(const std::function<base::Error()>& load,
                        ProgramChangeSink& changed) override;
  void ReportLater(std::span<const std::uint32_t> ids) override;
  void ReportDue(ProgramChangeSink& changed) override;

  // The selection word as it stands (for tests of the hand-over).
  std::uint32_t Selection() const { return selection_.load(std::memory_order_acquire); }

 private:
  // The program the parameter holds now.
  std::int32_t current() const;
  // Calls the provider unless program i is current, then sets the parameter
  // and tells `changed` which watched values differ from before the call.
  // Only the holder of kProgramApplying calls it.
  void applyIndex(std::int32_t i, ProgramChangeSink& changed);
  // Applies program i while holding kProgramApplying, then lets go.
  void applyHolding(std::int32_t i, ProgramChangeSink& changed);
  // Lets go of kProgramApplying, first applying the selections left pending
  // meanwhile as long as processing is off (no block would take them up).
  void letGo(ProgramChangeSink& changed);
  // Takes kProgramApplying for a state load, waiting while another thread
  // holds it, and takes out the pending selection, which it returns (+ 1).
  std::uint32_t holdForLoad();
  std::int32_t toIndex(double plain) const;

  const plugin::FactoryProgramList list_;
  const std::shared_ptr<param::Parameter> parameter_;
  plugin::FactoryProgramProvider& provider_;
  const std::vector<param::Parameter*> watched_;
  // The watched values' words before the current application, sized at
  // creation so the audio thread compares without allocating; used only by
  // the holder of kProgramApplying.
  std::vector<std::uint64_t> before_;
  // Which watched values the next processed block reports, and whether any.
  const std::unique_ptr<std::atomic<bool>[]> due_;
  std::atomic<bool> anyDue_{false};
  std::atomic<std::uint32_t> selection_{0};
};

// The program state for `provider`, its "Program" parameter added to
// `registry` after the processor's own. Errors: an invalid list, an empty
// program name, or a parameter the registry refuses.
base::Result<std::unique_ptr<FactoryPrograms>> NewFactoryPrograms(
    plugin::FactoryProgramProvider& provider, param::Registry* registry);

}  // namespace zarnek::bridge
