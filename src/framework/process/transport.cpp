#include "framework/process/transport.h"

namespace zarnek::process {
namespace {

// Sample counters are the host's and can be anything: add with wrap-around.
std::int64_t addWrapping(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

}  // namespace

double TransportInfo::GetSamplesPerBeat(double sampleRate) const {
  if (!HasTempo || !(Tempo > 0)) return 0;
  return 60 / Tempo * sampleRate;
}

double TransportInfo::GetBeatPosition() const { return HasMusicalTime ? ProjectTimeMusic : 0; }

TransportInfo TransportInfo::Advanced(std::int64_t samples, double sampleRate) const {
  TransportInfo t = *this;
  if (samples <= 0 || !IsPlaying) return t;
  t.ProjectTimeSamples = addWrapping(ProjectTimeSamples, samples);
  if (HasContinuousTime) t.ContinuousTimeSamples = addWrapping(ContinuousTimeSamples, samples);
  if (HasMusicalTime) {
    const double samplesPerBeat = GetSamplesPerBeat(sampleRate);
    if (samplesPerBeat > 0) t.ProjectTimeMusic += static_cast<double>(samples) / samplesPerBeat;
  }
  return t;
}

}  // namespace zarnek::process
