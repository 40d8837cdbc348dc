// Host objects a careless or hostile host might hand over: parameter changes
// and event lists that claim far more than they hold, and a stream whose
// reads, writes and seeks fail, come short or lie about their byte counts.
#pragma once

#include <cstdint>
#include <vector>

#include "vst3/event_interfaces.h"
#include "vst3/stream_interfaces.h"

namespace zarnek::fuzzhost {

// Claims `queues` queues of `points` points each, all for one ID; every
// other point is refused, the rest carry NaN at scattered offsets.
class LyingChanges {
 public:
  LyingChanges(vst3::int32 queues, vst3::int32 points, vst3::ParamID id);
  vst3::IParameterChanges* Get() { return &changes_.iface; }

 private:
  struct Changes {
    vst3::IParameterChanges iface;
    LyingChanges* self;
  };
  struct Queue {
    vst3::IParamValueQueue iface;
    LyingChanges* self;
  };
  Changes changes_;
  Queue queue_;
  vst3::int32 queues_;
  vst3::int32 points_;
  vst3::ParamID id_;
};

// Claims `count` events and refuses every one.
class LyingEvents {
 public:
  explicit LyingEvents(vst3::int32 count);
  vst3::IEventList* Get() { return &list_.iface; }

 private:
  struct List {
    vst3::IEventList iface;
    LyingEvents* self;
  };
  List list_;
  vst3::int32 count_;
};

// A stream over `bytes` whose behaviour the bits of `tricks` choose: reads
// fail after some bytes, come short, report more bytes than asked or a
// negative count; writes fail or report wrong counts; seek and tell fail.
class TrickStream {
 public:
  TrickStream(std::vector<std::uint8_t> bytes, std::uint32_t tricks);
  vst3::IBStream* Get() { return &stream_.iface; }

 private:
  struct Stream {
    vst3::IBStream iface;
    TrickStream* self;
  };
  static TrickStream& of(void* s) { return *reinterpret_cast<Stream*>(s)->self; }
  static vst3::tresult read(void* s, void* buffer, vst3::int32 n, vst3::int32* got);
  static vst3::tresult write(void* s, void* buffer, vst3::int32 n, vst3::int32* put);
  static vst3::tresult seek(void* s, vst3::int64 pos, vst3::int32 mode, vst3::int64* result);
  static vst3::tresult tell(void* s, vst3::int64* pos);

  Stream stream_;
  std::vector<std::uint8_t> bytes_;
  std::uint32_t tricks_;
  std::size_t position_ = 0;
  std::size_t failAfter_;
};

}  // namespace zarnek::fuzzhost
