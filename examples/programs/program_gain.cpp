/*
 * Scales a stereo signal by one gain parameter that three named programs can preset. The table of
 * programs supplies the parameter's default, the names given to the framework and the value
 * written when a program is chosen. Choosing one only stores into the parameter, which
 * ProcessAudio reads afresh on each call.
 */
#include "programs/program_gain.h"

#include <array>
#include <stdexcept>
#include <string>

#include "common/apply_gain.h"
#include "zarnek/plugin.h"

namespace zarnek::examples {
namespace {

struct Program {
  const char* name;
  double gain;
};

// The position in this table is the program index. kDefaultProgram is such a position, so 1 means
// "Half" and the gain starts at 0.5; reordering the rows means adjusting it.
constexpr std::array<Program, 3> kPrograms{{{"Unity", 1.0}, {"Half", 0.5}, {"Silent", 0.0}}};
constexpr std::int32_t kDefaultProgram = 1;

class ProgramGain final : public plugin::BaseProcessor, public plugin::FactoryProgramProvider {
 public:
  ProgramGain() : BaseProcessor(bus::EffectStereo()) {
    gain_ = param::New(kProgramGainID, "Gain")
                .Range(0, 1)
                .Default(kPrograms[kDefaultProgram].gain)
                .Build();
    if (base::Error err = Parameters().Add(gain_)) throw std::logic_error(err.Message());
  }

  plugin::FactoryProgramList FactoryPrograms() override {
    plugin::FactoryProgramList list;
    list.id = 0;
    list.name = "Factory Programs";
    list.parameterID = kProgramParameterID;
    // Names go out in table order, so the index that comes back to ApplyFactoryProgram finds the
    // same row.
    for (const Program& p : kPrograms) list.names.emplace_back(p.name);
    list.defaultIndex = kDefaultProgram;
    return list;
  }

  // A program only sets the gain, so the change is audible from the next sub-block.
  void ApplyFactoryProgram(std::int32_t programIndex) override {
    // With three programs, -1 and 3 are both ignored and the gain stays as it was.
    if (programIndex < 0 || programIndex >= static_cast<std::int32_t>(kPrograms.size())) return;
    gain_->SetPlain(kPrograms[static_cast<std::size_t>(programIndex)].gain);
  }

  void ProcessAudio(process::Context& ctx) override {
    ApplyGain(ctx, static_cast<float>(gain_->GetPlain()));
  }

 private:
  std::shared_ptr<param::Parameter> gain_;
};

}  // namespace

std::shared_ptr<const plugin::Plugin> ProgramsExample() {
  return plugin::MakePlugin<ProgramGain>(
      {"com.velloran.examples.programs", "Example Programs", "1.0.0", "Velloran", "Fx"});
}

}  // namespace zarnek::examples
