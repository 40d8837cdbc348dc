// Manager::Load: decodes the whole blob first and applies the parameter values
// only when nothing failed, so a damaged blob changes no parameter.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/state/manager.h"

namespace zarnek::state {

namespace {

// Text of at most 20 characters, such as -9223372036854775808, so to_chars cannot run out of room
// and its error code needs no check. It writes no terminator, hence the string built from the two
// pointers.
std::string decimal(std::int64_t value) {
  char text[24];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// With both overloads present, a 32-bit argument would be ambiguous, so callers first widen it
// with std::int64_t{...} or std::uint64_t{...}.
std::string decimal(std::uint64_t value) {
  char text[24];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// Builds the value from its bytes by shifting, so the result does not depend on the machine's byte
// order: 02 00 00 00 gives 2. When the read fails, `value` keeps what it held.
template <class T>
base::Error readLE(base::ByteReader& reader, T& value) {
  static_assert(std::is_unsigned_v<T>);
  std::array<std::uint8_t, sizeof(T)> bytes;
  if (auto r = base::ReadFull(reader, bytes); r.error) return r.error;
  value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(bytes[i]) << (8 * i);
  return {};
}

// A read that yields nothing and reports no error also counts as the end; otherwise drain could
// loop forever on such a reader.
bool endOfData(const base::StreamResult& r) {
  return r.count == 0 && (!r.error || base::Is(r.error, base::ErrEndOfData));
}

// Reads and drops up to `limit` bytes, stopping at the end of the data.
// Returns the bytes dropped, or the first error other than the end.
base::StreamResult drain(base::ByteReader& reader, std::uint64_t limit) {
  std::array<std::uint8_t, 4096> scratch;
  std::size_t total = 0;
  while (total < limit) {
    const std::uint64_t want = std::min<std::uint64_t>(scratch.size(), limit - total);
    base::StreamResult r = reader.Read(std::span(scratch.data(), static_cast<std::size_t>(want)));
    if (endOfData(r)) break;
    // Bytes that arrive together with an error are counted before the error is looked at. The
    // clamp keeps `total` from passing `limit` if a reader reports more than it was asked for.
    total += std::min<std::size_t>(r.count, static_cast<std::size_t>(want));
    if (r.error) {
      if (base::Is(r.error, base::ErrEndOfData)) break;
      return {total, r.error};
    }
  }
  return {total, base::Error()};
}

// Drops exactly `length` bytes; an early end is an end-of-data error.
base::Error skipExactly(base::ByteReader& reader, std::uint64_t length) {
  base::StreamResult r = drain(reader, length);
  if (r.error) return r.error;
  if (r.count < length) {
    // Nothing at all and a partial block are told apart: with a length of 10, 0 bytes give
    // ErrEndOfData and 4 bytes give ErrUnexpectedEnd.
    return r.count == 0 ? base::Error(base::ErrEndOfData) : base::Error(base::ErrUnexpectedEnd);
  }
  return {};
}

// The next `remaining` bytes of another reader, then the end of the data.
class LimitedReader final : public base::ByteReader {
 public:
  // Holds only a reference, so the inner reader must outlive this one.
  LimitedReader(base::ByteReader& inner, std::uint64_t remaining)
      : inner_(inner), remaining_(remaining) {}

  base::StreamResult Read(std::span<std::uint8_t> buffer) override {
    if (buffer.empty()) return {};
    // The end is reported without touching the inner reader, so bytes behind the block stay
    // unread.
    if (remaining_ == 0) return {0, base::ErrEndOfData};
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), remaining_));
    base::StreamResult r = inner_.Read(buffer.first(want));
    // Without this clamp an excessive count would make the unsigned `remaining_` wrap round to a
    // huge number.
    r.count = std::min(r.count, want);
    remaining_ -= r.count;
    return r;
  }

  std::uint64_t Remaining() const { return remaining_; }

 private:
  base::ByteReader& inner_;
  std::uint64_t remaining_;
};

// A decoded value waiting until the whole blob has been read. The pointer comes from the registry
// and is not owned.
struct PendingValue {
  param::Parameter* param;
  double value;
};

// The detail goes into the text only; ErrInvalidFormat stays attached as the cause.
base::Error invalidFormat(const std::string& detail) {
  return base::Error::WithCause(std::string(ErrInvalidFormat.message) + ": " + detail,
                                ErrInvalidFormat);
}

}  // namespace

// Reads strictly forward in layout order, each step relying on the one before having consumed
// exactly its bytes. One parameter and no custom block make 6 + 4 + 4 + 12 + 4 = 30 bytes.
// SetNormalized is not called until every step that can fail is behind.
base::Error Manager::Load(base::ByteReader& reader) const {
  if (registry_ == nullptr) return ErrNullRegistry;

  std::array<std::uint8_t, sizeof kMagic> magic;
  if (auto r = base::ReadFull(reader, magic); r.error) {
    return base::Error::Wrap("read state header", r.error);
  }
  if (!std::equal(magic.begin(), magic.end(), std::begin(kMagic))) {
    return invalidFormat("bad magic header");
  }

  std::uint32_t version = 0;
  if (auto err = readLE(reader, version)) return base::Error::Wrap("read state version", err);
  if (version == 0 || version > kFormatVersion) {
    return base::Error::WithCause(std::string(ErrUnsupportedVersion.message) + ": " +
                                      decimal(std::uint64_t{version}) + " (supported: 1.." +
                                      decimal(std::uint64_t{kFormatVersion}) + ")",
                                  ErrUnsupportedVersion);
  }

  std::uint32_t countBits = 0;
  if (auto err = readLE(reader, countBits)) return base::Error::Wrap("read parameter count", err);
  // The count is stored as a signed number, so the bits FFFFFFFF are -1 and are refused below.
  const auto count = static_cast<std::int32_t>(countBits);
  if (count < 0) return invalidFormat("negative parameter count " + decimal(std::int64_t{count}));

  // The count is untrusted: storage grows only with records actually read.
  std::vector<PendingValue> pending;
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint32_t id = 0;
    if (auto err = readLE(reader, id)) return base::Error::Wrap("read parameter id", err);
    std::uint64_t bits = 0;
    if (auto err = readLE(reader, bits)) {
      return base::Error::Wrap("read parameter " + decimal(std::uint64_t{id}) + " value", err);
    }
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // An id the registry does not know is dropped, but its 12 bytes have been consumed, so the
    // next record still lines up. An id that occurs twice is queued twice, and the later value is
    // set last.
    if (param::Parameter* p = registry_->Get(id)) pending.push_back({p, value});
  }

  std::uint32_t marker = 0;
  if (auto err = readLE(reader, marker)) return base::Error::Wrap("read custom state marker", err);
  bool customSkipped = false;
  // Any marker other than 0 announces a custom block, though Save writes 1.
  if (marker != 0 && version >= 2) {
    std::uint64_t length = 0;
    if (auto err = readLE(reader, length)) {
      return base::Error::Wrap("read custom state length", err);
    }
    // Checked before the loader or the skip sees the length; exactly 67108864 still passes.
    if (length > kMaxCustomLength) {
      return invalidFormat("custom state length " + decimal(length) + " exceeds limit " +
                           decimal(kMaxCustomLength));
    }
    if (customLoad_) {
      LimitedReader block(reader, length);
      // The loader runs before the parameters are set, so it still sees their old values.
      if (auto err = customLoad_(block)) return base::Error::Wrap("load custom state", err);
      // A loader may stop before the end of its block. The rest is dropped here, and a read error
      // on the way still fails the load.
      if (auto r = drain(block, block.Remaining()); r.error) {
        return base::Error::Wrap("skip trailing custom state", r.error);
      }
    } else {
      if (auto err = skipExactly(reader, length))
        return base::Error::Wrap("skip custom state", err);
      // Only noted, not returned, because the parameter values still have to be applied.
      customSkipped = true;
    }
  } else if (marker != 0) {
    // Version 1 stores no length, so the loader gets the source itself and nothing is drained
    // after it.
    if (customLoad_) {
      if (auto err = customLoad_(reader)) return base::Error::Wrap("load custom state", err);
    } else {
      if (auto r = drain(reader, UINT64_MAX); r.error) {
        return base::Error::Wrap("skip custom state", r.error);
      }
      customSkipped = true;
    }
  }

  for (const PendingValue& v : pending) v.param->SetNormalized(v.value);
  // The one error that comes after the values were applied; a caller must not take it to mean that
  // nothing changed.
  if (customSkipped) return ErrNoCustomLoader;
  return {};
}

}  // namespace zarnek::state
