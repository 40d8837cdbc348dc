// The host's transport position for one (sub-)block.
#pragma once

#include <cstdint>

namespace zarnek::process {

// All fields zero when the host gives no transport.
struct TransportInfo {
  bool isPlaying = false;
  bool isRecording = false;
  bool isCycling = false;
  double tempo = 0;  // beats per minute
  std::int32_t timeSigNumerator = 0;
  std::int32_t timeSigDenominator = 0;
  double projectTimeMusic = 0;  // quarter notes
  double barPositionMusic = 0;
  double cycleStartMusic = 0;
  double cycleEndMusic = 0;
  std::int64_t projectTimeSamples = 0;
  std::int64_t continuousTimeSamples = 0;
  std::int32_t samplesToNextClock = 0;
  bool hasTempo = false;
  bool hasTimeSignature = false;
  bool hasMusicalTime = false;
  bool hasBarPosition = false;
  bool hasCycle = false;
  bool hasContinuousTime = false;

  // [any-thread] 60 / tempo * sampleRate with a positive tempo, else 0.
  double GetSamplesPerBeat(double sampleRate) const;
  // [any-thread] The position in quarter notes when known, else 0.
  double GetBeatPosition() const;
  // [any-thread] The transport `samples` later into the block: sample counters move while
  // playing (continuous time when known, wrapping like 64-bit unsigned
  // integers) and the musical position by samples / samples-per-beat. Bar
  // position, cycle and clock stay. samples <= 0 or not playing: unchanged.
  TransportInfo Advanced(std::int64_t samples, double sampleRate) const;
  // [any-thread] Advanced, in place: only the moving fields below are written.
  void Advance(std::int64_t samples, double sampleRate);
};

// The fields Advance moves, to put them back afterwards.
struct TransportPosition {
  std::int64_t projectTimeSamples = 0;
  std::int64_t continuousTimeSamples = 0;
  double projectTimeMusic = 0;

  static TransportPosition Of(const TransportInfo& t) {
    return {t.projectTimeSamples, t.continuousTimeSamples, t.projectTimeMusic};
  }
  void RestoreInto(TransportInfo& t) const {
    t.projectTimeSamples = projectTimeSamples;
    t.continuousTimeSamples = continuousTimeSamples;
    t.projectTimeMusic = projectTimeMusic;
  }
  // [any-thread] Writes into t (a playing transport that began here) this
  // position `samples` > 0 later, as TransportInfo::Advance moves it;
  // samplesPerBeat is t.GetSamplesPerBeat(rate), worked out once by the
  // caller. Inline: the splitter runs it for every stretch after the first.
  void AdvancedInto(TransportInfo& t, std::int64_t samples, double samplesPerBeat) const {
    t.projectTimeSamples = addWrapping(projectTimeSamples, samples);
    if (t.hasContinuousTime) t.continuousTimeSamples = addWrapping(continuousTimeSamples, samples);
    t.projectTimeMusic = projectTimeMusic;
    if (t.hasMusicalTime && samplesPerBeat > 0) {
      t.projectTimeMusic += static_cast<double>(samples) / samplesPerBeat;
    }
  }

 private:
  // Sample counters are the host's and can be anything: add with wrap-around.
  static std::int64_t addWrapping(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
  }
};

}  // namespace zarnek::process
