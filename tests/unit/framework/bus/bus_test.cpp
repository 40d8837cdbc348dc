// Bus lookups, snapshots and the shared activation flag.
#include <gtest/gtest.h>

#include "framework/bus/builder.h"
#include "framework/bus/bus.h"
#include "framework/bus/errors.h"

namespace zarnek::bus {
namespace {

// Inputs and outputs are added in mixed order, so a bus's index within its direction differs from
// its place in the list. The active audio channels come to 2 + 1 = 3 for input and 2 + 6 = 8 for
// output.
Configuration mixedLayout() {
  return NewBuilder()
      .WithStereoInput("Stereo In")
      .WithAudioOutput("Main Out", 2)
      .WithAuxInput("Side", 1)
      .WithAudioOutput("Extra Out", 6)
      .WithEventInput("Notes In")
      .WithEventOutput("Notes Out")
      .BuildOrThrow();
}

TEST(Configuration, CountsBusesPerMediaTypeAndDirection) {
  const Configuration c = mixedLayout();
  EXPECT_EQ(c.GetBusCount(MediaTypeAudio, DirectionInput), 2);
  EXPECT_EQ(c.GetBusCount(MediaTypeAudio, DirectionOutput), 2);
  EXPECT_EQ(c.GetBusCount(MediaTypeEvent, DirectionInput), 1);
  EXPECT_EQ(c.GetBusCount(MediaTypeEvent, DirectionOutput), 1);
  // Media types and directions outside the known values simply count zero buses.
  EXPECT_EQ(c.GetBusCount(2, DirectionInput), 0);
  EXPECT_EQ(c.GetBusCount(-1, DirectionOutput), 0);
  EXPECT_EQ(c.GetBusCount(MediaTypeAudio, 5), 0);
}

TEST(Configuration, IndexCountsOnlyBusesOfThatDirection) {
  const Configuration c = mixedLayout();
  // "Side" is the third audio bus added but the second input, hence index 1. An index past the
  // end, a negative one or an unknown media type gives an empty result.
  EXPECT_EQ(c.GetBusInfo(MediaTypeAudio, DirectionInput, 1)->name, "Side");
  EXPECT_EQ(c.GetBusInfo(MediaTypeAudio, DirectionOutput, 1)->name, "Extra Out");
  EXPECT_EQ(c.GetBusInfo(MediaTypeEvent, DirectionOutput, 0)->name, "Notes Out");
  EXPECT_FALSE(c.GetBusInfo(MediaTypeAudio, DirectionOutput, 2));
  EXPECT_FALSE(c.GetBusInfo(MediaTypeAudio, DirectionInput, -1));
  EXPECT_FALSE(c.GetBusInfo(3, DirectionInput, 0));

  const Configuration stereo = EffectStereo();
  EXPECT_EQ(stereo.GetBusInfo(MediaTypeAudio, DirectionOutput, 0)->name, "Stereo Out");
  EXPECT_FALSE(stereo.GetBusInfo(MediaTypeAudio, DirectionOutput, 1));
}

TEST(Configuration, SnapshotFollowsTheLiveFlag) {
  Configuration c = EffectStereo();
  // A snapshot has two views of the same bus. isActive is frozen when the copy is made, while
  // Active() reads the flag shared with the layout, so this older copy turns inactive with the bus
  // and active again later.
  const Info before = *c.GetBusInfo(MediaTypeAudio, DirectionInput, 0);
  ASSERT_TRUE(c.SetBusActive(MediaTypeAudio, DirectionInput, 0, false).Ok());
  EXPECT_FALSE(before.Active());
  EXPECT_TRUE(before.isActive);
  EXPECT_TRUE(before.DefaultActive());
  const Info after = *c.GetBusInfo(MediaTypeAudio, DirectionInput, 0);
  EXPECT_FALSE(after.isActive);
  EXPECT_FALSE(after.Active());
  // The other bus is untouched.
  EXPECT_TRUE(c.GetBusInfo(MediaTypeAudio, DirectionOutput, 0)->Active());
  ASSERT_TRUE(c.SetBusActive(MediaTypeAudio, DirectionInput, 0, true).Ok());
  EXPECT_TRUE(before.Active());
}

TEST(Configuration, SetBusActiveReportsTheMissingBus) {
  Configuration c = EffectStereo();
  const base::Error err = c.SetBusActive(MediaTypeAudio, DirectionOutput, 3, false);
  EXPECT_EQ(err.Message(), "bus not found: mediaType=0, direction=1, index=3");
  EXPECT_TRUE(base::Is(err, ErrBusNotFound));
  // Values out of range are reported just as they were passed, not clamped.
  EXPECT_EQ(c.SetBusActive(7, -2, -1, true).Message(),
            "bus not found: mediaType=7, direction=-2, index=-1");
}

// Without a shared flag there is no live value to follow. SetBusActive then changes isActive in
// the layout's own copy, so DefaultActive() changes too, unlike on a bus that has a flag.
// Snapshots taken earlier, and the original, keep their value.
TEST(Info, WithoutASharedFlagUsesIsActive) {
  Info plain;
  plain.isActive = true;
  EXPECT_FALSE(plain.HasSharedFlag());
  EXPECT_TRUE(plain.Active());
  EXPECT_TRUE(plain.DefaultActive());
  Configuration c({plain}, {});
  ASSERT_TRUE(c.SetBusActive(MediaTypeAudio, DirectionInput, 0, false).Ok());
  const Info snapshot = *c.GetBusInfo(MediaTypeAudio, DirectionInput, 0);
  EXPECT_FALSE(snapshot.Active());
  EXPECT_FALSE(snapshot.DefaultActive());
  EXPECT_TRUE(plain.Active());  // the original was copied into the layout
}

// The default is kept apart from the live flag, so switching a bus off does not lose the state it
// started with.
TEST(Info, DefaultActiveStaysWhenTheLiveFlagChanges) {
  Configuration c = EffectStereo();
  ASSERT_TRUE(c.SetBusActive(MediaTypeAudio, DirectionOutput, 0, false).Ok());
  EXPECT_TRUE(c.GetBusInfo(MediaTypeAudio, DirectionOutput, 0)->DefaultActive());
}

// The counts add up the channels of active buses only: switching off the six-channel "Extra Out"
// takes the output from 8 to 2. The sidechain is found through the auxiliary audio input, which
// the plain stereo layout lacks.
TEST(Configuration, ActiveChannelCountsAndSidechain) {
  Configuration c = mixedLayout();
  EXPECT_EQ(c.GetActiveInputChannelCount(), 3);
  EXPECT_EQ(c.GetActiveOutputChannelCount(), 8);
  EXPECT_TRUE(c.HasSidechain());
  ASSERT_TRUE(c.SetBusActive(MediaTypeAudio, DirectionOutput, 1, false).Ok());
  EXPECT_EQ(c.GetActiveOutputChannelCount(), 2);
  EXPECT_FALSE(EffectStereo().HasSidechain());
}

}  // namespace
}  // namespace zarnek::bus
