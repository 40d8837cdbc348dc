// The audio process path: the host's block into the context, then through the
// splitter into sub-blocks, each rendered by the processor. Audio thread:
// nothing here allocates in the steady state, takes a lock or waits.
#include <algorithm>
#include <bit>
#include <cmath>

#include "bridge/core/buffer_map.h"
#include "bridge/core/busy_claim.h"
#include "bridge/core/component.h"
#include "bridge/core/events.h"
#include "bridge/core/midi_output.h"
#include "bridge/core/silence.h"
#include "bridge/support/host_calls.h"
#include "framework/process/context_control.h"
#include "framework/process/multibus.h"
#include "framework/process/splitter.h"
#include "vst3/constants.h"
#include "vst3/event_interfaces.h"

namespace zarnek::bridge {
namespace {

bool has(std::uint32_t state, std::uint32_t bit) { return (state & bit) != 0; }

// The block's transport from the host's record, by its validity bits: every
// field is written once, a value whose bit is clear as 0, so the record is
// never cleared first (a block-sized clear costs more than the copy).
void updateTransport(process::TransportInfo& t, const vst3::ProcessContext* host) {
  static constexpr process::TransportInfo kNoTransport{};
  if (host == nullptr) {
    t = kNoTransport;
    return;
  }
  const std::uint32_t state = host->state;
  t.isPlaying = has(state, vst3::kPlaying);
  t.isCycling = has(state, vst3::kCycleActive);
  t.isRecording = has(state, vst3::kRecording);
  t.hasTempo = has(state, vst3::kTempoValid);
  t.tempo = t.hasTempo ? host->tempo : 0;
  t.hasTimeSignature = has(state, vst3::kTimeSigValid);
  t.timeSigNumerator = t.hasTimeSignature ? host->timeSigNumerator : 0;
  t.timeSigDenominator = t.hasTimeSignature ? host->timeSigDenominator : 0;
  t.hasMusicalTime = has(state, vst3::kProjectTimeMusicValid);
  t.projectTimeMusic = t.hasMusicalTime ? host->projectTimeMusic : 0;
  t.hasBarPosition = has(state, vst3::kBarPositionValid);
  t.barPositionMusic = t.hasBarPosition ? host->barPositionMusic : 0;
  t.hasCycle = has(state, vst3::kCycleValid);
  t.cycleStartMusic = t.hasCycle ? host->cycleStartMusic : 0;
  t.cycleEndMusic = t.hasCycle ? host->cycleEndMusic : 0;
  t.projectTimeSamples = host->projectTimeSamples;
  t.hasContinuousTime = has(state, vst3::kContTimeValid);
  t.continuousTimeSamples = t.hasContinuousTime ? host->continousTimeSamples : 0;
  t.samplesToNextClock = has(state, vst3::kClockValid) ? host->samplesToNextClock : 0;
}

void mapAudioBuffers(process::ContextControl core, BufferMap& map, const vst3::ProcessData& data) {
  if (core.GetContext().buses == nullptr) {
    core.Input().clear();
    core.Output().clear();
    return;
  }
  map.Map(core, data, static_cast<std::size_t>(core.GetContext().NumSamples()));
}

}  // namespace

// The host hears of each value a program applied in this block changed
// through the block's output parameter changes, at the sample from which the
// program sounds, kept inside the block. Nothing here allocates.
class OutputParameterSink final : public ProgramChangeSink {
 public:
  OutputParameterSink(vst3::IParameterChanges* changes, std::int64_t frames)
      : changes_(changes), last_(std::max<std::int64_t>(frames - 1, 0)) {}
  // [audio-thread] Where the next program takes effect.
  void At(std::int64_t offset) {
    offset_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(offset, 0, last_));
  }
  // [audio-thread]
  void ParameterChanged(std::uint32_t id, double normalized) override {
    AddOutputParameterPoint(changes_, id, offset_, normalized);
  }

 private:
  vst3::IParameterChanges* changes_;
  std::int64_t last_;
  std::int32_t offset_ = 0;
};

base::Error ComponentImpl::Process(vst3::ProcessData* data) {
  BusyClaim claim(*storageBusy_);
  if (const base::ErrorDef* err = ProcessWithClaim(data, static_cast<bool>(claim))) return *err;
  return {};
}

// A block Process does not render is silenced first, so the host never plays
// what its output buffers held before; the result stays what it would be.
const base::ErrorDef* ComponentImpl::ProcessWithClaim(vst3::ProcessData* data, bool claimed) {
  if (data == nullptr) return &ErrNullProcessData;
  if (!processing_.load(std::memory_order_acquire)) {
    SilenceOutputs(data);
    return nullptr;
  }
  BlockStorage* s = storage_.load(std::memory_order_acquire);
  if (s == nullptr) {
    SilenceOutputs(data);
    // Without a set-up the processor accepted, a block after Initialize or
    // an activation is answered as one before processing starts.
    if (prepared_.load(std::memory_order_acquire)) return nullptr;
    return &ErrNoProcessConfig;
  }
  ReportHostCall("IAudioProcessor.process", {data->numSamples, data->numInputs, data->numOutputs});
  if (data->symbolicSampleSize != vst3::kSample32) {
    SilenceOutputs(data);
    return &ErrSampleSize;
  }
  if (!claimed) {
    SilenceOutputs(data);
    return nullptr;
  }

  process::Context& ctx = *s->context;
  const process::ContextControl core(ctx);
  core.ResetParameterChanges();
  core.ClearAllEvents();
  core.SetNumSamples(data->numSamples > 0 ? data->numSamples : 0);
  // Without the host's record the transport is the cleared one, which it
  // already is after a block without a record.
  if (data->processContext != nullptr || s->hostTransport) {
    updateTransport(core.Transport(), data->processContext);
    s->hostTransport = data->processContext != nullptr;
  }
  mapAudioBuffers(core, s->bufferMap, *data);
  // Without a list the block has no events; after a block without events
  // its notes are empty already. A class without an event input has no room
  // for notes and asks the host for none.
  if (s->blockNotes.Capacity() != 0 && (data->inputEvents != nullptr || !s->blockNotes.Empty())) {
    core.Events().Input().CountDropped(
        CollectInputEvents(s->blockNotes, data->inputEvents, cEvent_, ctx.NumSamples()));
    s->blockNotes.Sort();
  }
  // Hosts pass an empty list with most blocks: that costs its count.
  if (const std::int32_t queues = GetParameterChangeCount(data->inputParameterChanges);
      queues > 0) {
    collectParameterChanges(core, data->inputParameterChanges, queues, s->hostItemRoom);
  }
  if (programs_) {
    OutputParameterSink programChanges(data->outputParameterChanges, ctx.NumSamples());
    programs_->ReportDue(programChanges);
    programs_->ApplyPending(ctx.GetParameterChanges(), programChanges);
  }
  // Most blocks have no changes: they are rendered whole, here, and the
  // splitter's walk stays out of the way of the common path.
  if (ctx.HasParameterChanges()) {
    renderWithChanges(*s, core, *data);
  } else {
    renderPart(*s, core, data->outputEvents, 0, ctx.NumSamples());
  }
  return nullptr;
}

[[gnu::always_inline]] inline void ComponentImpl::renderPart(BlockStorage& s,
                                                             process::ContextControl core,
                                                             vst3::IEventList* outputs,
                                                             std::int64_t start, std::int64_t end) {
  // Without events in the block the input queue stays as every block starts
  // it, empty; without queued notes there is nothing to send.
  if (!s.blockNotes.Empty()) PublishInputEvents(core, s.blockNotes, start, end);
  process::Context& ctx = core.GetContext();
  processor_->ProcessAudio(ctx);
  if (!ctx.Events().Output().IsEmpty()) {
    SendOutputNotes(core, outputs, s.noteOutputBus, s.outputEvents, start);
  }
}

[[gnu::noinline]] void ComponentImpl::renderWithChanges(BlockStorage& s,
                                                        process::ContextControl core,
                                                        vst3::ProcessData& data) {
  process::Context& ctx = core.GetContext();
  // A program the block's changes choose reports its values from here.
  OutputParameterSink programChanges(data.outputParameterChanges, ctx.NumSamples());
  vst3::IEventList* outputs = data.outputEvents;
  s.splitter.Run(
      ctx, [&](std::int64_t start, std::int64_t end) { renderPart(s, core, outputs, start, end); },
      [&](std::span<const process::ParameterChange> group) {
        // Tested once per group: with nobody observing, tracing costs nothing per change.
        if (hostCallObserver_ != nullptr) {
          for (const process::ParameterChange& c : group) {
            ReportHostCall("IAudioProcessor.process.parameter", {c.paramID, c.sampleOffset},
                           c.value);
          }
        }
        applyParameterChanges(core, group, programChanges);
      });
}

void ComponentImpl::collectParameterChanges(process::ContextControl core,
                                            vst3::IParameterChanges* changes, std::int32_t queues,
                                            std::int64_t room) {
  // The work is bounded by the room, never by the host's claims: each queue
  // and each point asked for spends one unit of it. Points of a queue left
  // unasked count as dropped.
  for (std::int32_t q = 0; q < queues && room > 0; ++q) {
    --room;
    vst3::IParamValueQueue* queue = GetParameterData(changes, q);
    if (queue == nullptr) continue;
    std::uint32_t id = GetParameterId(queue);
    std::int32_t points = GetPointCount(queue);
    std::int64_t asked = std::clamp<std::int64_t>(points, 0, room);
    room -= asked;
    for (std::int32_t p = 0; p < asked; ++p) {
      if (GetPoint(queue, p, &cSampleOffset_, &cValue_) != vst3::kResultOk) continue;
      core.AddParameterChange(id, cValue_, cSampleOffset_);
    }
    core.DropParameterChanges(points - asked);
  }
}

// Inline in the sub-block walk: each offset's group of changes (mostly a
// single one) would otherwise pay a call of its own.
[[gnu::always_inline]] inline void ComponentImpl::applyParameterChanges(
    process::ContextControl core, std::span<const process::ParameterChange> group,
    OutputParameterSink& programChanges) {
  // The context's registry is the processor's, so the change's own lookup
  // tells whether the automation hook hears of it. A lambda, so every change
  // is applied inline.
  const auto apply = [this, core](const process::ParameterChange& c) {
    if (core.ApplyParameterChange(c) && automation_ != nullptr && std::isfinite(c.value)) {
      automation_->AutomationParameterChanged(c.paramID, std::clamp(c.value, 0.0, 1.0));
    }
  };
  if (!programs_) {
    for (const process::ParameterChange& c : group) apply(c);
    return;
  }
  // The group's program changes come first, then its other changes in order.
  const std::uint32_t programID = programs_->ParameterID();
  programChanges.At(group.front().sampleOffset);
  for (const process::ParameterChange& c : group) {
    if (c.paramID == programID && std::isfinite(c.value)) {
      programs_->ApplyFromHost(c.value, programChanges);
    }
  }
  for (const process::ParameterChange& c : group) {
    if (c.paramID != programID) apply(c);
  }
}

}  // namespace zarnek::bridge
