// "Example Programs": a stereo gain with three factory programs.
#pragma once

#include <cstdint>
#include <memory>

#include "zarnek/plugin.h"

namespace zarnek::examples {

inline constexpr std::uint32_t kProgramGainID = 0;
// The program-change parameter the framework creates for the program list.
inline constexpr std::uint32_t kProgramParameterID = 1;

std::shared_ptr<const plugin::Plugin> ProgramsExample();

}  // namespace zarnek::examples
