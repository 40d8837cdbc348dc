/*
 * A stereo gain processor whose single parameter object is shared: the audio path reads it once
 * per block, and the editor gets the same pointer to show and change it.
 */
#include "editor/editor_gain.h"

#include <stdexcept>

#include "common/apply_gain.h"
#include "editor/gain_editor.h"
#include "zarnek/plugin.h"

namespace zarnek::examples {
namespace {

class EditorGain final : public plugin::BaseProcessor, public plugin::EditorProvider {
 public:
  EditorGain() : BaseProcessor(bus::EffectStereo()) {
    gain_ = param::New(kEditorGainID, "Gain").Range(0, 1).Default(0.5).Build();
    // A constructor cannot return an error, so a refused parameter throws.
    if (base::Error err = Parameters().Add(gain_)) throw std::logic_error(err.Message());
  }

  std::unique_ptr<plugin::EditorView> CreateEditor(plugin::EditorContext& context) override {
    return std::make_unique<GainEditor>(context, gain_);
  }

  void ProcessAudio(process::Context& ctx) override {
    // One read serves the whole block, so all its samples get the same gain.
    ApplyGain(ctx, static_cast<float>(gain_->GetPlain()));
  }

 private:
  std::shared_ptr<param::Parameter> gain_;
};

}  // namespace

std::shared_ptr<const plugin::Plugin> EditorExample() {
  return plugin::MakePlugin<EditorGain>(
      {"com.velloran.examples.editor", "Example Editor", "1.0.0", "Velloran", "Fx"});
}

}  // namespace zarnek::examples
