#include "framework/process/splitter.h"

#include <algorithm>
#include <utility>

#include "base/prefault.h"
#include "framework/process/context_control.h"
#include "framework/process/multibus.h"

namespace zarnek::process {
namespace {

// The part [start, end) of each view that reaches past start, in order, into
// `part`. The sizes stay within the room Reserve made, so nothing allocates.
void slice(const ChannelList& block, ChannelList& part, std::size_t start, std::size_t end) {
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

// Same buses with the same snapshots, each with room for its channels.
LineVector<BusBuffers> emptyLike(const LineVector<BusBuffers>& buses) {
  LineVector<BusBuffers> copy;
  copy.reserve(buses.size());
  for (const BusBuffers& bus : buses) {
    BusBuffers entry;
    entry.busInfo = bus.busInfo;
    std::int32_t channels = bus.busInfo.channelCount;
    entry.channels.reserve(channels > 0 ? static_cast<std::size_t>(channels) : 0);
    base::Prefault(entry.channels);
    copy.push_back(std::move(entry));
  }
  return copy;
}

}  // namespace

void Splitter::Reserve(const Context& context) {
  // Everything is written now, so that no block faults a page in.
  input_.reserve(context.input.capacity());
  output_.reserve(context.output.capacity());
  base::Prefault(input_);
  base::Prefault(output_);
  std::size_t views = input_.capacity() + output_.capacity();
  if (context.buses != nullptr) {
    inputBuses_ = emptyLike(context.buses->inputBuses);
    outputBuses_ = emptyLike(context.buses->outputBuses);
    for (const auto* buses : {&inputBuses_, &outputBuses_}) {
      for (const BusBuffers& bus : *buses) views += bus.channels.capacity();
    }
  }
  blockViews_.resize(views);
  notedSizes_.assign(2 + inputBuses_.size() + outputBuses_.size(), 0);
}

// Reads the lengths of the context's lists into `sizes` (as many as it
// holds); false when the context has other lists than Reserve saw.
template <class Visit>
bool Splitter::forEachListSize(const Context& context, Visit&& visit) const {
  const std::size_t buses = context.buses != nullptr ? context.buses->inputBuses.size() +
                                                           context.buses->outputBuses.size()
                                                     : 0;
  if (notedSizes_.size() != 2 + buses) return false;
  std::size_t i = 0;
  visit(i++, context.input.size());
  visit(i++, context.output.size());
  if (context.buses != nullptr) {
    for (const auto* list : {&context.buses->inputBuses, &context.buses->outputBuses}) {
      for (const BusBuffers& bus : *list) visit(i++, bus.channels.size());
    }
  }
  return true;
}

bool Splitter::notedStillHold(const Context& context, std::size_t length) const {
  if (!inPlace_ || length != notedLength_) return false;
  // The lengths in forEachListSize's order, compared as they are read: the
  // first difference, or a list more or fewer than noted, ends the check.
  const std::size_t* noted = notedSizes_.data();
  const std::size_t* const notedEnd = noted + notedSizes_.size();
  if (notedEnd - noted < 2 || noted[0] != context.input.size() ||
      noted[1] != context.output.size()) {
    return false;
  }
  noted += 2;
  if (context.buses != nullptr) {
    for (const auto* list : {&context.buses->inputBuses, &context.buses->outputBuses}) {
      for (const BusBuffers& bus : *list) {
        if (noted == notedEnd || *noted++ != bus.channels.size()) return false;
      }
    }
  }
  if (noted != notedEnd) return false;
  for (const BlockView& v : blockViewsInUse()) {
    if (v.place->data() != v.view.data() || v.place->size() != v.view.size() ||
        v.twin->data() != v.view.data() || v.twin->size() != v.view.size()) {
      return false;
    }
  }
  return true;
}

template <class F>
void Splitter::forEachList(const Context& context, F&& f) {
  f(context.input, input_);
  f(context.output, output_);
  if (context.buses == nullptr) return;
  for (std::size_t i = 0; i < inputBuses_.size(); ++i) {
    f(context.buses->inputBuses[i].channels, inputBuses_[i].channels);
  }
  for (std::size_t i = 0; i < outputBuses_.size(); ++i) {
    f(context.buses->outputBuses[i].channels, outputBuses_[i].channels);
  }
}

void Splitter::begin(Context& context, std::int64_t numSamples) {
  const auto length = static_cast<std::size_t>(numSamples);
  if (notedStillHold(context, length)) return;
  const ContextControl core(context);
  BlockView* next = blockViews_.data();
  BlockView* const last = next + blockViews_.size();
  // False when a view falls short of the block's end, or when there are more
  // views than Reserve made room for: those take the slicing path, which
  // allocates no more than it ever did.
  const auto note = [&](ChannelList& views) {
    if (views.size() > static_cast<std::size_t>(last - next)) return false;
    for (ChannelView& view : views) {
      if (view.size() < length) return false;
      *next++ = {&view, &view, view};
    }
    return true;
  };
  inPlace_ = note(core.Input()) && note(core.Output());
  if (inPlace_ && context.buses != nullptr) {
    // The core lists the bus views flat as well, bus after bus: a bus view
    // equal to the flat one at its turn becomes that one's twin, so a
    // stretch computes each view once.
    BlockView* flat = blockViews_.data();
    BlockView* const flatEnd = next;
    const auto noteBus = [&](ChannelList& views) {
      for (ChannelView& view : views) {
        if (view.size() < length) return false;
        if (flat != flatEnd && flat->view.data() == view.data() &&
            flat->view.size() == view.size()) {
          (flat++)->twin = &view;
          continue;
        }
        if (next == last) return false;
        *next++ = {&view, &view, view};
      }
      return true;
    };
    for (BusBuffers& bus : core.InputBuses()) inPlace_ = inPlace_ && noteBus(bus.channels);
    for (BusBuffers& bus : core.OutputBuses()) inPlace_ = inPlace_ && noteBus(bus.channels);
  }
  blockViewCount_ = static_cast<std::size_t>(next - blockViews_.data());
  notedLength_ = length;
  // A context with other lists than Reserve saw is looked at afresh each block.
  if (!forEachListSize(context,
                       [this](std::size_t i, std::size_t size) { notedSizes_[i] = size; })) {
    notedLength_ = static_cast<std::size_t>(-1);
  }
}

void Splitter::narrowBySlicing(Context& context, std::size_t start, std::size_t end) {
  // The flat lists are the bus lists one after another, so slicing each gives
  // the same views as slicing the buses and joining them.
  forEachList(context, [start, end](const ChannelList& block, ChannelList& part) {
    slice(block, part, start, end);
  });
  const ContextControl core(context);
  if (context.buses != nullptr) {
    std::swap(core.InputBuses(), inputBuses_);
    std::swap(core.OutputBuses(), outputBuses_);
  }
  std::swap(core.Input(), input_);
  std::swap(core.Output(), output_);
}

void Splitter::restoreSliced(Context& context) {
  const ContextControl core(context);
  std::swap(core.Input(), input_);
  std::swap(core.Output(), output_);
  if (context.buses != nullptr) {
    std::swap(core.InputBuses(), inputBuses_);
    std::swap(core.OutputBuses(), outputBuses_);
  }
}

}  // namespace zarnek::process
