#include "framework/process/splitter.h"

#include <utility>

#include "framework/process/context_control.h"
#include "framework/process/multibus.h"

namespace sondrel::process {
namespace {

// The part [start, end) of one channel view; none when the view is shorter.
bool sliceView(ChannelView view, std::int64_t start, std::int64_t end, ChannelView& out) {
  auto a = static_cast<std::size_t>(start);
  if (view.size() <= a) return false;
  std::size_t b = std::min(view.size(), static_cast<std::size_t>(end));
  out = view.subspan(a, b - a);
  return true;
}

// The sub-block views of every bus, into partBuses (same order and
// snapshots) and, flat, into partFlat.
void sliceBusBuffers(const std::vector<BusBuffers>& blockBuses, std::vector<BusBuffers>& partBuses,
                     std::vector<ChannelView>& partFlat, std::int64_t start, std::int64_t end) {
  partFlat.clear();
  for (std::size_t i = 0; i < blockBuses.size(); ++i) {
    std::vector<ChannelView>& channels = partBuses[i].Channels;
    channels.clear();
    for (ChannelView view : blockBuses[i].Channels) {
      ChannelView part;
      if (!sliceView(view, start, end, part)) continue;
      channels.push_back(part);
      partFlat.push_back(part);
    }
  }
}

void sliceFlat(const std::vector<ChannelView>& block, std::vector<ChannelView>& part,
               std::int64_t start, std::int64_t end) {
  part.clear();
  for (ChannelView view : block) {
    ChannelView piece;
    if (sliceView(view, start, end, piece)) part.push_back(piece);
  }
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

SubBlock::SubBlock(Context& context, Splitter& splitter, std::int64_t start, std::int64_t end)
    : context_(context),
      splitter_(splitter),
      blockSamples_(context.NumSamples()),
      transport_(context.Transport) {
  const ContextControl core(context);
  // Everything that can fail comes before the first change to the context.
  if (context.Buses != nullptr) {
    sliceBusBuffers(context.Buses->InputBuses, splitter.inputBuses_, splitter.input_, start, end);
    sliceBusBuffers(context.Buses->OutputBuses, splitter.outputBuses_, splitter.output_, start,
                    end);
    std::swap(core.InputBuses(), splitter.inputBuses_);
    std::swap(core.OutputBuses(), splitter.outputBuses_);
  } else {
    sliceFlat(context.Input, splitter.input_, start, end);
    sliceFlat(context.Output, splitter.output_, start, end);
  }
  std::swap(core.Input(), splitter.input_);
  std::swap(core.Output(), splitter.output_);
  core.SetNumSamples(end - start);
  // A stopped transport does not advance: the record stays as it is.
  if (start > 0 && transport_.IsPlaying) {
    core.Transport() = transport_.Advanced(start, context.SampleRate);
    advanced_ = true;
  }
}

SubBlock::~SubBlock() {
  const ContextControl core(context_);
  if (advanced_) core.Transport() = transport_;
  std::swap(core.Input(), splitter_.input_);
  std::swap(core.Output(), splitter_.output_);
  if (context_.Buses != nullptr) {
    std::swap(core.InputBuses(), splitter_.inputBuses_);
    std::swap(core.OutputBuses(), splitter_.outputBuses_);
  }
  core.SetNumSamples(blockSamples_);
}

}  // namespace sondrel::process
