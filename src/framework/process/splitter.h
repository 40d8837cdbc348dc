// Sample-accurate processing: a block is cut at the offsets of its parameter
// changes, the processor renders each stretch between two offsets as a
// sub-block of its own, and the changes at an offset take effect between the
// stretch before it and the stretch after it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/process/context.h"
#include "framework/process/context_control.h"
#include "framework/process/transport.h"

namespace zarnek::process {

class Splitter {
 public:
  // [main-thread] Room for nothing yet: see Reserve.
  Splitter() = default;
  Splitter(const Splitter&) = delete;
  Splitter& operator=(const Splitter&) = delete;

  // [main-thread] Makes room for narrowing `context` as it is laid out now
  // (as many channel views as its lists have room for, and the same bus
  // lists), so that Run never allocates for it.
  void Reserve(const Context& context);

  // [audio-thread] Sorts the context's parameter changes by offset (stably)
  // and walks them: render(start, end) for each non-empty stretch
  // [start, end) of the block, with the context narrowed to it, and
  // apply(changes) with all changes at one offset. Changes before the block
  // apply before the first stretch, changes at or beyond its end after the
  // last. The context is narrowed from one stretch to the next without being
  // put back in between: apply sees the stretch before it (the whole block
  // before the first). Without changes, render(0, n) runs once on the context
  // as it is. Either callable may throw: the context is whole again on every
  // way out, as it is when Run returns.
  template <class Render, class Apply>
  void Run(Context& context, Render&& render, Apply&& apply);

 private:
  friend class BlockWalk;

  // One channel view of the block where it sits in the context: in a flat
  // list and, when a bus list holds the same view, there too (the twin);
  // otherwise the twin is the place itself.
  struct BlockView {
    ChannelView* place;
    ChannelView* twin;
    ChannelView view;
  };

  // [audio-thread] Before the first stretch of a block with changes. When
  // every view reaches the block's end (as the core maps them) a stretch
  // narrows each view where it sits and puts it back afterwards; otherwise
  // stretches are sliced into the splitter's lists.
  void begin(Context& context, std::int64_t numSamples);
  // [audio-thread] Whether the views begin noted for the last block are still
  // where they were, unchanged, in lists of the same lengths, for a block of
  // the same length: the host passed the same buffers again.
  bool notedStillHold(const Context& context, std::size_t length) const;
  // visit(i, length) for each list's length, in the order of notedSizes_;
  // false, visiting nothing, when the context's bus lists are not the ones
  // Reserve saw.
  template <class Visit>
  bool forEachListSize(const Context& context, Visit&& visit) const;
  std::span<const BlockView> blockViewsInUse() const {
    return {blockViews_.data(), blockViewCount_};
  }
  // [audio-thread] The slicing path: the stretch's views (views shorter than
  // the stretch's start left out) swapped into the context, and back.
  void narrowBySlicing(Context& context, std::size_t start, std::size_t end);
  void restoreSliced(Context& context);
  // Calls f(block views, stretch views) for the flat lists and for each bus.
  template <class F>
  void forEachList(const Context& context, F&& f);

  bool inPlace_ = false;
  // What begin noted the in-place views for: the block length and the list
  // lengths (flat input, flat output, then each bus's, as Reserve laid out).
  std::size_t notedLength_ = 0;
  LineVector<std::size_t> notedSizes_;
  LineVector<BlockView> blockViews_;  // fixed length: room for every view of the layout
  std::size_t blockViewCount_ = 0;    // in use, when inPlace_
  ChannelList input_;
  ChannelList output_;
  LineVector<BusBuffers> inputBuses_;
  LineVector<BusBuffers> outputBuses_;
};

// The block's state while the splitter walks it: each Narrow shows one
// stretch [start, end) of the block (sample count, channel views flat and per
// bus, and the transport advanced to start), written over the last stretch's
// without putting the block back in between; the destructor puts the
// block's state back once, on every way out.
class BlockWalk {
 public:
  // [audio-thread] `blockSamples` is the context's sample count for the block.
  BlockWalk(Context& context, Splitter& splitter, std::int64_t blockSamples)
      : context_(context), splitter_(splitter), blockSamples_(blockSamples) {
    const TransportInfo& t = context.transport;
    // A stopped transport does not advance: the record stays as it is.
    if (t.isPlaying) {
      blockPosition_ = TransportPosition::Of(t);
      samplesPerBeat_ = t.GetSamplesPerBeat(context.sampleRate);
    }
  }
  // [audio-thread]
  ~BlockWalk() {
    if (!narrowed_) return;
    const ContextControl core(context_);
    if (moved_) blockPosition_.RestoreInto(core.Transport());
    if (splitter_.inPlace_) {
      for (const Splitter::BlockView& v : splitter_.blockViewsInUse()) {
        *v.place = v.view;
        *v.twin = v.view;
      }
    } else if (sliced_) {
      splitter_.restoreSliced(context_);
    }
    core.SetNumSamples(blockSamples_);
  }
  BlockWalk(const BlockWalk&) = delete;
  BlockWalk& operator=(const BlockWalk&) = delete;

  // [audio-thread] Shows the stretch [start, end) of the block.
  void Narrow(std::int64_t start, std::int64_t end) {
    const auto a = static_cast<std::size_t>(start);
    const auto b = static_cast<std::size_t>(end);
    // Everything that could fail comes before the first change to the context.
    if (splitter_.inPlace_) {
      const std::size_t length = b - a;
      for (const Splitter::BlockView& v : splitter_.blockViewsInUse()) {
        const ChannelView part(v.view.data() + a, length);
        *v.place = part;
        *v.twin = part;
      }
    } else {
      if (sliced_) {
        splitter_.restoreSliced(context_);
        sliced_ = false;
      }
      splitter_.narrowBySlicing(context_, a, b);
      sliced_ = true;
    }
    narrowed_ = true;
    const ContextControl core(context_);
    core.SetNumSamples(end - start);
    if (context_.transport.isPlaying && (start > 0 || moved_)) advanceTo(core.Transport(), start);
  }

 private:
  // The block's position `start` samples on, as TransportInfo::Advance
  // moves it, from the position the block began with.
  void advanceTo(TransportInfo& t, std::int64_t start) {
    moved_ = start > 0;
    if (moved_) {
      blockPosition_.AdvancedInto(t, start, samplesPerBeat_);
    } else {
      blockPosition_.RestoreInto(t);
    }
  }

  Context& context_;
  Splitter& splitter_;
  std::int64_t blockSamples_;
  bool narrowed_ = false;  // a stretch is shown
  bool sliced_ = false;    // the splitter's sliced lists are swapped in
  bool moved_ = false;     // the transport shows a later position than the block's
  TransportPosition blockPosition_;
  double samplesPerBeat_ = 0;
};

template <class Render, class Apply>
void Splitter::Run(Context& context, Render&& render, Apply&& apply) {
  const std::int64_t n = context.NumSamples();
  if (!context.HasParameterChanges()) {
    render(std::int64_t{0}, n);
    return;
  }
  ContextControl(context).SortParameterChanges();
  begin(context, n);
  BlockWalk walk(context, *this, n);
  const std::span<const ParameterChange> changes = context.GetParameterChanges();
  std::int64_t start = 0;
  std::size_t j = 0;
  while (j < changes.size()) {
    const std::int64_t offset = changes[j].sampleOffset;
    const std::int64_t end = std::min(offset, n);
    if (start < end) {
      walk.Narrow(start, end);
      render(start, end);
      start = end;
    }
    std::size_t groupEnd = j + 1;
    while (groupEnd < changes.size() && changes[groupEnd].sampleOffset == offset) ++groupEnd;
    apply(changes.subspan(j, groupEnd - j));
    j = groupEnd;
  }
  if (start < n) {
    walk.Narrow(start, n);
    render(start, n);
  }
}

}  // namespace zarnek::process
