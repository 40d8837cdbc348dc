#include "framework/process/context.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/process/multibus.h"

namespace sondrel::process {
namespace {

std::size_t changeCapacity(std::int32_t maxBlockSize) {
  const std::int64_t size = std::max<std::int64_t>(maxBlockSize, 0);
  return static_cast<std::size_t>(
      std::max(kMinParameterChanges, std::min(size, kMaxParameterChanges)));
}

void zero(ChannelView view) { std::fill(view.begin(), view.end(), 0.0f); }

}  // namespace

Context::Context(std::int32_t maxBlockSize, param::Registry* params)
    : maxBlockSize_(std::max<std::int32_t>(maxBlockSize, 0)),
      params_(params),
      paramChanges_(changeCapacity(maxBlockSize)),
      sortScratch_(paramChanges_.size()) {}

Context::~Context() = default;

base::Result<std::unique_ptr<Context>> NewContext(std::int32_t maxBlockSize,
                                                  param::Registry* params) {
  try {
    return std::make_unique<Context>(maxBlockSize, params);
  } catch (const std::bad_alloc&) {
    return base::Error::New("new process context: out of memory");
  }
}

void Context::SetNumSamples(std::int64_t n) {
  numSamples_ = n >= 1 ? n : 0;
  hasNumSamples_ = true;
}

std::int64_t Context::NumSamples() const {
  if (hasNumSamples_) return numSamples_;
  if (!input_.empty() && !input_.front().empty()) {
    return static_cast<std::int64_t>(input_.front().size());
  }
  if (!output_.empty()) return static_cast<std::int64_t>(output_.front().size());
  return 0;
}

void Context::AddParameterChange(std::uint32_t paramID, double value, std::int64_t sampleOffset) {
  if (static_cast<std::size_t>(changeCount_) < paramChanges_.size()) {
    paramChanges_[static_cast<std::size_t>(changeCount_++)] = {paramID, value, sampleOffset};
    return;
  }
  for (std::int64_t i = changeCount_ - 1; i >= 0; --i) {
    ParameterChange& entry = paramChanges_[static_cast<std::size_t>(i)];
    if (entry.ParamID == paramID) {
      entry.Value = value;
      entry.SampleOffset = sampleOffset;
      ++coalescedCount_;
      return;
    }
  }
  ++droppedCount_;
}

std::span<const ParameterChange> Context::GetParameterChanges() const {
  return {paramChanges_.data(), static_cast<std::size_t>(changeCount_)};
}

void Context::ResetParameterChanges() {
  changeCount_ = 0;
  coalescedCount_ = 0;
  droppedCount_ = 0;
}

void Context::SortParameterChanges() {
  // Hosts deliver changes queue by queue, each queue in offset order, so the
  // list is a few sorted runs. Adjacent runs are merged pass by pass (taking
  // the earlier run first on equal offsets, which keeps the sort stable):
  // n log(runs) work, where an insertion sort would be quadratic in the worst
  // case.
  const auto n = static_cast<std::size_t>(changeCount_);
  const auto runEnd = [](const ParameterChange* a, std::size_t from, std::size_t to) {
    std::size_t i = from + 1;
    while (i < to && a[i - 1].SampleOffset <= a[i].SampleOffset) ++i;
    return i;
  };
  if (n < 2 || runEnd(paramChanges_.data(), 0, n) == n) return;
  for (;;) {
    const ParameterChange* src = paramChanges_.data();
    ParameterChange* dst = sortScratch_.data();
    std::size_t runs = 0;
    for (std::size_t start = 0; start < n; ++runs) {
      const std::size_t mid = runEnd(src, start, n);
      const std::size_t end = mid < n ? runEnd(src, mid, n) : n;
      std::size_t i = start;
      std::size_t j = mid;
      std::size_t k = start;
      while (i < mid && j < end)
        dst[k++] = src[j].SampleOffset < src[i].SampleOffset ? src[j++] : src[i++];
      while (i < mid) dst[k++] = src[i++];
      while (j < end) dst[k++] = src[j++];
      start = end;
    }
    paramChanges_.swap(sortScratch_);
    if (runs == 1) return;
  }
}

void Context::ApplyParameterChange(const ParameterChange& change) {
  if (params_ == nullptr) return;
  if (param::Parameter* p = params_->Get(change.ParamID)) p->SetNormalized(change.Value);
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

}  // namespace sondrel::process
