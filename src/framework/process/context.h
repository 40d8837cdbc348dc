// What a processor sees of one audio sub-block: channel views into the host's
// buffers, the sample count and rate, the transport, the queued parameter
// changes and the MIDI events. The core's side of it is in context_control.h.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/error.h"
#include "base/line_allocator.h"
#include "framework/bus/bus.h"
#include "framework/param/registry.h"
#include "framework/process/last_change_index.h"
#include "framework/process/transport.h"
#include "midi/events.h"
#include "midi/queue.h"

namespace zarnek::process {

class MultiBusContext;

// 32-bit samples inside a host buffer; valid only during its block.
using ChannelView = std::span<float>;
// Lists the audio thread rewrites, on cache lines of their own (see
// base::LineAllocator): instances on other threads never share their lines.
template <class T>
using LineVector = std::vector<T, base::LineAllocator<T>>;
using ChannelList = LineVector<ChannelView>;

struct ParameterChange {
  std::uint32_t paramID = 0;
  double value = 0;  // normalised, as the host sent it (not clamped)
  std::int64_t sampleOffset = 0;

  friend bool operator==(const ParameterChange&, const ParameterChange&) = default;
};

// One bus's channels within a (sub-)block.
struct BusBuffers {
  ChannelList channels;
  bus::Info busInfo;
};

// Change-queue capacity bounds: the queue holds the maximum block size's worth
// of changes, within these.
inline constexpr std::int64_t kMinParameterChanges = 128;
inline constexpr std::int64_t kMaxParameterChanges = 16384;

// What a processor may use during ProcessAudio: the views into the host's
// buffers (it writes samples through them), the sample count and rate, the
// transport, the parameter values and queued changes, the input events, and
// the output queue. Filling, narrowing and clearing a context between the
// processor's calls is the core's alone, through ContextControl: the members
// that do it are private, and the views, rate and transport are read-only here.
// Written on every block, so it sits on cache lines of its own.
class alignas(base::kCacheLine) Context {
 public:
  // Room in the input and output event queues.
  struct EventRoom {
    std::size_t input = 128;
    std::size_t output = 128;
  };

  // [main-thread] maxBlockSize below 0 counts as 0. Allocates the change queue
  // and the event queues' storage and writes it, so that no block faults a
  // page in (and throws std::bad_alloc when it cannot); NewContext reports
  // that as an error instead.
  Context(std::int32_t maxBlockSize, param::Registry* params, EventRoom events);
  Context(std::int32_t maxBlockSize, param::Registry* params)
      : Context(maxBlockSize, params, EventRoom{}) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  // [main-thread]
  ~Context();

  // [audio-thread] The (sub-)block's views, rate and transport.
  const ChannelList& input = input_;    // all mapped input channels, bus after bus
  const ChannelList& output = output_;  // likewise for the outputs
  const double& sampleRate = sampleRate_;
  MultiBusContext* const& buses = buses_;  // per-bus views, when the layout is known
  const TransportInfo& transport = transport_;

  // [audio-thread] The explicit count when set; else the first input
  // channel's length when it has one, else the first output channel's; else 0.
  std::int64_t NumSamples() const { return hasNumSamples_ ? numSamples_ : numSamplesFromViews(); }
  // [any-thread]
  std::int32_t MaxBlockSize() const { return maxBlockSize_; }

  // [audio-thread] The block's parameter changes, in offset order once the
  // core has sorted them.
  std::span<const ParameterChange> GetParameterChanges() const;
  // [audio-thread]
  bool HasParameterChanges() const { return !paramChanges_.empty(); }
  // [audio-thread] The queue's size, and how many of the block's changes a
  // full queue merged into an earlier entry or lost.
  std::int64_t ParameterChangeCapacity() const {
    return static_cast<std::int64_t>(changeCapacity_);
  }
  // [audio-thread]
  std::int64_t CoalescedParameterChanges() const { return coalescedCount_; }
  // [audio-thread]
  std::int64_t DroppedParameterChanges() const { return droppedCount_; }

  // [any-thread]
  param::Registry* Params() const { return params_; }
  // [audio-thread] Normalised and plain values of a registered parameter; 0 when unknown.
  double Param(std::uint32_t paramID) const;
  // [audio-thread]
  double ParamPlain(std::uint32_t paramID) const;

  // [audio-thread] The event queues, to read.
  const midi::EventBuffer& Events() const { return events_; }
  // [audio-thread]
  bool HasInputEvents() const { return !events_.Input().IsEmpty(); }
  // [audio-thread] Calls f(const midi::Event&) for each input event of the
  // sub-block, offsets relative to its start.
  template <class F>
  void ForEachInputEvent(F&& f) const {
    events_.Input().ForEach(static_cast<F&&>(f));
  }
  // [audio-thread] Queues an event for the host; its offset is relative to the sub-block.
  void AddOutputEvent(const midi::Event& event) { events_.AddOutputEvent(event); }

  // [audio-thread] Audio helpers over NumSamples() samples of the channel views.
  std::int32_t NumInputChannels() const { return static_cast<std::int32_t>(input_.size()); }
  // [audio-thread]
  std::int32_t NumOutputChannels() const { return static_cast<std::int32_t>(output_.size()); }
  // [audio-thread] Zeroes every output channel view (inputs untouched).
  void Clear();
  // [audio-thread] Copies input channel i to output channel i for the channels both have.
  void CopyInputToOutput();
  // [audio-thread] CopyInputToOutput, then zeroes the outputs that have no input.
  void PassThrough();

 private:
  friend class ContextControl;

  // Below 1 becomes 0.
  void setNumSamples(std::int64_t n) {
    numSamples_ = n >= 1 ? n : 0;
    hasNumSamples_ = true;
  }
  std::int64_t numSamplesFromViews() const;
  // A full queue overwrites the last entry of the same parameter (coalesced)
  // or drops the change (dropped). Never allocates.
  void addParameterChange(std::uint32_t paramID, double value, std::int64_t sampleOffset) {
    if (paramChanges_.size() < changeCapacity_) {
      paramChanges_.push_back({paramID, value, sampleOffset});  // within the reserve
      return;
    }
    addToFullQueue(paramID, value, sampleOffset);
  }
  void addToFullQueue(std::uint32_t paramID, double value, std::int64_t sampleOffset);
  // Counts changes the host sent that were never queued (a block carries
  // more points than the process path looks at).
  void dropParameterChanges(std::int64_t count) {
    if (count > 0) droppedCount_ += count;
  }
  // Every block starts with this, so it is inline and the change index is
  // touched only when an overfull queue built it.
  void resetParameterChanges() {
    paramChanges_.clear();
    coalescedCount_ = 0;
    droppedCount_ = 0;
    if (lastChanges_.Built()) lastChanges_.Reset();
  }
  // Stable by offset, in linear time, without allocating: counting passes
  // through storage reserved at construction.
  void sortParameterChanges();
  // SetNormalized on the registered parameter (non-finite values ignored,
  // others clamped); nothing for an unknown ID or without a registry. True
  // when the parameter is registered, so callers need no second lookup.
  bool applyParameterChange(const ParameterChange& change) {
    param::Parameter* p = params_ != nullptr ? params_->Get(change.paramID) : nullptr;
    if (p == nullptr) return false;
    p->SetNormalized(change.value);
    return true;
  }

  ChannelList input_;
  ChannelList output_;
  double sampleRate_ = 0;
  MultiBusContext* buses_ = nullptr;
  TransportInfo transport_;
  std::int64_t numSamples_ = 0;
  bool hasNumSamples_ = false;
  std::int32_t maxBlockSize_ = 0;
  param::Registry* params_ = nullptr;
  // The queue and the sort's scratch are reserved to the capacity but filled
  // only by a block, so a context costs its allocation and no writes.
  std::size_t changeCapacity_ = 0;
  LineVector<ParameterChange> paramChanges_;  // the block's queued changes
  LineVector<ParameterChange> sortScratch_;
  LineVector<std::uint32_t> sortCounts_;
  std::int64_t coalescedCount_ = 0;
  std::int64_t droppedCount_ = 0;
  // Built when the queue first overflows in a block, in sortScratch_'s storage.
  LastChangeIndex lastChanges_;
  midi::EventBuffer events_;
  std::unique_ptr<MultiBusContext> ownedBuses_;
};

// [main-thread] A context for a set-up, or an error when its storage cannot be allocated.
base::Result<std::unique_ptr<Context>> NewContext(std::int32_t maxBlockSize,
                                                  param::Registry* params,
                                                  Context::EventRoom events = {});

}  // namespace zarnek::process
