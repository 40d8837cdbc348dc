// "Outside Gain": a stereo effect with one parameter, the gain.
#pragma once

#include <cstdint>
#include <memory>

#include "zarnek/plugin.h"

namespace outside {

inline constexpr std::uint32_t kGainID = 0;

std::shared_ptr<const zarnek::plugin::Plugin> GainClass();

}  // namespace outside
