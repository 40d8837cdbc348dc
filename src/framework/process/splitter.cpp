#include "framework/process/splitter.h"

#include <algorithm>
#include <utility>

#include "framework/process/context_control.h"
#include "framework/process/multibus.h"

namespace sondrel::process {
namespace {

// The part [start, end) of each view that reaches past start, in order, into
// `part`. The sizes stay within the room Reserve made, so nothing allocates.
void slice(const std::vector<ChannelView>& block, std::vector<ChannelView>& part, std::size_t start,
           std::size_t end) {
  const std::size_t count = block.size();
  if (part.size() != count) part.resize(count);
  ChannelView* out = part.data();
  std::size_t kept = 0;
  for (const ChannelView& view : block) {
    const std::size_t size = view.size();
    if (size <= start) continue;
    out[kept++] = ChannelView(view.data() + start, std::min(size, end) - start);
  }
  if (kept != count) part.resize(kept);
}

// The same when every view reaches the block's end and `part` already holds
// one view per block view: each becomes [start, start + length) of its view.
void shift(const std::vector<ChannelView>& block, std::vector<ChannelView>& part, std::size_t start,
           std::size_t length) {
  const ChannelView* from = block.data();
  ChannelView* to = part.data();
  for (std::size_t i = 0, count = part.size(); i < count; ++i) {
    to[i] = ChannelView(from[i].data() + start, length);
  }
}

// Within the room Reserve made, so nothing allocates.
void sizeLike(const std::vector<ChannelView>& block, std::vector<ChannelView>& part) {
  if (part.size() != block.size()) part.resize(block.size());
}

bool allReach(const std::vector<ChannelView>& views, std::size_t length) {
  return std::all_of(views.begin(), views.end(),
                     [length](ChannelView view) { return view.size() >= length; });
}

// Same buses with the same snapshots, each with room for its channels.
std::vector<BusBuffers> emptyLike(const std::vector<BusBuffers>& buses) {
  std::vector<BusBuffers> copy;
  copy.reserve(buses.size());
  for (const BusBuffers& bus : buses) {
    BusBuffers entry;
    entry.BusInfo = bus.BusInfo;
    std::int32_t channels = bus.BusInfo.ChannelCount;
    entry.Channels.reserve(channels > 0 ? static_cast<std::size_t>(channels) : 0);
    copy.push_back(std::move(entry));
  }
  return copy;
}

}  // namespace

void Splitter::Reserve(const Context& context) {
  input_.reserve(context.Input.capacity());
  output_.reserve(context.Output.capacity());
  if (context.Buses != nullptr) {
    inputBuses_ = emptyLike(context.Buses->InputBuses);
    outputBuses_ = emptyLike(context.Buses->OutputBuses);
  }
}

template <class F>
void Splitter::forEachList(const Context& context, F&& f) {
  f(context.Input, input_);
  f(context.Output, output_);
  if (context.Buses == nullptr) return;
  for (std::size_t i = 0; i < inputBuses_.size(); ++i) {
    f(context.Buses->InputBuses[i].Channels, inputBuses_[i].Channels);
  }
  for (std::size_t i = 0; i < outputBuses_.size(); ++i) {
    f(context.Buses->OutputBuses[i].Channels, outputBuses_[i].Channels);
  }
}

void Splitter::begin(const Context& context, std::int64_t numSamples) {
  const auto length = static_cast<std::size_t>(numSamples);
  fullLength_ = true;
  forEachList(context, [&](const std::vector<ChannelView>& block, std::vector<ChannelView>&) {
    fullLength_ = fullLength_ && allReach(block, length);
  });
  // One stretch view per block view from now on: each stretch only moves them.
  if (fullLength_) forEachList(context, sizeLike);
}

SubBlock::SubBlock(Context& context, Splitter& splitter, std::int64_t blockSamples,
                   std::int64_t start, std::int64_t end)
    : context_(context), splitter_(splitter), blockSamples_(blockSamples) {
  const ContextControl core(context);
  const auto a = static_cast<std::size_t>(start);
  const auto b = static_cast<std::size_t>(end);
  // Everything that could fail comes before the first change to the context.
  // The flat lists are the bus lists one after another, so narrowing each
  // gives the same views as narrowing the buses and joining them.
  if (splitter.fullLength_) {
    splitter.forEachList(
        context, [a, b](const std::vector<ChannelView>& block, std::vector<ChannelView>& part) {
          shift(block, part, a, b - a);
        });
  } else {
    splitter.forEachList(
        context, [a, b](const std::vector<ChannelView>& block, std::vector<ChannelView>& part) {
          slice(block, part, a, b);
        });
  }
  if (context.Buses != nullptr) {
    std::swap(core.InputBuses(), splitter.inputBuses_);
    std::swap(core.OutputBuses(), splitter.outputBuses_);
  }
  std::swap(core.Input(), splitter.input_);
  std::swap(core.Output(), splitter.output_);
  core.SetNumSamples(end - start);
  // A stopped transport does not advance: the record stays as it is.
  if (start > 0 && context.Transport.IsPlaying) {
    blockTransport_.emplace(context.Transport);
    core.Transport() = blockTransport_->Advanced(start, context.SampleRate);
  }
}
SubBlock::~SubBlock() {
  const ContextControl core(context_);
  if (blockTransport_) core.Transport() = *blockTransport_;
  std::swap(core.Input(), splitter_.input_);
  std::swap(core.Output(), splitter_.output_);
  if (context_.Buses != nullptr) {
    std::swap(core.InputBuses(), splitter_.inputBuses_);
    std::swap(core.OutputBuses(), splitter_.outputBuses_);
  }
  core.SetNumSamples(blockSamples_);
}

}  // namespace sondrel::process
