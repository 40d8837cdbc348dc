// Manager::Save: encodes the blob field by field.
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "framework/state/manager.h"
#include "framework/state/memory_io.h"

namespace zarnek::state {

namespace {

std::string decimal(std::uint64_t value) {
  char text[24];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// Makes one Write call and does not retry: a count that differs from the size is an error even if
// the writer reported none.
base::Error writeAll(base::ByteWriter& writer, std::span<const std::uint8_t> bytes) {
  base::StreamResult r = writer.Write(bytes);
  if (r.error) return r.error;
  if (r.count != bytes.size()) return base::Error::New("short write");
  return {};
}

// The lowest byte goes first on any machine: version 2 as a u32 becomes 02 00 00 00. The type
// fixes the width in the blob, so callers name it explicitly.
template <class T>
base::Error writeLE(base::ByteWriter& writer, T value) {
  static_assert(std::is_unsigned_v<T>);
  std::array<std::uint8_t, sizeof(T)> bytes;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return writeAll(writer, bytes);
}

base::Error wrapf(std::string context, base::Error cause) {
  return base::Error::Wrap(context, std::move(cause));
}

}  // namespace

// Fields go straight to the writer, so a failure part way leaves the beginning of a blob there.
base::Error Manager::Save(base::ByteWriter& writer) const {
  if (registry_ == nullptr) return ErrNullRegistry;
  // The list is held in a local vector, so the count written and the records that follow agree.
  const std::vector<param::Parameter*> params = registry_->All();

  if (auto err = writeAll(writer, kMagic)) return wrapf("write state header", err);
  if (auto err = writeLE<std::uint32_t>(writer, kFormatVersion)) {
    return wrapf("write state version", err);
  }
  // The count field is read back as a signed 32-bit number; a larger one would come out negative
  // or cut off.
  if (params.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return base::Error::WithCause(std::string(ErrInvalidFormat.message) + ": " +
                                      decimal(params.size()) +
                                      " parameters exceed the format limit",
                                  ErrInvalidFormat);
  }
  if (auto err = writeLE<std::uint32_t>(writer, static_cast<std::uint32_t>(params.size()))) {
    return wrapf("write parameter count", err);
  }
  for (const param::Parameter* p : params) {
    if (auto err = writeLE<std::uint32_t>(writer, p->id)) {
      return wrapf("write parameter " + decimal(p->id) + " id", err);
    }
    std::uint64_t bits;
    const double value = p->GetNormalized();
    // Copies the bit pattern, so a load gets back exactly the same double with no rounding through
    // text.
    std::memcpy(&bits, &value, sizeof bits);
    if (auto err = writeLE<std::uint64_t>(writer, bits)) {
      return wrapf("write parameter " + decimal(p->id) + " value", err);
    }
  }

  if (!customSave_) {
    // A marker of 0 ends the blob; no length follows it.
    if (auto err = writeLE<std::uint32_t>(writer, 0))
      return wrapf("write custom state marker", err);
    return {};
  }
  // The length stands before the block, so the block is collected in memory first to learn its
  // size. If the save function fails, no marker has been written yet.
  BufferWriter custom;
  if (auto err = customSave_(custom)) return wrapf("save custom state", err);
  // Written even when the save function produced nothing: a length of 0 follows, and a load still
  // calls its custom loader.
  if (auto err = writeLE<std::uint32_t>(writer, 1)) return wrapf("write custom state marker", err);
  if (auto err = writeLE<std::uint64_t>(writer, custom.Bytes().size())) {
    return wrapf("write custom state length", err);
  }
  if (auto err = writeAll(writer, custom.Bytes())) return wrapf("write custom state", err);
  return {};
}

}  // namespace zarnek::state
