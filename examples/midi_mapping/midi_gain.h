// "Example MIDI Mapping": a stereo gain and balance that MIDI controllers drive.
#pragma once

#include <cstdint>
#include <memory>

#include "zarnek/plugin.h"

namespace zarnek::examples {

inline constexpr std::uint32_t kMidiGainID = 0;
inline constexpr std::uint32_t kMidiBalanceID = 1;

std::shared_ptr<const plugin::Plugin> MIDIMappingExample();

}  // namespace zarnek::examples
