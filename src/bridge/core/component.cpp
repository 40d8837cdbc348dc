// Creation, lifecycle, bus queries and processing set-up of the component core.
#include "bridge/core/component.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <stdexcept>
#include <utility>

#include "base/prefault.h"
#include "bridge/core/busy_claim.h"
#include "bridge/core/info_records.h"
#include "bridge/core/later_report.h"
#include "framework/bus/errors.h"
#include "framework/process/multibus.h"
#include "vst3/constants.h"
#include "vst3/records.h"
#include "vst3/types.h"

namespace zarnek::bridge {
namespace {

// Returned by newBlockStorage for both kinds of allocation failure; SetupProcessing wraps it with
// its own prefix before the host side sees it.
inline constexpr base::ErrorDef ErrSetupMemory{"not enough memory for the process storage"};

// The speaker arrangement of an audio bus with that many channels.
std::uint64_t speakerArrangement(std::int32_t channels) {
  namespace arr = vst3::SpeakerArr;
  // Only these counts have a named arrangement here. A count of 3, or one above 8, falls through
  // to the plain mask below.
  switch (channels) {
    case 1:
      return arr::kMono;
    case 2:
      return arr::kStereo;
    case 4:
      return arr::k40Music;
    case 5:
      return arr::k50;
    case 6:
      return arr::k51;
    case 7:
      return arr::k70Music;
    case 8:
      return arr::k71Music;
    default:
      break;
  }
  // The order guards the shift: a negative count, or one of 64 or more, would be undefined
  // behaviour for a 64-bit value. What remains sets one bit per channel, so 3 channels give (1 <<
  // 3) - 1 = 7 and 10 give 1023.
  if (channels <= 0) return 0;
  if (channels >= 64) return ~std::uint64_t{0};
  return (std::uint64_t{1} << channels) - 1;
}

// Bus views for the audio buses of one direction, each holding its snapshot
// and room for its channels.
process::LineVector<process::BusBuffers> busBufferViews(const bus::Configuration& layout,
                                                        bus::Direction direction,
                                                        std::size_t& totalChannels) {
  // The channel total is added to, not set, so the caller starts it at zero. It later sizes the
  // context's flat channel list for the same direction.
  process::LineVector<process::BusBuffers> views;
  std::int32_t count = layout.GetBusCount(bus::MediaTypeAudio, direction);
  views.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    process::BusBuffers view;
    // Dereferenced without a test because the index stays below the count just read from the same
    // layout.
    view.busInfo = *layout.GetBusInfo(bus::MediaTypeAudio, direction, i);
    std::size_t channels =
        view.busInfo.channelCount > 0 ? static_cast<std::size_t>(view.busInfo.channelCount) : 0;
    // Room only: the list stays empty here, and the channel pointers come with the mapping of a
    // block. A channel count of zero or less reserves nothing, which also keeps a negative one
    // from turning into a huge size.
    view.channels.reserve(channels);
    base::Prefault(view.channels);
    totalChannels += channels;
    views.push_back(std::move(view));
  }
  return views;
}

}  // namespace

ComponentImpl::ComponentImpl(std::unique_ptr<plugin::Processor> processor)
    : processor_(std::move(processor)) {
  // The pointers looked up here are borrowed, not owned. A null one means that the processor lacks
  // the capability, so each use has to test it first.
  plugin::Processor* p = processor_.get();
  hostCallObserver_ = plugin::As<plugin::HostCallObserver>(p);
  automation_ = plugin::As<plugin::AutomationParameterProcessor>(p);
  controllerParams_ = plugin::As<plugin::ControllerParameterProcessor>(p);
  terminating_ = plugin::As<plugin::TerminatingProcessor>(p);
  processingState_ = plugin::As<plugin::ProcessingStateProcessor>(p);
  outputEventCapacity_ = plugin::As<plugin::OutputEventCapacityProvider>(p);
  editorState_ = plugin::As<plugin::EditorStateProvider>(p);
  latencyChanges_ = plugin::As<plugin::LatencyChangeProcessor>(p);
}

ComponentImpl::~ComponentImpl() = default;

std::unique_ptr<ComponentImpl> NewComponent(std::unique_ptr<plugin::Processor> processor) {
  return std::make_unique<ComponentImpl>(std::move(processor));
}

base::Result<param::Registry*> ComponentImpl::ParameterRegistry() const {
  // The two failures stay apart for callers that report them; GetParameterRegistry folds both into
  // a null pointer.
  if (processor_ == nullptr) return ErrNoProcessor;
  param::Registry* registry = processor_->GetParameters();
  if (registry == nullptr) return ErrNoRegistry;
  return registry;
}

double ComponentImpl::SampleRate() const {
  // The rate is kept as its bit pattern in an integer atomic. Until a set-up succeeds the bits are
  // 0, which reads back as a rate of 0.0.
  return std::bit_cast<double>(sampleRateBits_.load(std::memory_order_acquire));
}

std::int32_t ComponentImpl::MaxBlockSize() const {
  // Gives 8192 until a set-up succeeds. Relaxed order is enough because no other data is read on
  // the strength of this number.
  return maxBlockSize_.load(std::memory_order_relaxed);
}

bus::Configuration* ComponentImpl::currentLayout() const {
  // The kept layout is null until Initialize succeeds; the fallback lets bus queries be answered
  // before that. The result is still null when the processor has no layout, so callers test it.
  bus::Configuration* kept = busConfig_.load(std::memory_order_acquire);
  if (kept != nullptr) return kept;
  return processor_ != nullptr ? processor_->GetBuses() : nullptr;
}

base::Error ComponentImpl::Initialize(void* /*hostContext*/) {
  ReportHostCall("IComponent.initialize");
  // The lock keeps the processor's Initialize calls and the block size
  // they read in step with set-up.
  std::lock_guard lock(mu_);
  // A provisional rate: SetupProcessing calls the processor's Initialize again with the host's
  // own. It is not stored in sampleRateBits_. On an error the method leaves before the layout is
  // kept, so ActivateBus goes on refusing.
  base::Error err = processor_->Initialize(48000, maxBlockSize_.load(std::memory_order_relaxed));
  if (err) return err;
  busConfig_.store(processor_->GetBuses(), std::memory_order_release);
  // A host may process before it sets up: that block is silenced, as after
  // an activation without a set-up. Only set-up builds block storage, once,
  // sized for what it announces.
  prepared_.store(true, std::memory_order_release);
  return {};
}

base::Error ComponentImpl::Terminate() {
  ReportHostCall("IComponent.terminate");
  if (terminating_ == nullptr) return {};
  std::lock_guard lock(mu_);
  // Only a successful termination is remembered. A repeated call then succeeds without reaching
  // the processor again, while a failed one can be retried.
  if (terminated_) return {};
  base::Error err = terminating_->Terminate();
  if (err) return err;
  terminated_ = true;
  return {};
}

vst3::TUID ComponentImpl::GetControllerClassID() {
  ReportHostCall("IComponent.getControllerClassId");
  return vst3::TUID{};
}

base::Error ComponentImpl::SetIOMode(std::int32_t mode) {
  // Every mode is accepted and has no effect beyond the report to the observer.
  ReportHostCall("IComponent.setIoMode", {mode});
  return {};
}

std::int32_t ComponentImpl::GetBusCount(std::int32_t mediaType, std::int32_t direction) {
  ReportHostCall("IComponent.getBusCount", {mediaType, direction});
  const bus::Configuration* layout = currentLayout();
  return layout != nullptr ? layout->GetBusCount(mediaType, direction) : 0;
}

base::Error ComponentImpl::GetBusInfo(std::int32_t mediaType, std::int32_t direction,
                                      std::int32_t index, vst3::BusInfo& info) {
  ReportHostCall("IComponent.getBusInfo", {mediaType, direction, index});
  const bus::Configuration* layout = currentLayout();
  const bus::Info* bus = layout != nullptr ? layout->FindBus(mediaType, direction, index) : nullptr;
  // A missing layout and an unknown bus get the same answer, and `info` is left untouched.
  if (bus == nullptr) return vst3::ErrNotImplemented;
  WriteBusInfo(*bus, info);
  return {};
}

base::Error ComponentImpl::ActivateBus(std::int32_t mediaType, std::int32_t direction,
                                       std::int32_t index, bool state) {
  ReportHostCall("IComponent.activateBus", {mediaType, direction, index}, state ? 1 : 0);
  // Reads the kept layout directly, without the fallback of currentLayout, so no bus can be
  // switched before Initialize has succeeded. A changed flag also makes the buffer map give up its
  // notes and map the next block afresh.
  bus::Configuration* layout = busConfig_.load(std::memory_order_acquire);
  if (layout == nullptr) return bus::ErrBusNotFound;
  return layout->SetBusActive(mediaType, direction, index, state);
}

base::Error ComponentImpl::SetActive(bool state) {
  ReportHostCall("IComponent.setActive", {state ? 1 : 0});
  std::lock_guard lock(mu_);
  if (state) prepared_.store(true, std::memory_order_release);
  active_ = state;
  // CurrentContext dereferences the storage pointer, so it may be called only once a set-up has
  // published one. Holding mu_ keeps SetupProcessing from replacing that storage during the
  // clearing.
  if (!state && storage_.load(std::memory_order_relaxed) != nullptr) {
    // The claim lives only as long as this statement, so it is released before the processor is
    // told below. A block arriving during the processor's own deactivation is therefore not turned
    // away by this claim.
    if (BusyClaim claim(*storageBusy_); claim) {
      const process::ContextControl core(CurrentContext());
      core.ResetParameterChanges();
      core.ClearAllEvents();
    }
  }
  return processor_->SetActive(state);
}

base::Result<std::uint64_t> ComponentImpl::busArrangement(std::int32_t direction,
                                                          std::int32_t index) const {
  const bus::Configuration* layout = currentLayout();
  if (layout == nullptr) return bus::ErrBusNotFound;
  // The optional is empty when the layout has no such bus, which gives the same error as having no
  // layout.
  std::optional<bus::Info> snapshot = layout->GetBusInfo(bus::MediaTypeAudio, direction, index);
  if (!snapshot) return bus::ErrBusNotFound;
  return speakerArrangement(snapshot->channelCount);
}

base::Error ComponentImpl::SetBusArrangements(std::span<const std::uint64_t> inputs,
                                              std::span<const std::uint64_t> outputs) {
  ReportHostCall("IAudioProcessor.setBusArrangements", {static_cast<std::int64_t>(inputs.size()),
                                                        static_cast<std::int64_t>(outputs.size())});
  // The layout is never altered here: a proposal is accepted only if it equals the present
  // arrangement bus for bus. With one stereo bus each way, stereo in and out passes, while mono in
  // or a second input is refused.
  const bus::Configuration* layout = currentLayout();
  auto matches = [&](bus::Direction direction, std::span<const std::uint64_t> proposed) {
    std::int32_t count =
        layout != nullptr ? layout->GetBusCount(bus::MediaTypeAudio, direction) : 0;
    // This test comes first because it keeps the indexing below within the proposed list. Without
    // a layout the count is 0, so only empty lists match.
    if (proposed.size() != static_cast<std::size_t>(count)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      // The private query is used instead of GetBusArrangement, so the observer is not told of
      // calls the host never made.
      base::Result<std::uint64_t> current = busArrangement(direction, i);
      if (!current.Ok() || current.value != proposed[static_cast<std::size_t>(i)]) return false;
    }
    return true;
  };
  if (!matches(bus::DirectionInput, inputs) || !matches(bus::DirectionOutput, outputs)) {
    return vst3::ErrInvalidArgument;
  }
  return {};
}

base::Result<std::uint64_t> ComponentImpl::GetBusArrangement(std::int32_t direction,
                                                             std::int32_t index) {
  ReportHostCall("IAudioProcessor.getBusArrangement", {direction, index});
  return busArrangement(direction, index);
}

base::Error ComponentImpl::CanProcessSampleSize(std::int32_t symbolicSampleSize) {
  ReportHostCall("IAudioProcessor.canProcessSampleSize", {symbolicSampleSize});
  // SetupProcessing applies the same test, so the two must change together.
  return symbolicSampleSize == vst3::kSample32 ? base::Error() : vst3::ErrNotImplemented;
}

std::uint32_t ComponentImpl::GetLatencySamples() {
  ReportHostCall("IAudioProcessor.getLatencySamples");
  return static_cast<std::uint32_t>(processor_->GetLatencySamples());
}

std::uint32_t ComponentImpl::GetTailSamples() {
  ReportHostCall("IAudioProcessor.getTailSamples");
  return static_cast<std::uint32_t>(processor_->GetTailSamples());
}

base::Result<std::unique_ptr<BlockStorage>> ComponentImpl::newBlockStorage(
    std::int32_t maxBlockSize, bus::Configuration* layout) const {
  // Everything is built in a local object and the core itself is not changed. Any early return or
  // exception frees the unfinished storage and leaves the published one as it was.
  try {
    auto s = std::make_unique<BlockStorage>();
    // Both bounds are 16384 at present, so a block size of 64 and one of 65536 both give room for
    // 16384 items.
    s->hostItemRoom = std::clamp<std::int64_t>(maxBlockSize, kMinBlockItems, kMaxBlockItems);
    const auto room = static_cast<std::size_t>(s->hostItemRoom);
    // Event room only for the event buses the processor declares: a class
    // without an event input gets no host events, one without an event
    // output sends none.
    s->noteOutputBus = layout != nullptr
                           ? layout->GetBusInfo(bus::MediaTypeEvent, bus::DirectionOutput, 0)
                           : std::nullopt;
    const bool noteInput =
        layout != nullptr && layout->GetBusCount(bus::MediaTypeEvent, bus::DirectionInput) > 0;
    process::Context::EventRoom events{noteInput ? room : 0, 0};
    if (s->noteOutputBus) {
      // The processor can only raise the room. An answer of 64 leaves 128, which the maximum below
      // lifts to the 16384 of host items; an answer of 20000 stands. Comparing while the answer is
      // still signed keeps a negative one from becoming a huge size.
      std::size_t capacity = kMinOutputEventCapacity;
      if (outputEventCapacity_ != nullptr) {
        std::int32_t asked = outputEventCapacity_->OutputEventCapacity(maxBlockSize);
        if (asked > kMinOutputEventCapacity) capacity = static_cast<std::size_t>(asked);
      }
      events.output = std::max(capacity, room);
    }
    base::Result<std::unique_ptr<process::Context>> ctx =
        process::NewContext(maxBlockSize, processor_->GetParameters(), events);
    if (!ctx.Ok()) return ctx.error;
    s->context = std::move(ctx.value);
    process::Context& context = *s->context;
    const process::ContextControl core(context);
    if (noteInput) {
      // This reservation reports failure as a returned error, whereas the vectors below throw;
      // both ways end in a failed set-up.
      if (base::Error err = s->blockNotes.Reserve(room)) return err;
    }
    if (s->noteOutputBus) {
      s->outputEvents.reserve(events.output);
      base::Prefault(s->outputEvents);
    }
    // Without a layout the storage is complete at this point: there are no bus views for the
    // splitter or the buffer map to be sized by.
    if (layout == nullptr) return s;

    core.NewMultiBusContext(layout);
    std::size_t inputChannels = 0;
    std::size_t outputChannels = 0;
    core.InputBuses() = busBufferViews(*layout, bus::DirectionInput, inputChannels);
    core.OutputBuses() = busBufferViews(*layout, bus::DirectionOutput, outputChannels);
    // The flat lists hold the channels of all buses in one direction: a stereo bus and a mono one
    // need room for 3 pointers.
    core.Input().reserve(inputChannels);
    core.Output().reserve(outputChannels);
    base::Prefault(core.Input());
    base::Prefault(core.Output());
    // These two come last because they take their sizes from the context's bus views, which have
    // to be filled in by then.
    s->splitter.Reserve(context);
    s->bufferMap.Reserve(context);
    return s;
  } catch (const std::bad_alloc&) {
    // A reservation beyond a container's limit throws length_error instead of bad_alloc. Both
    // become an ordinary error here, so neither travels on to the caller.
    return ErrSetupMemory;
  } catch (const std::length_error&) {
    return ErrSetupMemory;
  }
}

void ComponentImpl::publish(std::unique_ptr<BlockStorage> storage) {
  // The raw pointer is taken before the move empties `storage`. The assignment below then frees
  // the storage from two set-ups back: after set-ups A, B and C, C is current, B is retired and A
  // is gone. The caller holds mu_, which guards both owning pointers.
  storage_.store(storage.get(), std::memory_order_release);
  retiredStorage_ = std::exchange(currentStorage_, std::move(storage));
}

base::Error ComponentImpl::SetupProcessing(const vst3::ProcessSetup* setup) {
  std::lock_guard lock(mu_);
  // Tested before the report, which reads the record's fields.
  if (setup == nullptr) return ErrNullProcessSetup;
  ReportHostCall("IAudioProcessor.setupProcessing",
                 {setup->maxSamplesPerBlock, setup->processMode, setup->symbolicSampleSize},
                 setup->sampleRate);
  // A sample size canProcessSampleSize refuses would leave every block
  // unrendered; the previous set-up stays instead.
  if (setup->symbolicSampleSize != vst3::kSample32) return ErrSetupSampleSize;
  // No processor can play at a rate that is not finite and positive; any
  // other rate is the processor's to judge.
  if (!(std::isfinite(setup->sampleRate) && setup->sampleRate > 0)) return ErrSetupSampleRate;
  // A size of zero or less keeps the last accepted one, which is 8192 before the first set-up.
  std::int32_t maxBlock = setup->maxSamplesPerBlock > 0
                              ? setup->maxSamplesPerBlock
                              : maxBlockSize_.load(std::memory_order_relaxed);
  // Everything the new set-up needs is built before the processor is told,
  // so that a failure at either step leaves the previous set-up whole.
  base::Result<std::unique_ptr<BlockStorage>> storage = newBlockStorage(maxBlock, currentLayout());
  if (!storage.Ok()) return base::Error::Wrap("setup processing", storage.error);
  // On refusal the new storage is freed unpublished, and the stored rate and block size keep their
  // old values.
  if (base::Error err = processor_->Initialize(setup->sampleRate, maxBlock)) {
    return base::Error::Wrap("setup processing: initialize processor", err);
  }
  sampleRateBits_.store(std::bit_cast<std::uint64_t>(setup->sampleRate), std::memory_order_release);
  maxBlockSize_.store(maxBlock, std::memory_order_relaxed);
  // The context keeps its set-up's rate, so a block need not set it again.
  process::ContextControl(*storage.value->context).SetSampleRate(setup->sampleRate);
  // Published last: from here on a block may be using the storage, so its rate and all its lists
  // must already be in place.
  publish(std::move(storage.value));
  return {};
}

base::Error ComponentImpl::SetProcessing(bool state) {
  ReportHostCall("IAudioProcessor.setProcessing", {state ? 1 : 0});
  if (processingState_ != nullptr) {
    // The processor is asked first; if it refuses, neither the program state's mark nor the
    // processing flag changes.
    if (base::Error err = processingState_->SetProcessing(state)) return err;
  }
  if (state) {
    if (programs_) {
      LaterReport changed(*programs_);
      // Marked before the flag is raised, so a program the controller chooses from now on waits
      // for a block to take it up. Stopping goes the other way round: the flag drops first, then
      // the mark.
      programs_->MarkProcessing(true, changed);
    }
    processing_.store(true, std::memory_order_release);
  } else {
    processing_.store(false, std::memory_order_release);
    // A choice still pending is applied here; the next block reports it.
    if (programs_) {
      LaterReport changed(*programs_);
      programs_->MarkProcessing(false, changed);
    }
  }
  return {};
}

}  // namespace zarnek::bridge
