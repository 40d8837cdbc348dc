// StreamWrapper::ReadAll over a host stream whose every answer comes from the
// input: failing or succeeding tell and seek with any positions, reads that
// deliver fewer bytes than asked, fail, or report negative or too-large counts.
// Checks: nothing crashes or overruns, and a successful result is exactly the
// bytes the stream delivered, in order, within the 256 MiB limit.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vst3/constants.h"
#include "vst3/stream.h"
#include "vst3/stream_interfaces.h"

namespace {

using namespace zarnek::vst3;

// A host stream driven by in; delivered records the bytes handed over with a valid count, which is
// what ReadAll must return.
struct ScriptedStream {
  // Must stay first: Self casts the IBStream pointer straight back to the struct.
  IBStream stream{&kVtbl};
  FuzzedDataProvider* in;
  std::vector<std::uint8_t> delivered;

  static ScriptedStream* Self(void* s) { return reinterpret_cast<ScriptedStream*>(s); }

  static tresult Result(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
      case 0:
        return kResultFalse;
      case 1:
        return kNotImplemented;
      case 2:
        return -1;
      default:
        return kResultOk;
    }
  }

  static tresult QueryInterface(void*, const char8*, void** obj) {
    *obj = nullptr;
    return kNoInterface;
  }
  static uint32 AddRef(void*) { return 1; }
  static uint32 Release(void*) { return 1; }

  static tresult Read(void* s, void* buffer, int32 numBytes, int32* numRead) {
    ScriptedStream* f = Self(s);
    FuzzedDataProvider& in = *f->in;
    if (buffer == nullptr || numBytes <= 0) std::abort();  // the wrapper never asks this
    // Tested before Result, since a drained provider draws 0, which Result turns into
    // kResultFalse, and the stream could then not end with a success.
    if (in.remaining_bytes() == 0) {                       // the end of the stream
      *numRead = 0;
      return kResultOk;
    }
    if (tresult r = Result(in); r != kResultOk) return r;
    const int32 n = std::min<int32>(numBytes, in.ConsumeIntegralInRange<int32>(0, 9000));
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    // Each byte follows from its place in the stream, modulo 256, so a lost or repeated piece
    // shows: after 300 bytes the next one is 44.
    for (int32 i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(f->delivered.size() + i);
    // Two draws in ten report an impossible count after filling the buffer; delivered stays as it
    // was, so a wrapper that took such a read for data would fail the comparison.
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
      case 0:
        *numRead = -in.ConsumeIntegralInRange<int32>(1, 0x7FFFFFFF);
        return kResultOk;
      case 1:
        *numRead = numBytes + in.ConsumeIntegralInRange<int32>(1, 100);
        return kResultOk;
      default:
        break;
    }
    f->delivered.insert(f->delivered.end(), bytes, bytes + n);
    *numRead = n;
    return kResultOk;
  }

  static tresult Write(void*, void*, int32, int32*) { std::abort(); }

  // Reports a drawn position and moves nothing: later reads go on from the same place, whatever
  // the offset.
  static tresult Seek(void* s, int64, int32 mode, int64* out) {
    FuzzedDataProvider& in = *Self(s)->in;
    if (mode < kIBSeekSet || mode > kIBSeekEnd) std::abort();
    if (tresult r = Result(in); r != kResultOk) return r;
    if (out != nullptr) *out = Position(in);
    return kResultOk;
  }

  static tresult Tell(void* s, int64* out) {
    FuzzedDataProvider& in = *Self(s)->in;
    if (tresult r = Result(in); r != kResultOk) return r;
    *out = Position(in);
    return kResultOk;
  }

  static int64 Position(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
      case 0:
        return in.ConsumeIntegralInRange<int64>(0, 200000);
      case 1:
        // Straddles 256 MiB, the read limit: 268435452 to 268435460.
        return in.ConsumeIntegralInRange<int64>(0x10000000 - 4, 0x10000000 + 4);
      case 2:
        return in.ConsumeIntegral<int64>();
      default:
        return 0;
    }
  }

  // Positional: the order must match the fields of IBStreamVtbl. Read and Write share a signature
  // here, so swapping them would still compile.
  static constexpr IBStreamVtbl kVtbl = {QueryInterface, AddRef, Release, Read, Write, Seek, Tell};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  ScriptedStream stream;
  stream.in = &in;
  StreamWrapper wrapper(&stream.stream);
  auto all = wrapper.ReadAll();
  if (all.Ok()) {
    if (all.value.size() > kMaxReadAllBytes) std::abort();
    if (all.value != stream.delivered) std::abort();
  } else if (!all.value.empty()) {
    // A failed ReadAll must not hand back a partial result.
    std::abort();
  }
  return 0;
}
