// The ports a class gets: audio ports per bus channel with their symbols,
// control ports per parameter (inputs, outputs for read-only parameters, the
// inverted lv2:enabled port for a bypass switch), and which classes are left out.
#include "lv2/port_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zarnek/plugin.h"

namespace zarnek::lv2 {
namespace {

// Supplies the same four parameters for any bus layout. Their names clash on purpose: "In L" with
// the symbol of a left audio input, and "Level" with itself.
class LayoutProcessor final : public plugin::BaseProcessor {
 public:
  explicit LayoutProcessor(bus::Configuration buses) : BaseProcessor(std::move(buses)) {
    // An Error that tests true means the parameters were rejected; throwing stops the test from
    // going on with an incomplete set.
    if (base::Error err = Parameters().Add(
            {param::New(1, "In L").Build(), param::New(2, "Level").ReadOnly().Build(),
             param::New(3, "Bypass").Steps(1).Bypass().Build(), param::New(4, "Level").Build()})) {
      throw std::logic_error(err.Message());
    }
  }
  void ProcessAudio(process::Context&) override {}
};

std::vector<std::string> symbolsOf(const PortLayout& layout) {
  std::vector<std::string> symbols;
  for (const Port& port : layout.ports) symbols.push_back(port.symbol);
  return symbols;
}

TEST(PortLayout, NamesEveryBusChannelAndParameterOnce) {
  LayoutProcessor processor(bus::NewBuilder()
                                .WithStereoInput("Main In")
                                .WithAuxInput("Side", 1)
                                .WithAudioOutput("Main Out", 3)
                                .BuildOrThrow());
  const PortLayout layout = MakePortLayout(processor);
  // Ports come as 3 audio inputs, 3 audio outputs, then 4 controls. The first user of a symbol
  // keeps it and later ones get a number, so the parameter "In L" becomes in_l_2 and the second
  // "Level" level_2.
  EXPECT_EQ(symbolsOf(layout),
            (std::vector<std::string>{"in_l", "in_r", "bus1_in_1", "out_1", "out_2", "out_3",
                                      "in_l_2", "level", "enabled", "level_2"}));
  ASSERT_EQ(layout.inputBuses.size(), 2u);
  // The auxiliary bus starts after the two stereo channels, at index 2, which is also the port
  // expected to be optional below.
  EXPECT_EQ(layout.inputBuses[1].firstPort, 2u);
  EXPECT_EQ(layout.outputBuses[0].channels, 3);
  EXPECT_TRUE(layout.ports[2].optional);
  EXPECT_FALSE(layout.ports[0].optional);
  EXPECT_EQ(layout.ports[7].kind, PortKind::ControlOutput);
  EXPECT_EQ(layout.ports[9].kind, PortKind::ControlInput);
  EXPECT_FALSE(layout.latencyPort);
}

TEST(PortLayout, TheEnabledPortIsTheBypassSwitchTurnedRound) {
  LayoutProcessor processor(bus::EffectStereo());
  const PortLayout layout = MakePortLayout(processor);
  // Two inputs and two outputs take indexes 0 to 3 and the first two parameters 4 and 5, so the
  // bypass is at 6.
  const Port& enabled = layout.ports[6];
  ASSERT_TRUE(enabled.enabledDesignation);
  const param::Parameter& bypass = *processor.Parameters().Get(3);
  const struct {
    double portValue;
    double normalized;  // of the bypass parameter
  } cases[] = {{1, 0}, {0, 1}};
  for (const auto& c : cases) {
    // The mapping is checked both ways: port value 1 means bypass 0 and back. PortValue takes the
    // plain parameter value, hence the Denormalize.
    EXPECT_EQ(NormalizedFromPort(enabled, bypass, c.portValue), c.normalized);
    EXPECT_EQ(PortValue(enabled, bypass, bypass.Denormalize(c.normalized)), c.portValue);
  }
}

TEST(PortLayout, OnlyClassesWithAudioInAndOutAreOffered) {
  const struct {
    const char* what;
    bus::Configuration buses;
    bool offered;
  } cases[] = {
      {"stereo effect", bus::EffectStereo(), true},
      {"effect with MIDI in",
       bus::NewBuilder()
           .WithStereoInput("In")
           .WithStereoOutput("Out")
           .WithEventInput("MIDI")
           .BuildOrThrow(),
       true},
      {"instrument",
       bus::NewBuilder().WithEventInput("MIDI").WithStereoOutput("Out").BuildOrThrow(), false},
  };
  for (const auto& c : cases) {
    LayoutProcessor processor(c.buses);
    // Unsupported returns a value when a class is left out, so an empty result means offered. The
    // MIDI input alone does not decide it: the instrument fails for lack of an audio input.
    EXPECT_EQ(!Unsupported(processor).has_value(), c.offered) << c.what;
  }
}

}  // namespace
}  // namespace zarnek::lv2
