// The LV2 ports of one class, worked out from a processor of it: what the
// generated Turtle describes and what an instance connects, in index order.
//
//   audio inputs, then audio outputs: one port per channel of each audio bus
//     (the main stereo buses in_l in_r / out_l out_r, other channel counts
//     in_<n> / out_<n> from 1, further buses prefixed bus<index>_)
//   one control port per parameter, in registration order: inputs, or outputs
//     for read-only parameters; a two-state bypass parameter becomes the
//     lv2:enabled port, in the inverted sense
//   a latency output when the class reports latency (or may change it)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/param/parameter.h"
#include "framework/plugin/processor.h"

namespace zarnek::lv2 {

enum class PortKind { AudioInput, AudioOutput, ControlInput, ControlOutput, Latency };

struct Port {
  PortKind kind = PortKind::AudioInput;
  std::string symbol;
  std::string name;
  // Audio ports: the bus among the audio buses of its direction, and the channel.
  std::int32_t bus = 0;
  std::int32_t channel = 0;
  // Control ports: the parameter.
  std::uint32_t paramID = 0;
  bool enabledDesignation = false;  // port value 1 = parameter value 0
  bool optional = false;            // lv2:connectionOptional (buses beyond the main ones)
};

// Where one audio bus's channels sit among the ports.
struct BusPorts {
  std::uint32_t firstPort = 0;
  std::int32_t channels = 0;
};

struct PortLayout {
  std::vector<Port> ports;
  std::vector<BusPorts> inputBuses;  // per audio input bus, in layout order
  std::vector<BusPorts> outputBuses;
  std::optional<std::uint32_t> latencyPort;
};

// Why the adapter cannot offer this class (it needs at least one audio input
// and one audio output bus), or nothing when it can.
std::optional<std::string> Unsupported(plugin::Processor& processor);

PortLayout MakePortLayout(plugin::Processor& processor);

// A parameter shown as the lv2:enabled port: a bypass switch of two states.
bool IsEnabledSwitch(const param::Parameter& parameter);

// The port value that stands for a plain parameter value, and back.
double PortValue(const Port& port, const param::Parameter& parameter, double plain);
double NormalizedFromPort(const Port& port, const param::Parameter& parameter, double value);

}  // namespace zarnek::lv2
