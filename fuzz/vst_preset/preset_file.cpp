// A .vstpreset file from outside: the header, the chunk list and every chunk's
// offset and size. A file that reads must write back as a file that reads the
// same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "vst_preset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sondrel::render;
  const auto read = ParseVstPreset(std::span<const std::uint8_t>(data, size));
  if (!read.Ok()) return 0;
  const auto again = ParseVstPreset(WriteVstPreset(read.value));
  if (!again.Ok() || again.value.classId != read.value.classId ||
      again.value.component != read.value.component ||
      again.value.controller != read.value.controller) {
    std::abort();
  }
  return 0;
}
