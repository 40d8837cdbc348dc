/*
 * Turns a preset file's bytes into a VstPreset and back. Parsing runs in a fixed order, each step
 * relying on the bounds the one before has established: header, class ID, list offset, entry
 * count, then each entry. The entries are first gathered as named extents, and chunk bytes are
 * copied only once the whole list has passed. Writing goes front to back and returns once, to fill
 * in the list offset. Both directions assemble integers byte by byte, so the host's byte order and
 * alignment play no part.
 */
#include "vst_preset.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace sondrel::render {

namespace {

constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kClassIdOffset = 8, kClassIdSize = 32;
constexpr std::size_t kListOffsetField = 40;
constexpr std::size_t kListHeaderSize = 8, kEntrySize = 20;
constexpr std::int32_t kVersion = 1;

using Bytes = std::span<const std::uint8_t>;

// The caller must have checked that `at + width` lies inside `bytes`, as nothing here does. Each
// byte is widened to 64 bits before the shift, which reaches 56 for the last byte of an 8-byte
// field.
std::uint64_t readLittle(Bytes bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= std::uint64_t{bytes[at + i]} << (8 * i);
  return value;
}

// Passes through the unsigned type of the same width so that the top bit becomes the sign: FF FF
// FF FF reads as -1, which the count check in ParseVstPreset then refuses.
std::int32_t readInt32(Bytes bytes, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(readLittle(bytes, at, 4)));
}

std::int64_t readInt64(Bytes bytes, std::size_t at) {
  return static_cast<std::int64_t>(readLittle(bytes, at, 8));
}

void appendLittle(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

bool isHexDigit(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Compares without a length check, so the caller makes sure that `tag.size()` bytes remain at
// `at`.
bool hasTag(Bytes bytes, std::size_t at, std::string_view tag) {
  return std::memcmp(bytes.data() + at, tag.data(), tag.size()) == 0;
}

// A byte range of the file, [first, first + size).
struct Extent {
  std::uint64_t first = 0, size = 0;
  // Ranges that only touch do not overlap: [48, 148) and [148, 176) may sit side by side. An empty
  // range overlaps nothing, wherever it lies. The sums cannot wrap for extents already known to
  // lie inside the file.
  bool Overlaps(const Extent& other) const {
    return size > 0 && other.size > 0 && first < other.first + other.size &&
           other.first < first + size;
  }
};

// The quotes are part of the result, so comparisons must include them. Bytes outside printable
// ASCII become '?', which keeps error messages readable.
std::string chunkName(Bytes bytes, std::size_t at) {
  std::string name;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto c = bytes[at + i];
    name += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return "\"" + name + "\"";
}

zarnek::base::Error refuse(const std::string& why) {
  return zarnek::base::Error::New("not a readable preset file: " + why);
}

}  // namespace

bool LooksLikeVstPreset(Bytes bytes) {
  // The size test comes first because the two reads after it need 8 bytes.
  return bytes.size() >= 8 && hasTag(bytes, 0, "VST3") && readInt32(bytes, 4) == kVersion;
}

zarnek::base::Result<VstPreset> ParseVstPreset(Bytes bytes) {
  const std::uint64_t fileSize = bytes.size();
  if (fileSize < kHeaderSize) {
    return refuse(std::to_string(fileSize) + " bytes, shorter than the " +
                  std::to_string(kHeaderSize) + "-byte header");
  }
  if (!hasTag(bytes, 0, "VST3")) return refuse("it does not start with \"VST3\"");
  if (const auto version = readInt32(bytes, 4); version != kVersion) {
    return refuse("format version " + std::to_string(version) + " (this tool reads version 1)");
  }
  VstPreset preset;
  for (std::size_t i = 0; i < kClassIdSize; ++i) {
    const auto c = bytes[kClassIdOffset + i];
    if (!isHexDigit(c)) return refuse("the class ID is not 32 hexadecimal digits");
    preset.classId += static_cast<char>(c);
  }

  // The list: its header, then `count` entries, all inside the file and
  // after the file's header.
  const std::int64_t listAt = readInt64(bytes, kListOffsetField);
  // The subtraction cannot wrap, as the file has at least 48 bytes by now. The cast to unsigned is
  // reached only for an offset of 48 or more, so a negative one is caught by the first test.
  if (listAt < static_cast<std::int64_t>(kHeaderSize) ||
      static_cast<std::uint64_t>(listAt) > fileSize - kListHeaderSize) {
    return refuse("the chunk list offset " + std::to_string(listAt) + " lies outside the " +
                  std::to_string(fileSize) + "-byte file");
  }
  const auto list = static_cast<std::size_t>(listAt);
  if (!hasTag(bytes, list, "List")) return refuse("no \"List\" at the chunk list offset");
  const std::int32_t count = readInt32(bytes, list + 4);
  // Whole entries that fit after the list header. With the list at 148 in a 176-byte file, (176 -
  // 148 - 8) / 20 gives 1. Bounding `count` by this keeps every entry read below inside the file.
  const std::uint64_t room = (fileSize - list - kListHeaderSize) / kEntrySize;
  if (count < 0 || static_cast<std::uint64_t>(count) > room) {
    return refuse("the chunk list claims " + std::to_string(count) +
                  " entries; the file has room for " + std::to_string(room));
  }
  const Extent listExtent{list, kListHeaderSize + kEntrySize * static_cast<std::uint64_t>(count)};

  std::vector<std::pair<std::string, Extent>> chunks;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::size_t entry = list + kListHeaderSize + kEntrySize * static_cast<std::size_t>(k);
    const std::string name = chunkName(bytes, entry);
    const std::int64_t at = readInt64(bytes, entry + 4);
    const std::int64_t size = readInt64(bytes, entry + 12);
    // The size is compared with what remains after `at` instead of adding the two, since a sum of
    // two huge values could overflow. The sign tests must precede the casts.
    if (at < 0 || size < 0 || static_cast<std::uint64_t>(at) > fileSize ||
        static_cast<std::uint64_t>(size) > fileSize - static_cast<std::uint64_t>(at)) {
      return refuse("chunk " + name + " (offset " + std::to_string(at) + ", size " +
                    std::to_string(size) + ") reaches outside the " + std::to_string(fileSize) +
                    "-byte file");
    }
    const Extent extent{static_cast<std::uint64_t>(at), static_cast<std::uint64_t>(size)};
    if (extent.Overlaps(Extent{0, kHeaderSize}) || extent.Overlaps(listExtent)) {
      return refuse("chunk " + name + " overlaps the file's header or its chunk list");
    }
    // Compares with every chunk accepted so far, so each pair in the list is checked once.
    for (const auto& [other, otherExtent] : chunks) {
      if (other == name) return refuse("two chunks " + name);
      if (extent.Overlaps(otherExtent))
        return refuse("chunks " + other + " and " + name + " overlap");
    }
    chunks.emplace_back(name, extent);
  }

  // Copies the bytes, so the preset does not depend on the caller's buffer afterwards.
  const auto take = [&](const Extent& e) {
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(e.first);
    return std::vector<std::uint8_t>(first, first + static_cast<std::ptrdiff_t>(e.size));
  };
  // Kept apart from the data because a "Comp" chunk of size 0 is accepted, and its empty vector
  // would look the same as a missing chunk.
  bool hasComponent = false;
  for (const auto& [name, extent] : chunks) {
    if (name == "\"Comp\"") {
      preset.component = take(extent);
      hasComponent = true;
    } else if (name == "\"Cont\"") {
      preset.controller = take(extent);
    }
  }
  if (!hasComponent) return refuse("it holds no component state (no \"Comp\" chunk)");
  return preset;
}

std::vector<std::uint8_t> WriteVstPreset(const VstPreset& preset) {
  std::vector<std::uint8_t> out;
  out.insert(out.end(), {'V', 'S', 'T', '3'});
  appendLittle(out, kVersion, 4);
  out.insert(out.end(), preset.classId.begin(), preset.classId.end());
  // Position 40 when the class ID has its 32 digits; an ID of another length would shift this
  // field and everything after it.
  const std::size_t listField = out.size();
  appendLittle(out, 0, 8);  // the list offset, filled in below

  std::vector<std::pair<std::array<char, 4>, Extent>> entries;
  const auto addChunk = [&](std::array<char, 4> id, const std::vector<std::uint8_t>& data) {
    // The offset is taken before the bytes are appended, so the first chunk is recorded at 48.
    entries.push_back({id, Extent{out.size(), data.size()}});
    out.insert(out.end(), data.begin(), data.end());
  };
  addChunk({'C', 'o', 'm', 'p'}, preset.component);
  if (preset.controller) addChunk({'C', 'o', 'n', 't'}, *preset.controller);

  const std::uint64_t list = out.size();
  // Overwrites the placeholder in place, low byte first. A 100-byte component without a controller
  // puts the list at 148, so the field becomes 94 00 00 00 00 00 00 00.
  for (std::size_t i = 0; i < 8; ++i)
    out[listField + i] = static_cast<std::uint8_t>(list >> (8 * i));
  out.insert(out.end(), {'L', 'i', 's', 't'});
  appendLittle(out, entries.size(), 4);
  for (const auto& [id, extent] : entries) {
    out.insert(out.end(), id.begin(), id.end());
    appendLittle(out, extent.first, 8);
    appendLittle(out, extent.size, 8);
  }
  return out;
}

}  // namespace sondrel::render
