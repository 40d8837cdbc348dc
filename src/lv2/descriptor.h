// The LV2 descriptor of a class: its URI and the C functions every instance
// is driven through, each running under the failure guard.
#pragma once

#include <lv2/core/lv2.h>

namespace zarnek::lv2 {

struct PluginClass;

// The descriptor for `pluginClass`, which must outlive it.
LV2_Descriptor MakeDescriptor(const PluginClass& pluginClass);

}  // namespace zarnek::lv2
