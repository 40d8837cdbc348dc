#include "framework/process/transport.h"

namespace zarnek::process {
namespace {

// Sample counters are the host's and can be anything: add with wrap-around.
std::int64_t addWrapping(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

}  // namespace

double TransportInfo::GetSamplesPerBeat(double sampleRate) const {
  if (!hasTempo || !(tempo > 0)) return 0;
  return 60 / tempo * sampleRate;
}

double TransportInfo::GetBeatPosition() const { return hasMusicalTime ? projectTimeMusic : 0; }

TransportInfo TransportInfo::Advanced(std::int64_t samples, double sampleRate) const {
  TransportInfo t = *this;
  t.Advance(samples, sampleRate);
  return t;
}

void TransportInfo::Advance(std::int64_t samples, double sampleRate) {
  if (samples <= 0 || !isPlaying) return;
  TransportPosition::Of(*this).AdvancedInto(*this, samples, GetSamplesPerBeat(sampleRate));
}

void TransportPosition::AdvancedInto(TransportInfo& t, std::int64_t samples,
                                     double samplesPerBeat) const {
  t.projectTimeSamples = addWrapping(projectTimeSamples, samples);
  if (t.hasContinuousTime) t.continuousTimeSamples = addWrapping(continuousTimeSamples, samples);
  t.projectTimeMusic = projectTimeMusic;
  if (t.hasMusicalTime && samplesPerBeat > 0) {
    t.projectTimeMusic += static_cast<double>(samples) / samplesPerBeat;
  }
}

}  // namespace zarnek::process
