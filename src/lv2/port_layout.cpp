/*
 * Derives a class's port list from a live processor and converts values between a port and its
 * parameter. A port's LV2 index is its position in the vector, so the order of the appends (audio
 * inputs, audio outputs, parameters, latency) fixes the indexes that presets and bus records refer
 * to. One symbol set spans the whole layout and resolves clashes in that same order.
 */
#include "lv2/port_layout.h"

#include "framework/bus/bus.h"
#include "framework/param/registry.h"
#include "framework/plugin/capabilities.h"
#include "lv2/symbols.h"

namespace zarnek::lv2 {

namespace {

std::string channelSuffix(std::int32_t channels, std::int32_t channel) {
  if (channels == 2) return channel == 0 ? "l" : "r";
  return std::to_string(channel + 1);
}

std::string channelName(std::int32_t channels, std::int32_t channel) {
  if (channels == 2) return channel == 0 ? "L" : "R";
  return std::to_string(channel + 1);
}

void addAudioPorts(PortLayout& layout, SymbolSet& symbols, const bus::Configuration& buses,
                   bus::Direction direction) {
  // The second input bus, if mono, has index 1 and yields the symbol "bus1_in_1"; a stereo main
  // input yields "in_l" and "in_r".
  const bool input = direction == bus::DirectionInput;
  std::vector<BusPorts>& list = input ? layout.inputBuses : layout.outputBuses;
  std::int32_t index = 0;
  for (const bus::Info& info : buses.AudioBuses()) {
    // Skipped buses do not advance the index, so it counts within one direction only.
    if (info.direction != direction) continue;
    const std::string prefix = (index == 0 ? std::string() : "bus" + std::to_string(index) + "_") +
                               (input ? "in_" : "out_");
    // Must precede the channel loop: the current port count is the index the bus's first channel
    // is about to receive.
    list.push_back({static_cast<std::uint32_t>(layout.ports.size()), info.channelCount});
    for (std::int32_t c = 0; c < info.channelCount; ++c) {
      Port port;
      port.kind = input ? PortKind::AudioInput : PortKind::AudioOutput;
      port.symbol = symbols.Take(prefix + channelSuffix(info.channelCount, c));
      port.name = info.name + " " + channelName(info.channelCount, c);
      port.bus = index;
      port.channel = c;
      port.optional = index > 0;
      layout.ports.push_back(std::move(port));
    }
    ++index;
  }
}

}  // namespace

std::optional<std::string> Unsupported(plugin::Processor& processor) {
  const bus::Configuration* buses = processor.GetBuses();
  // A processor without a bus configuration is refused too, and the null test has to come first.
  if (buses == nullptr || buses->GetBusCount(bus::MediaTypeAudio, bus::DirectionInput) < 1 ||
      buses->GetBusCount(bus::MediaTypeAudio, bus::DirectionOutput) < 1) {
    return "not an audio effect (an LV2 plug-in needs an audio input and an audio output bus)";
  }
  return std::nullopt;
}

bool IsEnabledSwitch(const param::Parameter& parameter) {
  return (parameter.flags & param::kIsBypass) != 0 && parameter.stepCount == 1;
}

// The enabled port runs opposite to bypass: a bypass switched on normalizes to 1 and shows as port
// value 0.
double PortValue(const Port& port, const param::Parameter& parameter, double plain) {
  if (!port.enabledDesignation) return plain;
  return 1 - parameter.Normalize(plain);
}

// Takes a port value but returns a normalized one, whereas PortValue starts from a plain value, so
// the two are not direct inverses.
double NormalizedFromPort(const Port& port, const param::Parameter& parameter, double value) {
  if (!port.enabledDesignation) return parameter.Normalize(value);
  return 1 - value;
}

PortLayout MakePortLayout(plugin::Processor& processor) {
  PortLayout layout;
  SymbolSet symbols;
  if (const bus::Configuration* buses = processor.GetBuses()) {
    addAudioPorts(layout, symbols, *buses, bus::DirectionInput);
    addAudioPorts(layout, symbols, *buses, bus::DirectionOutput);
  }
  if (param::Registry* registry = processor.GetParameters()) {
    for (const param::Parameter* parameter : registry->All()) {
      Port port;
      // The ID is kept instead of the pointer, since the layout outlives the processor it was made
      // from.
      port.paramID = parameter->id;
      port.name = parameter->name;
      if (IsEnabledSwitch(*parameter)) {
        port.kind = PortKind::ControlInput;
        port.enabledDesignation = true;
        port.symbol = symbols.Take("enabled");
        port.name = "Enabled";
      } else {
        port.kind = (parameter->flags & param::kIsReadOnly) != 0 ? PortKind::ControlOutput
                                                                 : PortKind::ControlInput;
        // Audio symbols are already taken here, so a parameter named "In L" becomes "in_l_2" and
        // leaves the audio port its name.
        port.symbol = symbols.Take(SymbolFor(parameter->name));
      }
      layout.ports.push_back(std::move(port));
    }
  }
  // A class that may change its latency gets the port even when it now reports 0, because the port
  // list is fixed in the description.
  if (processor.GetLatencySamples() != 0 ||
      plugin::As<plugin::LatencyChangeProcessor>(&processor) != nullptr) {
    Port port;
    port.kind = PortKind::Latency;
    port.symbol = symbols.Take("latency");
    port.name = "Latency";
    layout.latencyPort = static_cast<std::uint32_t>(layout.ports.size());
    layout.ports.push_back(std::move(port));
  }
  return layout;
}

}  // namespace zarnek::lv2
