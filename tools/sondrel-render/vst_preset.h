// The preset file VST 3 hosts exchange (.vstpreset): a header with the class
// ID, the chunks' bytes, and a list naming each chunk's ID, offset and size.
// All integers are little-endian.
//
//   0   "VST3"   4   int32 version 1   8   class ID, 32 hex digits
//   40  int64 offset of the chunk list   48  the chunks' bytes
//   list: "List", int32 count, then per chunk: 4-byte ID, int64 offset, int64 size
//
// Chunks read here: "Comp" (the component's state) and "Cont" (the edit
// controller's); others ("Prog", "Info", ...) are checked and skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"

namespace sondrel::render {

struct VstPreset {
  std::string classId;  // the 32 hex digits as the file holds them
  std::vector<std::uint8_t> component;
  std::optional<std::vector<std::uint8_t>> controller;
};

// Whether `bytes` start like a preset file: "VST3" and version 1.
bool LooksLikeVstPreset(std::span<const std::uint8_t> bytes);

// Reads a preset file. Every offset and size is checked against the file
// before it is used: a chunk list or a chunk reaching outside the file, over
// the header, over the list or over another chunk, a second chunk of the same
// ID, and a file without a component chunk are refused.
zarnek::base::Result<VstPreset> ParseVstPreset(std::span<const std::uint8_t> bytes);

// The file for `preset`: the header, Comp, then Cont when there is one, then
// the list. `preset.classId` must be 32 hex digits.
std::vector<std::uint8_t> WriteVstPreset(const VstPreset& preset);

}  // namespace sondrel::render
