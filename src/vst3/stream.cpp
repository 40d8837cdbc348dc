#include "vst3/stream.h"

#include <algorithm>
#include <array>

#include "base/format.h"
#include "vst3/constants.h"
#include "vst3/stream_interfaces.h"

namespace zarnek::vst3 {

namespace {

// The sized path starts with at most this much and grows as data arrives, so
// a host that claims a large size but delivers little costs little memory.
constexpr std::size_t kInitialSizedBuffer = std::size_t{1} << 20;
constexpr std::size_t kChunk = 4096;

}  // namespace

std::string StreamError::Message() const {
  std::string text = "vst3: stream ";
  text += op;
  text += " failed with tresult ";
  text += base::FormatHex32(static_cast<std::uint32_t>(code));
  return text;
}

base::Error StreamError::Err() const { return base::Error::WithCause(Message(), ErrStreamFailure); }

base::StreamResult StreamWrapper::Read(std::span<std::uint8_t> buffer) {
  if (stream_ == nullptr) return {0, ErrNullStream};
  if (buffer.empty()) return {};
  const auto asked = static_cast<int32>(std::min(buffer.size(), kMaxStreamTransfer));
  int32 got = 0;
  if (tresult r = stream_->lpVtbl->read(stream_, buffer.data(), asked, &got); r != kResultOk) {
    return {0, StreamError{"read", r}.Err()};
  }
  // More than asked would mean the host overran our buffer: never trust it.
  if (got < 0 || got > asked) return {0, ErrInvalidLength};
  return {static_cast<std::size_t>(got), base::Error()};
}

base::StreamResult StreamWrapper::Write(std::span<const std::uint8_t> data) {
  if (stream_ == nullptr) return {0, ErrNullStream};
  if (data.empty()) return {};
  // One call cannot carry more; storing a cut blob as success would lose state.
  if (data.size() > kMaxStreamTransfer) return {0, ErrInvalidLength};
  const auto asked = static_cast<int32>(data.size());
  int32 written = 0;
  if (tresult r =
          stream_->lpVtbl->write(stream_, const_cast<std::uint8_t*>(data.data()), asked, &written);
      r != kResultOk) {
    return {0, StreamError{"write", r}.Err()};
  }
  if (written != asked) {
    return {static_cast<std::size_t>(std::clamp(written, 0, asked)), ErrShortWrite};
  }
  return {data.size(), base::Error()};
}

base::Result<std::int64_t> StreamWrapper::Seek(std::int64_t position, std::int32_t mode) {
  if (stream_ == nullptr) return ErrNullStream;
  int64 result = 0;
  if (tresult r = stream_->lpVtbl->seek(stream_, position, mode, &result); r != kResultOk) {
    return StreamError{"seek", r}.Err();
  }
  return result;
}

base::Result<std::int64_t> StreamWrapper::Tell() {
  if (stream_ == nullptr) return ErrNullStream;
  int64 position = 0;
  if (tresult r = stream_->lpVtbl->tell(stream_, &position); r != kResultOk) {
    return StreamError{"tell", r}.Err();
  }
  return position;
}

base::Result<std::vector<std::uint8_t>> StreamWrapper::ReadAll() {
  if (stream_ == nullptr) return ErrNullStream;
  auto start = Tell();
  if (start.Ok()) {
    auto end = Seek(0, kIBSeekEnd);
    if (end.Ok()) {
      if (end.value <= start.value) {
        if (auto back = Seek(start.value, kIBSeekSet); !back.Ok()) return back.error;
        return std::vector<std::uint8_t>();
      }
      // end > start, so the unsigned difference is exact whatever the host reported.
      const std::uint64_t remaining =
          static_cast<std::uint64_t>(end.value) - static_cast<std::uint64_t>(start.value);
      if (remaining > kMaxReadAllBytes) return ErrInvalidLength;
      if (auto rewound = Seek(start.value, kIBSeekSet); rewound.Ok())
        return readSized(static_cast<std::size_t>(remaining));
    }
  }
  return readAllChunked();
}

base::Result<std::vector<std::uint8_t>> StreamWrapper::readSized(std::size_t remaining) {
  std::vector<std::uint8_t> out(std::min(remaining, kInitialSizedBuffer));
  std::size_t filled = 0;
  while (filled < remaining) {
    if (filled == out.size()) out.resize(std::min(remaining, out.size() * 2));
    base::StreamResult r = Read(std::span(out).subspan(filled));
    if (r.error) return r.error;
    if (r.count == 0) break;
    filled += r.count;
  }
  out.resize(filled);
  return out;
}

// For streams that cannot tell or seek. A host may deliver fewer bytes than
// asked before the end, so only a read of 0 bytes ends the data; a failure
// right after a short read is taken as the end too, keeping what arrived.
base::Result<std::vector<std::uint8_t>> StreamWrapper::readAllChunked() {
  std::vector<std::uint8_t> out;
  std::array<std::uint8_t, kChunk> chunk;
  bool afterShortRead = false;
  for (;;) {
    base::StreamResult r = Read(chunk);
    if (r.error) {
      if (afterShortRead && base::Is(r.error, ErrStreamFailure)) break;
      return r.error;
    }
    if (r.count == 0) break;
    if (r.count > kMaxReadAllBytes - out.size()) return ErrInvalidLength;
    out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(r.count));
    afterShortRead = r.count < chunk.size();
  }
  return out;
}

std::optional<StreamWrapper> NewStreamWrapper(IBStream* stream) {
  if (stream == nullptr) return std::nullopt;
  return StreamWrapper(stream);
}

}  // namespace zarnek::vst3
