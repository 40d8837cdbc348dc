// "Note Echo": a stereo pass-through scaled by its "Level" parameter that
// answers every input note with the same note an octave up on the output
// event bus, and counts the automation it is told of. Host tests use it to
// drive the event path in both directions through the binary interface.
#include <algorithm>
#include <memory>

#include "framework/bus/builder.h"
#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"
#include "framework/process/context.h"
#include "test_classes.h"

namespace zarnek::testmodule {
namespace {

constexpr std::uint32_t kLevel = 1;
constexpr std::uint32_t kShift = 2;

class NoteEchoProcessor final : public plugin::BaseProcessor,
                                public plugin::AutomationParameterProcessor {
 public:
  NoteEchoProcessor()
      : BaseProcessor(bus::NewBuilder()
                          .WithStereoInput("In")
                          .WithStereoOutput("Out")
                          .WithEventInput("Notes In")
                          .WithEventOutput("Notes Out")
                          .BuildOrThrow()) {
    Parameters().Add(param::New(kLevel, "Level").Default(1).Build());
    Parameters().Add(param::New(kShift, "Shift").Range(0, 24).Steps(24).Default(12).Build());
  }

  void ProcessAudio(process::Context& context) override {
    auto level = static_cast<float>(context.Param(kLevel));
    std::size_t channels = std::min(context.input.size(), context.output.size());
    for (std::size_t c = 0; c < channels; ++c) {
      auto in = context.input[c];
      auto out = context.output[c];
      for (std::size_t i = 0; i < out.size() && i < in.size(); ++i) out[i] = in[i] * level;
    }
    auto shift = static_cast<int>(context.ParamPlain(kShift));
    context.ForEachInputEvent([&](const midi::Event& e) {
      midi::Event echo = e;
      echo.data1 = static_cast<std::uint8_t>(std::min(e.data1 + shift, 127));
      context.AddOutputEvent(echo);
    });
  }
  void AutomationParameterChanged(std::uint32_t, double) override { ++automations_; }

 private:
  std::int64_t automations_ = 0;
};

class NoteEcho final : public plugin::Plugin {
 public:
  plugin::Info GetInfo() const override {
    return {std::string(kTestClassPrefix) + "note-echo", "Note Echo", "1.0.0", "Zarnek", "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<NoteEchoProcessor>();
  }
};

std::shared_ptr<const plugin::Plugin> makeNoteEcho() { return std::make_shared<NoteEcho>(); }
ZARNEK_TEST_CLASS(makeNoteEcho)

}  // namespace
}  // namespace zarnek::testmodule
