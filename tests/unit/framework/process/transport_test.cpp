// Samples per beat and moving the transport into a block.
#include <gtest/gtest.h>

#include <limits>

#include "framework/process/transport.h"

namespace zarnek::process {
namespace {

TEST(Transport, SamplesPerBeat) {
  TransportInfo t;
  t.Tempo = 120;
  EXPECT_EQ(t.GetSamplesPerBeat(48000), 0);  // tempo not valid
  t.HasTempo = true;
  EXPECT_EQ(t.GetSamplesPerBeat(48000), 24000);
  EXPECT_EQ(t.GetSamplesPerBeat(44100), 22050);
  for (double tempo : {0.0, -60.0, std::numeric_limits<double>::quiet_NaN()}) {
    t.Tempo = tempo;
    EXPECT_EQ(t.GetSamplesPerBeat(48000), 0) << tempo;
  }
}

TEST(Transport, BeatPositionOnlyWhenKnown) {
  TransportInfo t;
  t.ProjectTimeMusic = 3.5;
  EXPECT_EQ(t.GetBeatPosition(), 0);
  t.HasMusicalTime = true;
  EXPECT_EQ(t.GetBeatPosition(), 3.5);
}

TransportInfo playing() {
  TransportInfo t;
  t.IsPlaying = true;
  t.HasTempo = true;
  t.Tempo = 120;
  t.HasMusicalTime = true;
  t.ProjectTimeMusic = 2.0;
  t.ProjectTimeSamples = 1000;
  t.HasContinuousTime = true;
  t.ContinuousTimeSamples = 5000;
  t.HasBarPosition = true;
  t.BarPositionMusic = 1.0;
  t.SamplesToNextClock = 7;
  return t;
}

TEST(Transport, AdvancedMovesCountersWhilePlaying) {
  const TransportInfo t = playing();
  const TransportInfo a = t.Advanced(240, 48000);
  EXPECT_EQ(a.ProjectTimeSamples, 1240);
  EXPECT_EQ(a.ContinuousTimeSamples, 5240);
  EXPECT_DOUBLE_EQ(a.ProjectTimeMusic, 2.01);
  EXPECT_EQ(a.BarPositionMusic, 1.0);
  EXPECT_EQ(a.SamplesToNextClock, 7);
  EXPECT_EQ(t.ProjectTimeSamples, 1000);  // the original is untouched
}

TEST(Transport, AdvancedLeavesWhatIsNotKnownOrNotRunning) {
  TransportInfo stopped = playing();
  stopped.IsPlaying = false;
  EXPECT_EQ(stopped.Advanced(240, 48000).ProjectTimeSamples, 1000);
  EXPECT_EQ(stopped.Advanced(240, 48000).ProjectTimeMusic, 2.0);

  TransportInfo noTempo = playing();
  noTempo.HasTempo = false;
  noTempo.HasContinuousTime = false;
  const TransportInfo a = noTempo.Advanced(240, 48000);
  EXPECT_EQ(a.ProjectTimeSamples, 1240);
  EXPECT_EQ(a.ContinuousTimeSamples, 5000);
  EXPECT_EQ(a.ProjectTimeMusic, 2.0);

  EXPECT_EQ(playing().Advanced(0, 48000).ProjectTimeSamples, 1000);
  EXPECT_EQ(playing().Advanced(-10, 48000).ProjectTimeSamples, 1000);
}

TEST(Transport, CountersNearTheLimitWrap) {
  TransportInfo t = playing();
  t.ProjectTimeSamples = std::numeric_limits<std::int64_t>::max();
  t.ContinuousTimeSamples = std::numeric_limits<std::int64_t>::max() - 1;
  const TransportInfo a = t.Advanced(3, 48000);
  EXPECT_EQ(a.ProjectTimeSamples, std::numeric_limits<std::int64_t>::min() + 2);
  EXPECT_EQ(a.ContinuousTimeSamples, std::numeric_limits<std::int64_t>::min() + 1);
}

}  // namespace
}  // namespace zarnek::process
