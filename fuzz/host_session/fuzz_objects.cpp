/*
 * Builds host-side interface objects by hand from static function tables. Each object wraps an
 * interface struct, placed first, and a `self` pointer, so a table function can cast the pointer
 * it receives back to the wrapper and reach the C++ object. Reference counting is a constant, so
 * the owner's scope decides the lifetime. The objects must stay at the address where they were
 * built, because `self` is set once in the constructor.
 */
#include "fuzz_objects.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "vst3/constants.h"

namespace zarnek::fuzzhost {
namespace {

// Refuses every interface, even the object's own, and clears the out pointer as the COM convention
// asks.
vst3::tresult noInterface(void*, const vst3::char8*, void** obj) {
  *obj = nullptr;
  return vst3::kNoInterface;
}
// Serves as both addRef and release; nothing is counted, so a release never frees the object.
vst3::uint32 one(void*) { return 1; }

}  // namespace

LyingChanges::LyingChanges(vst3::int32 queues, vst3::int32 points, vst3::ParamID id)
    : queues_(queues), points_(points), id_(id) {
  static const vst3::IParameterChangesVtbl changesTable = {
      noInterface,
      one,
      one,
      [](void* s) { return reinterpret_cast<Changes*>(s)->self->queues_; },
      [](void* s, vst3::int32 index) -> vst3::IParamValueQueue* {
        LyingChanges* self = reinterpret_cast<Changes*>(s)->self;
        // Indexes 2, 5, 8 and so on have no queue. The others share a single queue object, so the
        // same parameter ID turns up again and again.
        return index % 3 == 2 ? nullptr : &self->queue_.iface;
      },
      [](void*, const vst3::ParamID*, vst3::int32*) -> vst3::IParamValueQueue* { return nullptr; },
  };
  static const vst3::IParamValueQueueVtbl queueTable = {
      noInterface,
      one,
      one,
      [](void* s) { return reinterpret_cast<Queue*>(s)->self->id_; },
      [](void* s) { return reinterpret_cast<Queue*>(s)->self->points_; },
      [](void*, vst3::int32 index, vst3::int32* offset, double* value) -> vst3::tresult {
        // Index 1, 3, 5 and so on are refused. For the rest the unsigned product wraps at 32 bits
        // and scatters the offsets: index 2 gives 1013904226 and index 6 gives -1253254618.
        if (index % 2 == 1) return vst3::kResultFalse;
        *offset = static_cast<vst3::int32>(static_cast<std::uint32_t>(index) * 2654435761u);
        *value = std::numeric_limits<double>::quiet_NaN();
        return vst3::kResultOk;
      },
      [](void*, vst3::int32, double, vst3::int32*) -> vst3::tresult { return vst3::kResultFalse; },
  };
  changes_ = {{&changesTable}, this};
  queue_ = {{&queueTable}, this};
}

LyingEvents::LyingEvents(vst3::int32 count) : count_(count) {
  static const vst3::IEventListVtbl table = {
      noInterface,
      one,
      one,
      [](void* s) { return reinterpret_cast<List*>(s)->self->count_; },
      [](void*, vst3::int32, vst3::Event*) -> vst3::tresult { return vst3::kResultFalse; },
      [](void*, vst3::Event*) -> vst3::tresult { return vst3::kResultFalse; },
  };
  list_ = {{&table}, this};
}

// Bits 8 to 17 hold the failure position, 0 to 1023. With tricks 0x501, bit 0 is on and the
// position is 5, so a read that starts at byte 5 or later fails.
TrickStream::TrickStream(std::vector<std::uint8_t> bytes, std::uint32_t tricks)
    : bytes_(std::move(bytes)), tricks_(tricks), failAfter_((tricks >> 8) & 0x3FF) {
  static const vst3::IBStreamVtbl table = {
      noInterface, one, one, read, write, seek, tell,
  };
  stream_ = {{&table}, this};
}

vst3::tresult TrickStream::read(void* s, void* buffer, vst3::int32 n, vst3::int32* got) {
  TrickStream& t = of(s);
  if (n < 0 || buffer == nullptr) return vst3::kInvalidArgument;
  // Tests where the read starts, so one read may still run across the limit before the next one
  // fails.
  if ((t.tricks_ & 1) != 0 && t.position_ >= t.failAfter_) return vst3::kResultFalse;
  // A seek may have gone past the end; the min keeps the subtraction from wrapping, so position 50
  // in 10 bytes leaves 0.
  std::size_t left = t.bytes_.size() - std::min(t.position_, t.bytes_.size());
  std::size_t take = std::min(left, static_cast<std::size_t>(n));
  if ((t.tricks_ & 2) != 0 && take > 1) take /= 2;  // short reads
  if (take > 0) std::memcpy(buffer, t.bytes_.data() + t.position_, take);
  t.position_ += take;
  if (got != nullptr) {
    *got = static_cast<vst3::int32>(take);
    // These lies change only the reported count, while the position has moved by the bytes really
    // copied. With bits 4 and 8 both set, -1 wins.
    if ((t.tricks_ & 4) != 0) *got = n + 7;  // claims more than it was asked for
    if ((t.tricks_ & 8) != 0) *got = -1;
  }
  // Bit 16 reports failure although the data was delivered and the position moved.
  return (t.tricks_ & 16) != 0 ? vst3::kResultFalse : vst3::kResultOk;
}

// Discards the data: neither the bytes nor the position change. Bit 64 reports half the count, so
// a write of 9 claims 4.
vst3::tresult TrickStream::write(void* s, void* buffer, vst3::int32 n, vst3::int32* put) {
  TrickStream& t = of(s);
  if (n < 0 || buffer == nullptr) return vst3::kInvalidArgument;
  if ((t.tricks_ & 32) != 0) return vst3::kResultFalse;
  if (put != nullptr) *put = (t.tricks_ & 64) != 0 ? n / 2 : n;
  return vst3::kResultOk;
}

vst3::tresult TrickStream::seek(void* s, vst3::int64 pos, vst3::int32 mode, vst3::int64* result) {
  TrickStream& t = of(s);
  if ((t.tricks_ & 128) != 0) return vst3::kResultFalse;
  vst3::int64 base = mode == 1   ? static_cast<vst3::int64>(t.position_)
                     : mode == 2 ? static_cast<vst3::int64>(t.bytes_.size())
                                 : 0;
  // Checking before adding keeps the sum between 0 and 2^40. From base 10, -10 lands on 0 and -11
  // is refused; landing beyond the end is allowed, and read then finds nothing left.
  if (pos < -base || pos > (std::int64_t{1} << 40) - base) return vst3::kInvalidArgument;
  t.position_ = static_cast<std::size_t>(base + pos);
  if (result != nullptr) *result = static_cast<vst3::int64>(t.position_);
  return vst3::kResultOk;
}

vst3::tresult TrickStream::tell(void* s, vst3::int64* pos) {
  TrickStream& t = of(s);
  if ((t.tricks_ & 128) != 0 || pos == nullptr) return vst3::kResultFalse;
  *pos = static_cast<vst3::int64>(t.position_);
  return vst3::kResultOk;
}

}  // namespace zarnek::fuzzhost
