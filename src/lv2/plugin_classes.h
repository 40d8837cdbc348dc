// The module's classes as LV2 plug-ins: the classes the adapter supports, each
// with its URI, ports, presets and descriptor, published once at start-up and
// kept for the life of the process.
#pragma once

#include <lv2/core/lv2.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/plugin/info.h"
#include "framework/plugin/plugin.h"
#include "lv2/port_layout.h"

namespace zarnek::lv2 {

// A factory program as an LV2 preset: the control input values it sets.
struct Preset {
  std::string name;
  std::vector<std::pair<std::uint32_t, double>> portValues;  // port index, port value
};

struct PluginClass {
  std::shared_ptr<const plugin::Plugin> plugin;
  plugin::Info info;
  std::string uri;
  std::string fileName;  // its Turtle file in the bundle
  PortLayout layout;
  std::vector<Preset> presets;
  LV2_Descriptor descriptor{};
};

struct ModuleClasses {
  std::string bundleName;  // the binary is <bundleName> and the platform's suffix
  std::string vendor;
  std::vector<PluginClass> classes;
};

// Makes each class, keeps those the adapter supports (a note on stderr names
// each one left out) and publishes them. Throws on a failure, so that the
// start-up publishes nothing.
void PublishClasses(std::string bundleName, std::string vendor,
                    const std::vector<std::shared_ptr<const plugin::Plugin>>& plugins);

// The published classes; empty before start-up or after a failed one.
const ModuleClasses& Published();

}  // namespace zarnek::lv2
