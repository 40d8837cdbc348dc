// Drives a crossfeed processor directly: a context with two input and two output views.
#pragma once

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "framework/process/context.h"
#include "framework/process/context_control.h"
#include "sondrel/processor.h"

namespace sondrel::crossfeed::testing {

struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(std::size_t n = 0) : left(n), right(n) {}
};

inline Stereo Noise(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1, 1);
  Stereo s(n);
  for (std::size_t i = 0; i < n; ++i) {
    s.left[i] = dist(rng);
    s.right[i] = dist(rng);
  }
  return s;
}

class Harness {
 public:
  explicit Harness(bool retained, double rate = 48000) : processor(NewProcessor(retained)) {
    initError = processor->Initialize(rate, 4096);
    context = std::move(zarnek::process::NewContext(4096, processor->GetParameters()).value);
  }

  // One ProcessAudio over `in`, returning the output.
  Stereo Process(const Stereo& in) {
    Stereo out(in.left.size());
    ProcessFrames(in.left.data(), in.right.data(), out.left.data(), out.right.data(),
                  in.left.size());
    return out;
  }

  // One ProcessAudio over `frames` frames of these channels; outputs may be the inputs.
  void ProcessFrames(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                     std::size_t frames) {
    const zarnek::process::ContextControl core(*context);
    core.Input() = {zarnek::process::ChannelView(const_cast<float*>(inLeft), frames),
                    zarnek::process::ChannelView(const_cast<float*>(inRight), frames)};
    core.Output() = {zarnek::process::ChannelView(outLeft, frames),
                     zarnek::process::ChannelView(outRight, frames)};
    core.SetNumSamples(static_cast<std::int64_t>(frames));
    processor->ProcessAudio(*context);
  }

  // The normalised value as the host would send it, through the controller path.
  void Set(std::uint32_t id, double normalized) {
    processor->GetParameters()->Get(id)->SetNormalized(normalized);
    processor->ControllerParameterChanged(id, normalized);
  }

  std::unique_ptr<CrossfeedProcessor> processor;
  zarnek::base::Error initError;
  std::unique_ptr<zarnek::process::Context> context;
};

// The gains for an Effect plain value, worked out here from their definition.
struct Gains {
  float gd, gc;
};
inline Gains GainsFor(double effect, bool negative) {
  const double e = static_cast<float>(effect);
  const float gd = static_cast<float>(1.0 - 0.002 * e);
  const float gc = static_cast<float>((1.0 - double{gd}) * 5.0);
  return {gd, negative ? -gc : gc};
}

// A reference network run frame by frame.
inline Stereo RunReference(Crossfeed& network, const Stereo& in, Gains g) {
  Stereo out(in.left.size());
  for (std::size_t i = 0; i < in.left.size(); ++i) {
    const Frame f = network.Sample(in.left[i], in.right[i], g.gd, g.gc);
    out.left[i] = f.out0;
    out.right[i] = f.out1;
  }
  return out;
}

inline bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

}  // namespace sondrel::crossfeed::testing
