// The core's face of a context: what fills it from the host's block, narrows
// it to sub-blocks and clears it between blocks. The core and the splitter
// hold one; a processor is handed the Context alone and cannot reach these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/error.h"
#include "framework/bus/bus.h"
#include "framework/process/context.h"
#include "framework/process/multibus.h"
#include "framework/process/transport.h"
#include "midi/events.h"
#include "midi/queue.h"

namespace zarnek::process {

class ContextControl {
 public:
  // [any-thread]
  explicit ContextControl(Context& context) : context_(context) {}

  // [any-thread] The context this controls, as the processor sees it.
  Context& GetContext() const { return context_; }

  // [main-thread] Attaches new, empty bus views for config, owned by the
  // context and linked both ways (its Buses points at them); replaces any
  // earlier ones.
  MultiBusContext* NewMultiBusContext(const bus::Configuration* config) const {
    context_.ownedBuses_ = std::make_unique<MultiBusContext>(context_, config);
    context_.buses_ = context_.ownedBuses_.get();
    return context_.buses_;
  }

  // [audio-thread] The views, rate and transport, to fill and narrow.
  ChannelList& Input() const { return context_.input_; }
  // [audio-thread]
  ChannelList& Output() const { return context_.output_; }
  // [audio-thread] The bus lists; the context must have bus views.
  LineVector<BusBuffers>& InputBuses() const { return context_.buses_->inputBuses_; }
  // [audio-thread]
  LineVector<BusBuffers>& OutputBuses() const { return context_.buses_->outputBuses_; }
  // [audio-thread]
  void SetSampleRate(double rate) const { context_.sampleRate_ = rate; }
  // [audio-thread]
  TransportInfo& Transport() const { return context_.transport_; }
  // [audio-thread] Below 1 becomes 0.
  void SetNumSamples(std::int64_t n) const { context_.setNumSamples(n); }

  // [audio-thread] The change queue: see Context's private members.
  void AddParameterChange(std::uint32_t paramID, double value, std::int64_t sampleOffset) const {
    context_.addParameterChange(paramID, value, sampleOffset);
  }
  // [audio-thread] Counts changes the host sent that were never queued.
  void DropParameterChanges(std::int64_t count) const { context_.dropParameterChanges(count); }
  // [audio-thread] Empties the queue and zeroes its counts.
  void ResetParameterChanges() const { context_.resetParameterChanges(); }
  // [audio-thread]
  void SortParameterChanges() const { context_.sortParameterChanges(); }
  // [audio-thread]
  bool ApplyParameterChange(const ParameterChange& change) const {
    return context_.applyParameterChange(change);
  }

  // [audio-thread] The event queues, to fill and drain.
  midi::EventBuffer& Events() const { return context_.events_; }
  // [audio-thread]
  void AddInputEvent(const midi::Event& event) const { context_.events_.AddInputEvent(event); }
  // [audio-thread]
  void AddInputEvent(midi::Event&& event) const {
    context_.events_.AddInputEvent(std::move(event));
  }
  // [audio-thread]
  void AppendOutputEvents(std::vector<midi::Event>& out) const {
    context_.events_.AppendOutputEvents(out);
  }
  // [audio-thread]
  void ClearAllEvents() const { context_.events_.ClearAll(); }
  // [audio-thread]
  void ClearInputEvents() const { context_.events_.ClearInput(); }
  // [audio-thread]
  void ClearOutputEvents() const { context_.events_.ClearOutput(); }
  // [main-thread]
  base::Error ReserveInputEvents(std::size_t n) const {
    return context_.events_.ReserveInputEvents(n);
  }
  // [main-thread]
  base::Error ReserveOutputEvents(std::size_t n) const {
    return context_.events_.ReserveOutputEvents(n);
  }

 private:
  Context& context_;
};

}  // namespace zarnek::process
