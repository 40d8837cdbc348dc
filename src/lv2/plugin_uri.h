// The URI of a class's LV2 plug-in: "urn:zarnek:" and the class ID's 32
// upper-case hex digits, in the order moduleinfo.json prints them.
#pragma once

#include <string>

#include "framework/plugin/info.h"

namespace zarnek::lv2 {

std::string PluginURI(const plugin::ClassUID& uid);

}  // namespace zarnek::lv2
