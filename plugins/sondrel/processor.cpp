/*
 * Turns the Effect, Model and Polarity parameters into a model choice and two gains, and runs the
 * crossfeed network with them. Parameter changes store a plain value and, for Model, raise an
 * atomic revision; the next ProcessAudio call compares that revision with the one it last applied
 * and reselects the model if needed. The revision also says whether Model was ever touched, which
 * is the one byte kept in the custom state. Until Initialize has succeeded once there is no
 * network, and ProcessAudio clears its output.
 */
#include "sondrel/processor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/format.h"
#include "framework/bus/builder.h"
#include "framework/param/builder.h"
#include "framework/process/context.h"

namespace sondrel::crossfeed {

std::string FormatModel(double plain) {
  // A value that is not a number names model 0; it must never become an index.
  if (std::isnan(plain)) plain = 0;
  // Rounding comes before the clamp, so 1.5 gives 2, 0.5 gives 0, and 2.7 rounds to 3 and is cut
  // back to 2.
  const double index = std::clamp(RoundHalfEven(plain), 0.0, double{kModelCount - 1});
  return std::string(kModelNames[static_cast<std::size_t>(index)]);
}

std::string FormatPolarity(double plain) { return plain > 0.5 ? "-" : "+"; }

CrossfeedProcessor::CrossfeedProcessor(bool retained)
    : zarnek::plugin::BaseProcessor(zarnek::bus::EffectStereo()), retained_(retained) {
  controls_[kEffectID] =
      zarnek::param::New(kEffectID, "Effect").Range(0, 100).Default(50).Unit("%").Build();
  controls_[kModelID] = zarnek::param::New(kModelID, "Model")
                            .Range(0, 2)
                            .Default(0)
                            .Steps(2)
                            .Formatter(FormatModel, nullptr)
                            .Build();
  controls_[kPolarityID] = zarnek::param::New(kPolarityID, "Polarity")
                               .Range(0, 1)
                               .Default(0)
                               .Steps(1)
                               .Formatter(FormatPolarity, nullptr)
                               .Build();
  // Each control sits at the index equal to its ID, which parameterChanged relies on. A
  // constructor cannot return an error, so a failed registration is thrown.
  if (zarnek::base::Error err = Parameters().Add({controls_[0], controls_[1], controls_[2]})) {
    throw std::runtime_error(err.Message());
  }
}

zarnek::base::Error CrossfeedProcessor::Initialize(double sampleRate, std::int32_t maxBlockSize) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!(sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate)) {
    return zarnek::base::Error::New("unsupported Sondrel sample rate " +
                                    zarnek::base::FormatFloat(sampleRate));
  }
  if (zarnek::base::Error err = BaseProcessor::Initialize(sampleRate, maxBlockSize)) return err;
  // The network outlives repeated initialisation. At an unchanged rate it is left alone, along
  // with its filter states and delay rings.
  if (!network_) {
    network_ = NewCrossfeed(retained_, sampleRate);
  } else if (sampleRate != network_->Rate()) {
    network_->SetRate(sampleRate);
  }
  return {};
}

void CrossfeedProcessor::ProcessAudio(zarnek::process::Context& context) {
  if (!network_ || context.input.size() != 2 || context.output.size() != 2) {
    context.Clear();
    return;
  }

  // Loaded before the Model value is read: the acquire pairs with the increment in
  // parameterChanged, so a revision seen here comes with a value at least as new.
  const std::uint64_t revision = modelRevision_.load(std::memory_order_acquire);
  const int model = model_.Get(*controls_[kModelID], [](double plain) {
    return static_cast<int>(std::clamp(RoundHalfEven(plain), 0.0, double{kModelCount - 1}));
  });
  if (revision != appliedRevision_ || model != network_->Model()) {
    // An untouched Model at 0 never gets here and keeps the designs the network started with. Once
    // touched, even a return to model 0 passes true; a loaded 0 byte brings back false for model
    // 0.
    network_->SelectModel(model, revision != 0 || model != 0);
    appliedRevision_ = revision;
  }

  const Gains& gains = gains_.Get(*controls_[kEffectID], [](double plain) {
    const float effect = static_cast<float>(plain);
    // Effect 50 gives gd = 0.9 and gc = 0.5; effect 0 gives 1 and 0, and effect 100 gives 0.8 and
    // 1.
    const float gd = static_cast<float>(1 - 0.002 * double{effect});
    return Gains{gd, static_cast<float>((1 - double{gd}) * 5)};
  });
  const bool negative =
      negative_.Get(*controls_[kPolarityID], [](double plain) { return plain > 0.5; });
  const float gc = negative ? -gains.gc : gains.gc;

  // Never touch samples beyond any of the four views. The views and lengths are
  // taken by value, so they stay in registers.
  const zarnek::process::ChannelView in0 = context.input[0], in1 = context.input[1];
  const zarnek::process::ChannelView out0 = context.output[0], out1 = context.output[1];
  // A negative sample count becomes 0 before the unsigned comparisons below.
  std::size_t frames = static_cast<std::size_t>(std::max<std::int64_t>(context.NumSamples(), 0));
  frames = std::min(std::min(frames, in0.size()), in1.size());
  frames = std::min(std::min(frames, out0.size()), out1.size());
  network_->ProcessBlock(in0.data(), in1.data(), out0.data(), out1.data(), frames, gains.gd, gc);
  network_->Recover();
}

void CrossfeedProcessor::parameterChanged(std::uint32_t paramID, double normalized) {
  if (paramID >= controls_.size()) return;
  zarnek::param::Parameter& control = *controls_[paramID];
  // The stored plain value is the 32-bit product of the 32-bit value and the maximum.
  const float plain = static_cast<float>(normalized) * static_cast<float>(control.max);
  // All three ranges start at 0, so scaling by the maximum is enough: Model at 0.5 becomes 1. The
  // value must be stored before the revision rises, or the audio thread could apply the new
  // revision with the old model.
  control.SetPlain(plain);
  if (paramID == kModelID) modelRevision_.fetch_add(1, std::memory_order_acq_rel);
}

void CrossfeedProcessor::AutomationParameterChanged(std::uint32_t paramID, double normalized) {
  parameterChanged(paramID, normalized);
}

void CrossfeedProcessor::ControllerParameterChanged(std::uint32_t paramID, double normalized) {
  parameterChanged(paramID, normalized);
}

zarnek::base::Error CrossfeedProcessor::SaveCustomState(zarnek::base::ByteWriter& writer) {
  const std::uint8_t byte = modelRevision_.load(std::memory_order_acquire) != 0 ? 1 : 0;
  const zarnek::base::StreamResult r = writer.Write(std::span<const std::uint8_t>(&byte, 1));
  if (r.error) return r.error;
  if (r.count != 1) return zarnek::base::Error::New("short write");
  return {};
}

zarnek::base::Error CrossfeedProcessor::LoadCustomState(zarnek::base::ByteReader& reader) {
  std::uint8_t byte = 0;
  const zarnek::base::StreamResult r =
      zarnek::base::ReadFull(reader, std::span<std::uint8_t>(&byte, 1));
  if (r.error) return r.error;
  switch (byte) {
    case 0:
      // Back to the untouched state. If a nonzero revision was applied before, the mismatch makes
      // the next block select the model again.
      modelRevision_.exchange(0, std::memory_order_acq_rel);
      return {};
    case 1:
      modelRevision_.fetch_add(1, std::memory_order_acq_rel);
      return {};
    default:
      // An unknown byte leaves the revision as it was.
      return ErrInvalidModelState;
  }
}

std::unique_ptr<CrossfeedProcessor> NewProcessor(bool retained) {
  return std::make_unique<CrossfeedProcessor>(retained);
}

}  // namespace sondrel::crossfeed
