// Call sequences on the memory stream, checked against a plain model of the
// same stream. The first input byte picks seekable or not; then each step is
// one call with arguments drawn from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "host/memory_stream.h"
#include "vst3/constants.h"
#include "vst3/stream_interfaces.h"
#include "vst3/view_interfaces.h"

namespace {

using namespace zarnek::vst3;
using namespace zarnek::host;

// Writes are checked for real only up to here; beyond it (but within the
// stream's own limit) they would allocate too much to be worth exercising.
constexpr std::int64_t kModelLimit = std::int64_t{1} << 16;

// Aborts instead of using assert, so a mismatch also stops builds with NDEBUG.
void check(bool ok) {
  if (!ok) std::abort();
}

// Expected state of the stream; position may lie beyond the end of data, since a seek past the end
// succeeds.
struct Model {
  std::vector<std::uint8_t> data;
  std::int64_t position = 0;
  bool seekable = true;
};

// Mixes small steps with values at the edges: around the stream's position limit, and close to
// both int64 ends, where adding the current position can overflow.
std::int64_t interestingOffset(FuzzedDataProvider& in) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  switch (in.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
      return in.ConsumeIntegralInRange<std::int64_t>(-300, 300);
    case 1:
      return in.ConsumeIntegralInRange<std::int64_t>(0, kModelLimit);
    case 2:
      return kMemStreamMaxPosition - in.ConsumeIntegralInRange<std::int64_t>(-4, 4);
    case 3:
      return kMax - in.ConsumeIntegralInRange<std::int64_t>(0, 8);
    case 4:
      return kMin + in.ConsumeIntegralInRange<std::int64_t>(0, 8);
    case 5:
      return -in.ConsumeIntegralInRange<std::int64_t>(0, 8);
    case 6:
      return in.ConsumeIntegral<std::int64_t>();
    default:
      return 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Model model;
  model.seekable = in.ConsumeBool();
  MemStream* s = MemStreamNew(model.seekable ? 1 : 0);
  check(s != nullptr);
  IBStream* io = &s->stream;
  std::vector<std::uint8_t> buffer;

  // A drained provider keeps answering with the lowest value of a range, so further steps would
  // only repeat the same empty write.
  for (int step = 0; step < 256 && in.remaining_bytes() > 0; ++step) {
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
      case 0: {  // write
        const auto n = in.ConsumeIntegralInRange<std::int32_t>(0, 600);
        // The limit minus n, not position plus n: a seek can leave position near the int64
        // maximum, where the sum would overflow.
        const bool tooFar = model.position > kMemStreamMaxPosition - n;
        if (!tooFar && n > 0 && model.position + n > kModelLimit) break;
        // The fill byte changes with the step, so a read shows which write its bytes came from.
        buffer.assign(static_cast<std::size_t>(n), static_cast<std::uint8_t>(step + 1));
        std::int32_t written = -7;
        const tresult r = MemStreamWrite(io, buffer.data(), n, &written);
        if (tooFar && n > 0) {
          check(r == kOutOfMemory && written == -7);
          break;
        }
        check(r == kResultOk && written == n);
        // An empty write succeeds even past the limit and must not grow the data: with size 3 and
        // position 10, falling through would resize to 10.
        if (n == 0) break;
        const auto end = static_cast<std::size_t>(model.position + n);
        // A write past the end fills the gap with zeros: size 3, position 10 and n 2 give size 12
        // with bytes 3 to 9 zero.
        if (model.data.size() < end) model.data.resize(end, 0);
        std::copy(buffer.begin(), buffer.end(), model.data.begin() + model.position);
        model.position += n;
        break;
      }
      case 1: {  // read
        const auto n = in.ConsumeIntegralInRange<std::int32_t>(-2, 700);
        buffer.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
        std::int32_t got = -7;
        const tresult r = MemStreamRead(io, n > 0 ? buffer.data() : nullptr, n, &got);
        if (n < 0) {
          check(r == kInvalidArgument);
          break;
        }
        const auto size = static_cast<std::int64_t>(model.data.size());
        // Position 8 in 5 bytes gives -3, clamped to 0; position 3 with n 10 gives 2.
        const std::int64_t expect = std::clamp<std::int64_t>(size - model.position, 0, n);
        check(r == kResultOk && got == expect);
        // The min keeps the iterator inside data when position lies past the end; got is 0 then.
        check(std::equal(buffer.begin(), buffer.begin() + got,
                         model.data.begin() + std::min(model.position, size)));
        model.position += got;
        break;
      }
      case 2: {  // seek
        const std::int64_t offset = interestingOffset(in);
        const auto mode = in.ConsumeIntegralInRange<std::int32_t>(-1, 3);
        std::int64_t result = -7;
        const tresult r = MemStreamSeek(io, offset, mode, &result);
        if (!model.seekable) {
          check(r == kNotImplemented);
          break;
        }
        std::int64_t base;
        if (mode == kIBSeekSet) {
          base = 0;
        } else if (mode == kIBSeekCur) {
          base = model.position;
        } else if (mode == kIBSeekEnd) {
          base = static_cast<std::int64_t>(model.data.size());
        } else {
          check(r == kInvalidArgument);
          break;
        }
        std::int64_t target;
        // Position 10 with offset -11 is refused, as is a sum that overflows. There is no upper
        // limit, so a target beyond the data or the write limit is accepted.
        if (__builtin_add_overflow(base, offset, &target) || target < 0) {
          check(r == kInvalidArgument);
          break;
        }
        check(r == kResultOk && result == target);
        model.position = target;
        break;
      }
      case 3: {  // tell
        std::int64_t pos = -7;
        const tresult r = MemStreamTell(io, &pos);
        check(model.seekable ? (r == kResultOk && pos == model.position) : r == kNotImplemented);
        break;
      }
      case 4: {  // reference counting
        check(MemStreamAddRef(io) == 2);
        check(MemStreamRelease(io) == 1);
        break;
      }
      default: {  // interface query
        TUID iid = in.ConsumeBool() ? IID_IBStream : IID_IPlugView;
        // Starts non-null, so the check below proves that a refused query stores null.
        void* obj = &obj;
        const tresult r = MemStreamQueryInterface(io, AsChar8(iid), &obj);
        if (iid == IID_IBStream) {
          // A successful query adds a reference; releasing it here brings the count back to 1, as
          // the final release expects.
          check(r == kResultOk && obj == io && MemStreamRelease(io) == 1);
        } else {
          check(r == kNoInterface && obj == nullptr);
        }
        break;
      }
    }
    // The breaks above leave only the switch, so these checks run after refused and skipped calls
    // too and show an unwanted change of state.
    check(s->size == static_cast<std::int64_t>(model.data.size()));
    check(s->position == model.position);
    check(s->capacity >= s->size);
  }
  check(MemStreamRelease(io) == 0);
  return 0;
}
