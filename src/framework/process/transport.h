// The host's transport position for one (sub-)block.
#pragma once

#include <cstdint>

namespace zarnek::process {

// All fields zero when the host gives no transport.
struct TransportInfo {
  bool IsPlaying = false;
  bool IsRecording = false;
  bool IsCycling = false;
  double Tempo = 0;  // beats per minute
  std::int32_t TimeSigNumerator = 0;
  std::int32_t TimeSigDenominator = 0;
  double ProjectTimeMusic = 0;  // quarter notes
  double BarPositionMusic = 0;
  double CycleStartMusic = 0;
  double CycleEndMusic = 0;
  std::int64_t ProjectTimeSamples = 0;
  std::int64_t ContinuousTimeSamples = 0;
  std::int32_t SamplesToNextClock = 0;
  bool HasTempo = false;
  bool HasTimeSignature = false;
  bool HasMusicalTime = false;
  bool HasBarPosition = false;
  bool HasCycle = false;
  bool HasContinuousTime = false;

  // [any-thread] 60 / Tempo * sampleRate with a positive tempo, else 0.
  double GetSamplesPerBeat(double sampleRate) const;
  // [any-thread] The position in quarter notes when known, else 0.
  double GetBeatPosition() const;
  // [any-thread] The transport `samples` later into the block: sample counters move while
  // playing (continuous time when known, wrapping like 64-bit unsigned
  // integers) and the musical position by samples / samples-per-beat. Bar
  // position, cycle and clock stay. samples <= 0 or not playing: unchanged.
  TransportInfo Advanced(std::int64_t samples, double sampleRate) const;
};

}  // namespace zarnek::process
