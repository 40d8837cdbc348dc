// What the example editor draws, whatever the window system: its colours and
// where the bar, the label and the focus frame go.
#pragma once

#include <cstdint>

#include "framework/plugin/editor.h"

namespace zarnek::examples {

// 0xRRGGBB.
inline constexpr std::uint32_t kBackgroundColour = 0x20262e;
inline constexpr std::uint32_t kBarColour = 0x3fb36b;
inline constexpr std::uint32_t kTextColour = 0xe8e8e8;

struct PictureRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

struct GainPicture {
  PictureRect whole;  // the background, and the focus frame along its edge
  PictureRect bar;    // width 0 at a gain of 0
  std::int32_t labelX = 0;
  std::int32_t labelBaseline = 0;
};

// The picture of `value` (0..1) in a window of `size` (each side kept within
// 1..65535) at the host's content `scale`; `withLabel` leaves room for the
// label's line under the bar.
GainPicture LayOutGain(plugin::EditorSize size, double value, float scale, bool withLabel);

}  // namespace zarnek::examples
