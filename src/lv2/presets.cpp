/*
 * Captures each factory program as port values by applying it to a processor and reading the
 * parameters back. Entries use port indexes of the given layout, so a preset is meaningful only
 * together with that layout.
 */
#include "lv2/presets.h"

#include <stdexcept>

#include "framework/param/registry.h"
#include "framework/plugin/capabilities.h"

namespace zarnek::lv2 {

std::vector<Preset> MakePresets(const plugin::Plugin& plugin, const PortLayout& layout) {
  std::vector<Preset> presets;
  std::unique_ptr<plugin::Processor> probe = plugin.CreateProcessor();
  auto* provider = plugin::As<plugin::FactoryProgramProvider>(probe.get());
  // A class without the program interface yields an empty list, not an error.
  if (provider == nullptr) return presets;
  const plugin::FactoryProgramList list = provider->FactoryPrograms();
  for (std::size_t i = 0; i < list.names.size(); ++i) {
    // A fresh processor for each program, so no program inherits another's values.
    std::unique_ptr<plugin::Processor> processor = plugin.CreateProcessor();
    auto* programs = plugin::As<plugin::FactoryProgramProvider>(processor.get());
    param::Registry* registry = processor->GetParameters();
    if (programs == nullptr || registry == nullptr) {
      throw std::runtime_error("a processor of the class lost its factory programs");
    }
    // The values are read only after this call, since they are what the program left behind.
    programs->ApplyFactoryProgram(static_cast<std::int32_t>(i));
    Preset preset{list.names[i], {}};
    for (std::uint32_t index = 0; index < layout.ports.size(); ++index) {
      const Port& port = layout.ports[index];
      // Audio, latency and read-only parameter ports are not for a preset to set.
      if (port.kind != PortKind::ControlInput) continue;
      const param::Parameter* parameter = registry->Get(port.paramID);
      if (parameter == nullptr) continue;
      // Stored in the port's sense: a program that turns a two-state bypass on records 0 for the
      // enabled port.
      preset.portValues.emplace_back(index, PortValue(port, *parameter, parameter->GetPlain()));
    }
    presets.push_back(std::move(preset));
  }
  return presets;
}

}  // namespace zarnek::lv2
