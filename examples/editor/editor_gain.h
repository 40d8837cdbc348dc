// "Example Editor": a stereo gain with an editor in the host's X11 window.
#pragma once

#include <cstdint>
#include <memory>

#include "zarnek/plugin.h"

namespace zarnek::examples {

inline constexpr std::uint32_t kEditorGainID = 0;

std::shared_ptr<const plugin::Plugin> EditorExample();

}  // namespace zarnek::examples
