// Factory programs as LV2 presets.
#pragma once

#include <vector>

#include "framework/plugin/plugin.h"
#include "lv2/plugin_classes.h"

namespace zarnek::lv2 {

// One preset per factory program of the class: the control input values a
// fresh processor holds after the program was applied to it. None for a
// class without programs.
std::vector<Preset> MakePresets(const plugin::Plugin& plugin, const PortLayout& layout);

}  // namespace zarnek::lv2
