/*
 * Turns a window size, gain and scale into clamped pixel rectangles and a label position, without
 * drawing anything.
 */
#include "editor/gain_picture.h"

#include <algorithm>

namespace zarnek::examples {

GainPicture LayOutGain(plugin::EditorSize size, double value, float scale, bool withLabel) {
  const std::int32_t width = std::clamp(size.width, 1, 65535);
  const std::int32_t height = std::clamp(size.height, 1, 65535);
  const auto pad = static_cast<std::int32_t>(std::clamp(8.0f * scale, 1.0f, 64.0f));
  const std::int32_t textRoom = withLabel ? 20 : 0;
  const std::int32_t track = std::max(width - 2 * pad, 0);
  GainPicture picture;
  picture.whole = {0, 0, width, height};
  // At 320 by 120, scale 1, value 0.5 and a label, pad is 8, track 304 and the bar 152 by 84.
  picture.bar = {pad, pad, static_cast<std::int32_t>(std::clamp(value, 0.0, 1.0) * track),
                 std::max(height - 2 * pad - textRoom, 1)};
  picture.labelX = pad;
  picture.labelBaseline = height - pad;
  return picture;
}

}  // namespace zarnek::examples
