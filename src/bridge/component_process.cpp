// The audio process path: the host's block into the context, then through the
// splitter into sub-blocks, each rendered by the processor. Audio thread:
// nothing here allocates in the steady state, takes a lock or waits.
#include <algorithm>
#include <bit>
#include <cmath>

#include "bridge/busy_claim.h"
#include "bridge/component.h"
#include "bridge/events.h"
#include "bridge/host_access.h"
#include "bridge/midi_output.h"
#include "bridge/silence.h"
#include "framework/process/context_control.h"
#include "framework/process/multibus.h"
#include "framework/process/splitter.h"
#include "vst3/constants.h"
#include "vst3/event_interfaces.h"

namespace sondrel::bridge {
namespace {

bool has(std::uint32_t state, std::uint32_t bit) { return (state & bit) != 0; }

// The block's transport from the host's record, by its validity bits.
void updateTransport(process::TransportInfo& t, const vst3::ProcessContext* host) {
  t = process::TransportInfo{};
  if (host == nullptr) return;
  std::uint32_t state = host->state;
  t.IsPlaying = has(state, vst3::kPlaying);
  t.IsCycling = has(state, vst3::kCycleActive);
  t.IsRecording = has(state, vst3::kRecording);
  if ((t.HasTempo = has(state, vst3::kTempoValid))) t.Tempo = host->tempo;
  if ((t.HasTimeSignature = has(state, vst3::kTimeSigValid))) {
    t.TimeSigNumerator = host->timeSigNumerator;
    t.TimeSigDenominator = host->timeSigDenominator;
  }
  if ((t.HasMusicalTime = has(state, vst3::kProjectTimeMusicValid))) {
    t.ProjectTimeMusic = host->projectTimeMusic;
  }
  if ((t.HasBarPosition = has(state, vst3::kBarPositionValid))) {
    t.BarPositionMusic = host->barPositionMusic;
  }
  if ((t.HasCycle = has(state, vst3::kCycleValid))) {
    t.CycleStartMusic = host->cycleStartMusic;
    t.CycleEndMusic = host->cycleEndMusic;
  }
  t.ProjectTimeSamples = host->projectTimeSamples;
  if ((t.HasContinuousTime = has(state, vst3::kContTimeValid))) {
    t.ContinuousTimeSamples = host->continousTimeSamples;
  }
  if (has(state, vst3::kClockValid)) t.SamplesToNextClock = host->samplesToNextClock;
}

// Maps the host buses onto the bus views: an inactive bus, one whose channel
// count differs from the layout's, or one with an absent channel pointer is
// left without channels and its host buffers are not touched.
void appendAudioBuffers(std::vector<process::ChannelView>& flat,
                        std::vector<process::BusBuffers>& views,
                        const vst3::AudioBusBuffers* hostBuses, std::int32_t hostCount,
                        std::int64_t numSamples) {
  std::size_t count = std::min(views.size(), static_cast<std::size_t>(hostCount));
  auto length = static_cast<std::size_t>(numSamples);
  for (std::size_t i = 0; i < count; ++i) {
    process::BusBuffers& view = views[i];
    const vst3::AudioBusBuffers& host = hostBuses[i];
    if (!view.BusInfo.Active() || host.numChannels != view.BusInfo.ChannelCount) continue;
    float** channels = getChannelBuffers32(&host);
    if (channels == nullptr) continue;
    std::size_t first = flat.size();
    for (std::int32_t c = 0; c < host.numChannels; ++c) {
      if (channels[c] != nullptr) flat.emplace_back(channels[c], length);
    }
    if (flat.size() - first == static_cast<std::size_t>(view.BusInfo.ChannelCount)) {
      view.Channels.assign(flat.begin() + static_cast<std::ptrdiff_t>(first), flat.end());
    } else {
      flat.resize(first);
    }
  }
}

void mapAudioBuffers(process::ContextControl core, const vst3::ProcessData& data) {
  if (core.GetContext().Buses == nullptr) return;
  std::int64_t n = core.GetContext().NumSamples();
  if (data.numInputs > 0 && data.inputs != nullptr) {
    appendAudioBuffers(core.Input(), core.InputBuses(), data.inputs, data.numInputs, n);
  }
  if (data.numOutputs > 0 && data.outputs != nullptr) {
    appendAudioBuffers(core.Output(), core.OutputBuses(), data.outputs, data.numOutputs, n);
  }
}

}  // namespace

// A block Process does not render is silenced first, so the host never plays
// what its output buffers held before; the result stays what it would be.
base::Error componentImpl::Process(vst3::ProcessData* data) {
  if (data == nullptr) return errNilProcessData;
  if (!processing_.load(std::memory_order_acquire)) {
    silenceOutputs(data);
    return {};
  }
  blockStorage* s = storage_.load(std::memory_order_acquire);
  if (s == nullptr) {
    silenceOutputs(data);
    return errNoProcessConfig;
  }
  reportHostCall("IAudioProcessor.process", {data->numSamples, data->numInputs, data->numOutputs});
  if (data->symbolicSampleSize != vst3::kSample32) {
    silenceOutputs(data);
    return errSampleSize;
  }
  busyClaim claim(storageBusy_);
  if (!claim) {
    silenceOutputs(data);
    return {};
  }

  process::Context& ctx = *s->context;
  const process::ContextControl core(ctx);
  prepareProcessContext(core);
  core.SetNumSamples(data->numSamples > 0 ? data->numSamples : 0);
  updateTransport(core.Transport(), data->processContext);
  mapAudioBuffers(core, *data);
  core.Events().Input().CountDropped(
      collectInputEvents(s->blockEvents, data->inputEvents, cEvent_, ctx.NumSamples()));
  s->eventOrder.Sort(s->blockEvents);
  collectParameterChanges(core, data->inputParameterChanges, s->hostItemRoom);
  if (programs_) programs_->applyPending(ctx.GetParameterChanges());

  vst3::IEventList* outputs = data->outputEvents;
  s->splitter.Run(
      ctx,
      [&](std::int64_t start, std::int64_t end) {
        publishInputEvents(core, s->blockEvents, s->eventOrder, start, end);
        processor_->ProcessAudio(ctx);
        sendOutputNotes(core, outputs, s->noteOutputBus, s->outputEvents, start);
      },
      [&](std::span<const process::ParameterChange> group) {
        for (const process::ParameterChange& c : group) {
          reportHostCall("IAudioProcessor.process.parameter", {c.ParamID, c.SampleOffset}, c.Value);
        }
        applyParameterChanges(core, group);
      });
  return {};
}

void componentImpl::prepareProcessContext(process::ContextControl core) {
  core.SetSampleRate(std::bit_cast<double>(sampleRateBits_.load(std::memory_order_acquire)));
  core.ResetParameterChanges();
  core.ClearAllEvents();
  core.Input().clear();
  core.Output().clear();
  if (core.GetContext().Buses != nullptr) {
    for (process::BusBuffers& bus : core.InputBuses()) bus.Channels.clear();
    for (process::BusBuffers& bus : core.OutputBuses()) bus.Channels.clear();
  }
}

void componentImpl::collectParameterChanges(process::ContextControl core,
                                            vst3::IParameterChanges* changes, std::int64_t room) {
  if (changes == nullptr) return;
  // The work is bounded by the room, never by the host's claims: each queue
  // and each point asked for spends one unit of it. Points of a queue left
  // unasked count as dropped.
  std::int32_t queues = getParameterChangeCount(changes);
  for (std::int32_t q = 0; q < queues && room > 0; ++q) {
    --room;
    vst3::IParamValueQueue* queue = getParameterData(changes, q);
    if (queue == nullptr) continue;
    std::uint32_t id = getParameterId(queue);
    std::int32_t points = getPointCount(queue);
    std::int64_t asked = std::clamp<std::int64_t>(points, 0, room);
    room -= asked;
    for (std::int32_t p = 0; p < asked; ++p) {
      if (getPoint(queue, p, &cSampleOffset_, &cValue_) != vst3::kResultOk) continue;
      core.AddParameterChange(id, cValue_, cSampleOffset_);
    }
    core.DropParameterChanges(points - asked);
  }
}

void componentImpl::applyParameterChanges(process::ContextControl core,
                                          std::span<const process::ParameterChange> group) {
  std::uint32_t programID = 0;
  if (programs_) {
    programID = programs_->parameterID();
    for (const process::ParameterChange& c : group) {
      if (c.ParamID == programID && std::isfinite(c.Value)) programs_->applyFromHost(c.Value);
    }
  }
  // The context's registry is the processor's, so the change's own lookup
  // tells whether the automation hook hears of it.
  for (const process::ParameterChange& c : group) {
    if (programs_ && c.ParamID == programID) continue;
    bool registered = core.ApplyParameterChange(c);
    if (registered && automation_ != nullptr && std::isfinite(c.Value)) {
      automation_->AutomationParameterChanged(c.ParamID, std::clamp(c.Value, 0.0, 1.0));
    }
  }
}

}  // namespace sondrel::bridge
