/*
 * Derives beat length from tempo and moves a playing transport forward through TransportPosition;
 * a stopped one stays put.
 */
#include "framework/process/transport.h"

namespace zarnek::process {
double TransportInfo::GetSamplesPerBeat(double sampleRate) const {
  // Negated so that a NaN tempo also gives 0.
  if (!hasTempo || !(tempo > 0)) return 0;
  // Tempo 120 at 48000 Hz gives 0.5 * 48000 = 24000.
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

}  // namespace zarnek::process
