// Classes that map MIDI controllers. "MIDI Probe" has one event input bus and
// answers: controller 7 -> parameter 3, 1 -> kNoParamId, 2 -> an ID it does
// not have, 3 -> a thrown failure, 129 (pitch bend) -> parameter 4, anything
// else -> not mapped; its "Asked" parameter counts the questions and "Last
// Controller" holds the last number asked. "MIDI Output Only" has only an
// event output bus and would map every controller to parameter 3.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "framework/bus/builder.h"
#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"
#include "test_classes.h"

namespace zarnek::testmodule {
namespace {

constexpr std::uint32_t kAsked = 0;
constexpr std::uint32_t kLastController = 1;
constexpr std::uint32_t kMapped = 3;
constexpr std::uint32_t kBend = 4;
constexpr std::int32_t kMaxCount = 1000000;

class MidiProbeProcessor final : public plugin::BaseProcessor, public plugin::MIDIControllerMapper {
 public:
  explicit MidiProbeProcessor(bus::Configuration layout) : BaseProcessor(std::move(layout)) {
    asked_ = param::New(kAsked, "Asked").Range(0, kMaxCount).Steps(kMaxCount).ReadOnly().Build();
    last_ = param::New(kLastController, "Last Controller").Range(0, 200).Steps(200).Build();
    auto mapped = param::New(kMapped, "Mapped").Build();
    auto bend = param::New(kBend, "Bend").Build();
    if (base::Error err = Parameters().Add({asked_, last_, mapped, bend})) {
      throw std::logic_error(err.Message());
    }
  }
  void ProcessAudio(process::Context&) override {}

  std::optional<std::uint32_t> MIDIControllerAssignment(std::int32_t, std::int16_t,
                                                        std::int16_t controller) override {
    asked_->SetPlain(asked_->GetPlain() + 1);
    last_->SetPlain(controller);
    switch (controller) {
      case 7:
        return kMapped;
      case 1:
        return 0xFFFFFFFFu;
      case 2:
        return 99;
      case 3:
        throw std::runtime_error("mapper failed");
      case 129:
        return kBend;
      default:
        return std::nullopt;
    }
  }

 private:
  std::shared_ptr<param::Parameter> asked_;
  std::shared_ptr<param::Parameter> last_;
};

class MidiProbe final : public plugin::Plugin {
 public:
  explicit MidiProbe(bool outputOnly) : outputOnly_(outputOnly) {}
  plugin::Info GetInfo() const override {
    if (outputOnly_) {
      return {std::string(kTestClassPrefix) + "midi-output-only", "MIDI Output Only", "1.0.0",
              "Zarnek", "Fx"};
    }
    return {std::string(kTestClassPrefix) + "midi-probe", "MIDI Probe", "1.0.0", "Zarnek", "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    bus::Builder layout = bus::NewBuilder().WithStereoInput("In").WithStereoOutput("Out");
    if (outputOnly_) {
      layout.WithEventOutput("MIDI Out");
    } else {
      layout.WithEventInput("MIDI In");
    }
    return std::make_unique<MidiProbeProcessor>(layout.BuildOrThrow());
  }

 private:
  bool outputOnly_;
};

std::shared_ptr<const plugin::Plugin> makeMidiProbe() { return std::make_shared<MidiProbe>(false); }
std::shared_ptr<const plugin::Plugin> makeMidiOutputOnly() {
  return std::make_shared<MidiProbe>(true);
}
ZARNEK_TEST_CLASS(makeMidiProbe)
ZARNEK_TEST_CLASS(makeMidiOutputOnly)

}  // namespace
}  // namespace zarnek::testmodule
