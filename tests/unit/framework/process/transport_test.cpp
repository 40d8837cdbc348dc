// Samples per beat and moving the transport into a block.
#include <gtest/gtest.h>

#include <limits>

#include "framework/process/transport.h"

namespace zarnek::process {
namespace {

// The beat length is 60 / tempo * sample rate, so 120 bpm at 48000 gives 24000. Zero means
// "unknown", and callers must check for it before dividing by it.
TEST(Transport, SamplesPerBeat) {
  TransportInfo t;
  t.tempo = 120;
  EXPECT_EQ(t.GetSamplesPerBeat(48000), 0);  // tempo not valid
  t.hasTempo = true;
  EXPECT_EQ(t.GetSamplesPerBeat(48000), 24000);
  EXPECT_EQ(t.GetSamplesPerBeat(44100), 22050);
  // The flag alone is not enough: with hasTempo still set, a tempo that is zero, negative or not a
  // number must also give 0, not an infinite, negative or NaN length.
  for (double tempo : {0.0, -60.0, std::numeric_limits<double>::quiet_NaN()}) {
    t.tempo = tempo;
    EXPECT_EQ(t.GetSamplesPerBeat(48000), 0) << tempo;
  }
}

TEST(Transport, BeatPositionOnlyWhenKnown) {
  TransportInfo t;
  t.projectTimeMusic = 3.5;
  EXPECT_EQ(t.GetBeatPosition(), 0);
  t.hasMusicalTime = true;
  EXPECT_EQ(t.GetBeatPosition(), 3.5);
}

// A transport with each optional field marked valid; tests clear one flag at a time to see what
// then stands still.
TransportInfo playing() {
  TransportInfo t;
  t.isPlaying = true;
  t.hasTempo = true;
  t.tempo = 120;
  t.hasMusicalTime = true;
  t.projectTimeMusic = 2.0;
  t.projectTimeSamples = 1000;
  t.hasContinuousTime = true;
  t.continuousTimeSamples = 5000;
  t.hasBarPosition = true;
  t.barPositionMusic = 1.0;
  t.samplesToNextClock = 7;
  return t;
}

TEST(Transport, AdvancedMovesCountersWhilePlaying) {
  const TransportInfo t = playing();
  const TransportInfo a = t.Advanced(240, 48000);
  EXPECT_EQ(a.projectTimeSamples, 1240);
  EXPECT_EQ(a.continuousTimeSamples, 5240);
  // 240 samples of 24000 per beat are 0.01 beats; the near-equality allows for rounding in the
  // division.
  EXPECT_DOUBLE_EQ(a.projectTimeMusic, 2.01);
  // Bar position and clock distance keep the values they had at the start, although time has moved
  // on.
  EXPECT_EQ(a.barPositionMusic, 1.0);
  EXPECT_EQ(a.samplesToNextClock, 7);
  EXPECT_EQ(t.projectTimeSamples, 1000);  // the original is untouched
}

TEST(Transport, AdvancedLeavesWhatIsNotKnownOrNotRunning) {
  TransportInfo stopped = playing();
  stopped.isPlaying = false;
  EXPECT_EQ(stopped.Advanced(240, 48000).projectTimeSamples, 1000);
  EXPECT_EQ(stopped.Advanced(240, 48000).projectTimeMusic, 2.0);

  // Project samples need only isPlaying, while the musical position also needs a tempo and the
  // continuous counter its own flag.
  TransportInfo noTempo = playing();
  noTempo.hasTempo = false;
  noTempo.hasContinuousTime = false;
  const TransportInfo a = noTempo.Advanced(240, 48000);
  EXPECT_EQ(a.projectTimeSamples, 1240);
  EXPECT_EQ(a.continuousTimeSamples, 5000);
  EXPECT_EQ(a.projectTimeMusic, 2.0);

  EXPECT_EQ(playing().Advanced(0, 48000).projectTimeSamples, 1000);
  EXPECT_EQ(playing().Advanced(-10, 48000).projectTimeSamples, 1000);
}

TEST(Transport, CountersNearTheLimitWrap) {
  TransportInfo t = playing();
  // Signed overflow is undefined in C++, so the sum must be formed without it: max + 3 wraps to
  // min + 2, and (max - 1) + 3 to min + 1.
  t.projectTimeSamples = std::numeric_limits<std::int64_t>::max();
  t.continuousTimeSamples = std::numeric_limits<std::int64_t>::max() - 1;
  const TransportInfo a = t.Advanced(3, 48000);
  EXPECT_EQ(a.projectTimeSamples, std::numeric_limits<std::int64_t>::min() + 2);
  EXPECT_EQ(a.continuousTimeSamples, std::numeric_limits<std::int64_t>::min() + 1);
}

}  // namespace
}  // namespace zarnek::process
