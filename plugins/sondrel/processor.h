// The crossfeed processor: three parameters turned into the network's model and gains, the
// network run over each sub-block, and one byte of its own in the saved state.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "base/byte_stream.h"
#include "base/error.h"
#include "framework/param/parameter.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/capabilities.h"
#include "sondrel/crossfeed.h"
#include "sondrel/parameter_reading.h"

namespace sondrel::crossfeed {

inline constexpr std::uint32_t kEffectID = 0;
inline constexpr std::uint32_t kModelID = 1;
inline constexpr std::uint32_t kPolarityID = 2;

inline constexpr double kMinSampleRate = 8000;
inline constexpr double kMaxSampleRate = 384000;

inline constexpr zarnek::base::ErrorDef ErrInvalidModelState{"invalid Sondrel model state"};

// The Model parameter's text: the plain value rounded (halves to even) and clamped to 0..2;
// a value that is not a number names model 0.
std::string FormatModel(double plain);
// The Polarity parameter's text: "-" above 0.5, else "+".
std::string FormatPolarity(double plain);

class CrossfeedProcessor final : public zarnek::plugin::BaseProcessor,
                                 public zarnek::plugin::StatefulProcessor,
                                 public zarnek::plugin::AutomationParameterProcessor,
                                 public zarnek::plugin::ControllerParameterProcessor {
 public:
  explicit CrossfeedProcessor(bool retained);

  // Refuses rates outside 8000..384000 Hz; the first accepted rate creates the network,
  // later ones retune it when they differ.
  zarnek::base::Error Initialize(double sampleRate, std::int32_t maxBlockSize) override;
  void ProcessAudio(zarnek::process::Context& context) override;

  void AutomationParameterChanged(std::uint32_t paramID, double normalized) override;
  void ControllerParameterChanged(std::uint32_t paramID, double normalized) override;

  // One byte: 1 once the Model parameter has been changed (or such a state loaded), else 0.
  zarnek::base::Error SaveCustomState(zarnek::base::ByteWriter& writer) override;
  zarnek::base::Error LoadCustomState(zarnek::base::ByteReader& reader) override;

 private:
  void parameterChanged(std::uint32_t paramID, double normalized);

  struct Gains {
    float gd;  // direct
    float gc;  // cross, before the polarity
  };

  std::array<std::shared_ptr<zarnek::param::Parameter>, 3> controls_;
  bool retained_;
  std::unique_ptr<Crossfeed> network_;
  // Counts Model changes from any thread; the audio thread applies them.
  std::atomic<std::uint64_t> modelRevision_{0};
  std::uint64_t appliedRevision_ = 0;
  // What ProcessAudio derives from the three parameters, audio thread only.
  ParameterReading<int> model_;
  ParameterReading<Gains> gains_;
  ParameterReading<bool> negative_;
};

std::unique_ptr<CrossfeedProcessor> NewProcessor(bool retained);

}  // namespace sondrel::crossfeed
