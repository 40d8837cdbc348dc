// A host IBStream for tests whose every answer can be scripted: short reads,
// failing calls, lying counts and sizes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "vst3/constants.h"
#include "vst3/stream_interfaces.h"

namespace zarnek::vst3::testing {

struct FakeHostStream {
  IBStream stream{&kVtbl};

  std::vector<std::uint8_t> data;
  std::int64_t position = 0;
  // Largest count one read delivers.
  std::int32_t maxRead = 0x7FFFFFFF;
  // The result of tell (kResultOk to work normally).
  tresult tellResult = kResultOk;
  // Seek call number (counted from 1) from which seeks fail with seekFailure.
  int failSeekFrom = 0;
  tresult seekFailure = kResultFalse;
  // When set, tell answers this position and a seek to the end this end.
  std::optional<std::int64_t> fakeTell;
  std::optional<std::int64_t> fakeEnd;
  // Read call number (counted from 1) from which reads fail with readFailure.
  int failReadFrom = 0;
  tresult readFailure = kResultFalse;
  // When set, every read reports this count.
  std::optional<std::int32_t> reportedReadCount;
  // Writes: the result, and how many bytes a write takes at most.
  tresult writeResult = kResultOk;
  std::int32_t maxWrite = 0x7FFFFFFF;
  // A stream that never ends: every read fills what it was asked for.
  bool endless = false;
  // Past the end of data the stream goes on for ever, as `endless` does.
  bool endlessTail = false;

  int reads = 0;
  // The bytes all reads together asked for.
  std::int64_t requested = 0;
  int writes = 0;
  int seeks = 0;
  std::vector<std::int64_t> seekTargets;

  IBStream* Get() { return &stream; }

 private:
  static FakeHostStream* self(void* s) { return reinterpret_cast<FakeHostStream*>(s); }

  static tresult queryInterface(void*, const char8*, void** obj) {
    *obj = nullptr;
    return kNoInterface;
  }
  static uint32 addRef(void*) { return 1; }
  static uint32 release(void*) { return 1; }

  static tresult read(void* s, void* buffer, int32 numBytes, int32* numRead) {
    FakeHostStream* f = self(s);
    ++f->reads;
    f->requested += numBytes;
    if (f->failReadFrom != 0 && f->reads >= f->failReadFrom) return f->readFailure;
    std::int32_t n;
    if (f->endless ||
        (f->endlessTail && f->position >= static_cast<std::int64_t>(f->data.size()))) {
      n = std::min(numBytes, f->maxRead);
      std::memset(buffer, 0xAB, static_cast<std::size_t>(n));
    } else {
      const std::int64_t left =
          std::max<std::int64_t>(static_cast<std::int64_t>(f->data.size()) - f->position, 0);
      n = static_cast<std::int32_t>(std::min<std::int64_t>({left, numBytes, f->maxRead}));
      if (n > 0) std::memcpy(buffer, f->data.data() + f->position, static_cast<std::size_t>(n));
      f->position += n;
    }
    *numRead = f->reportedReadCount.value_or(n);
    return kResultOk;
  }

  static tresult write(void* s, void* buffer, int32 numBytes, int32* numWritten) {
    FakeHostStream* f = self(s);
    ++f->writes;
    if (f->writeResult != kResultOk) return f->writeResult;
    const std::int32_t n = std::min(numBytes, f->maxWrite);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    f->data.insert(f->data.end(), bytes, bytes + n);
    *numWritten = n;
    return kResultOk;
  }

  static tresult seek(void* s, int64 pos, int32 mode, int64* result) {
    FakeHostStream* f = self(s);
    ++f->seeks;
    if (f->failSeekFrom != 0 && f->seeks >= f->failSeekFrom) return f->seekFailure;
    std::int64_t target = pos;
    if (mode == kIBSeekEnd) {
      target = f->fakeEnd.value_or(static_cast<std::int64_t>(f->data.size())) + pos;
    } else if (mode == kIBSeekCur) {
      target = f->position + pos;
    }
    f->seekTargets.push_back(target);
    f->position = target;
    if (result != nullptr) *result = target;
    return kResultOk;
  }

  static tresult tell(void* s, int64* pos) {
    FakeHostStream* f = self(s);
    if (f->tellResult != kResultOk) return f->tellResult;
    *pos = f->fakeTell.value_or(f->position);
    return kResultOk;
  }

  static constexpr IBStreamVtbl kVtbl = {queryInterface, addRef, release, read, write, seek, tell};
};

}  // namespace zarnek::vst3::testing
