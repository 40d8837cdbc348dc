#include "framework/process/context.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/prefault.h"
#include "base/rank_sort.h"
#include "framework/process/multibus.h"

namespace zarnek::process {
namespace {

std::size_t changeCapacity(std::int32_t maxBlockSize) {
  const std::int64_t size = std::max<std::int64_t>(maxBlockSize, 0);
  return static_cast<std::size_t>(
      std::max(kMinParameterChanges, std::min(size, kMaxParameterChanges)));
}

void zero(ChannelView view) { std::fill(view.begin(), view.end(), 0.0f); }

}  // namespace

Context::Context(std::int32_t maxBlockSize, param::Registry* params, EventRoom events)
    : maxBlockSize_(std::max<std::int32_t>(maxBlockSize, 0)),
      params_(params),
      changeCapacity_(changeCapacity(maxBlockSize)),
      events_(events.input, events.output) {
  paramChanges_.reserve(changeCapacity_);
  sortScratch_.reserve(changeCapacity_);
  sortCounts_.resize(base::RankCounters(changeCapacity_));
  base::Prefault(paramChanges_);
  base::Prefault(sortScratch_);
}

Context::~Context() = default;

base::Result<std::unique_ptr<Context>> NewContext(std::int32_t maxBlockSize,
                                                  param::Registry* params,
                                                  Context::EventRoom events) {
  try {
    return std::make_unique<Context>(maxBlockSize, params, events);
  } catch (const std::bad_alloc&) {
    return base::Error::New("new process context: out of memory");
  }
}

std::int64_t Context::numSamplesFromViews() const {
  if (!input_.empty() && !input_.front().empty()) {
    return static_cast<std::int64_t>(input_.front().size());
  }
  if (!output_.empty()) return static_cast<std::int64_t>(output_.front().size());
  return 0;
}

void Context::addToFullQueue(std::uint32_t paramID, double value, std::int64_t sampleOffset) {
  // Full: the entries no longer move until the block ends, so one index of
  // each parameter's last entry serves every later change of the block.
  if (!lastChanges_.Built()) {
    // The sort's scratch is idle until the block's changes are all queued:
    // it lends the index its table, so the index costs no memory of its own.
    static_assert(sizeof(ParameterChange) >= LastChangeIndex::kBytesPerEntry);
    sortScratch_.clear();
    lastChanges_.Build(GetParameterChanges(), std::as_writable_bytes(std::span(
                                                  sortScratch_.data(), sortScratch_.capacity())));
  }
  std::int64_t last = lastChanges_.Find(paramID);
  if (last < 0) {
    ++droppedCount_;
    return;
  }
  ParameterChange& entry = paramChanges_[static_cast<std::size_t>(last)];
  entry.value = value;
  entry.sampleOffset = sampleOffset;
  ++coalescedCount_;
}

std::span<const ParameterChange> Context::GetParameterChanges() const { return paramChanges_; }

void Context::sortParameterChanges() {
  // Hosts deliver changes queue by queue, each queue in offset order; a host
  // may also send them in any order and at any offset. Counting passes over
  // the offsets' spread are stable (equal offsets keep their collection
  // order) and linear whatever the order.
  const std::size_t n = paramChanges_.size();
  if (n < 2) return;
  // Nearly every block comes in order: that check alone, and the spread only
  // for a block that needs sorting.
  std::size_t i = 1;
  while (i < n && paramChanges_[i - 1].sampleOffset <= paramChanges_[i].sampleOffset) ++i;
  if (i == n) return;
  // The part before i is in order: its first and last bound it.
  std::int64_t low = paramChanges_[0].sampleOffset;
  std::int64_t high = paramChanges_[i - 1].sampleOffset;
  for (std::size_t k = i; k < n; ++k) {
    const std::int64_t offset = paramChanges_[k].sampleOffset;
    low = std::min(low, offset);
    high = std::max(high, offset);
  }
  lastChanges_.Reset();  // the entries move, and the scratch is the sort's again
  // Unsigned distance from the lowest offset: no overflow for any offsets.
  const auto lowest = static_cast<std::uint64_t>(low);
  const auto rank = [lowest](const ParameterChange& c) {
    return static_cast<std::uint64_t>(c.sampleOffset) - lowest;
  };
  base::SortByRank(paramChanges_, sortScratch_, sortCounts_,
                   static_cast<std::uint64_t>(high) - lowest, rank);
}

double Context::Param(std::uint32_t paramID) const {
  return params_ != nullptr ? params_->GetNormalized(paramID).first : 0;
}

double Context::ParamPlain(std::uint32_t paramID) const {
  return params_ != nullptr ? params_->GetPlain(paramID).first : 0;
}

void Context::Clear() {
  for (ChannelView view : output_) zero(view);
}

void Context::CopyInputToOutput() {
  const std::int64_t n = NumSamples();
  const std::size_t channels = std::min(input_.size(), output_.size());
  for (std::size_t c = 0; c < channels; ++c) {
    const std::size_t count =
        std::min({input_[c].size(), output_[c].size(), static_cast<std::size_t>(n)});
    // The host may pass the same (or an overlapping) buffer for both.
    if (count > 0 && input_[c].data() != output_[c].data()) {
      std::memmove(output_[c].data(), input_[c].data(), count * sizeof(float));
    }
  }
}

void Context::PassThrough() {
  CopyInputToOutput();
  for (std::size_t c = input_.size(); c < output_.size(); ++c) zero(output_[c]);
}

}  // namespace zarnek::process
