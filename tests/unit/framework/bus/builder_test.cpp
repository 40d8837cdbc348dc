// Validation order and messages of the bus builder, and the ready-made layouts.
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/bus/builder.h"
#include "framework/bus/errors.h"

namespace zarnek::bus {
namespace {

TEST(Validate, NeedsAMainOutputBus) {
  // Sentinel is compared by address, so the error must refer to this very definition and not just
  // carry the same text.
  EXPECT_EQ(NewBuilder().WithStereoInput("In").Validate().Sentinel(), &ErrNoMainOutputBus);
  EXPECT_EQ(NewBuilder().Validate().Message(),
            "configuration must have at least one main output bus (audio or event)");
  // An event output is enough to satisfy the rule, even without an audio output.
  EXPECT_TRUE(NewBuilder().WithStereoInput("In").WithEventOutput("Notes").Validate().Ok());
  // An auxiliary output does not count.
  EXPECT_TRUE(base::Is(NewBuilder().WithAuxOutput("Aux Out", 2).Validate(), ErrNoMainOutputBus));
  EXPECT_TRUE(NewBuilder().WithAuxOutput("Aux Out", 2).WithAudioOutput("Out", 1).Validate().Ok());
}

// One channel count and the outcome it must have. Message and sentinel go together: a valid count
// has an empty message and a null sentinel.
struct ChannelCase {
  std::int32_t channels;
  const char* message;  // empty: valid
  const base::ErrorDef* sentinel;
};

class ChannelCounts : public testing::TestWithParam<ChannelCase> {};

// The stereo output is valid, so only the input's count can fail. The accepted range is 1 to 32
// inclusive: 0 and -3 give one error, and 33 gives a different one. The quotes in the bus name
// check that names are escaped in messages.
TEST_P(ChannelCounts, AreCheckedPerAudioBus) {
  const ChannelCase& c = GetParam();
  const base::Error err =
      NewBuilder().WithAudioInput("Wide \"In\"", c.channels).WithStereoOutput("Out").Validate();
  EXPECT_EQ(err.Message(), c.message);
  if (c.sentinel != nullptr) {
    EXPECT_TRUE(base::Is(err, *c.sentinel));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelCounts,
    testing::Values(
        ChannelCase{1, "", nullptr}, ChannelCase{32, "", nullptr},
        ChannelCase{0, "invalid channel count 0 for bus \"Wide \\\"In\\\"\"",
                    &ErrInvalidChannelCount},
        ChannelCase{-3, "invalid channel count -3 for bus \"Wide \\\"In\\\"\"",
                    &ErrInvalidChannelCount},
        ChannelCase{33, "channel count exceeds maximum: 33 exceeds 32 for bus \"Wide \\\"In\\\"\"",
                    &ErrChannelCountTooHigh}));

// Two inputs are wrong, with 40 and 0 channels, and only the one added first is reported.
TEST(Validate, ReportsOnlyTheFirstBadBus) {
  const base::Error err = NewBuilder()
                              .WithAudioOutput("Out", 2)
                              .WithAudioInput("A", 40)
                              .WithAudioInput("B", 0)
                              .Validate();
  EXPECT_EQ(err.Message(), "channel count exceeds maximum: 40 exceeds 32 for bus \"A\"");
}

// The layout has no audio bus at all, and BuildOrThrow would throw if the channel rule were
// applied to its event bus.
TEST(Validate, EventBusChannelsAreNotChecked) {
  Configuration config = NewBuilder().WithEventOutput("Notes").BuildOrThrow();
  EXPECT_EQ(config.GetBusCount(MediaTypeEvent, DirectionOutput), 1);
}

TEST(Validate, CollectedErrorsComeFirst) {
  // Static storage keeps the definition's address valid for as long as an error may refer to it.
  static constexpr base::ErrorDef ErrA{"first problem"};
  // This builder also has a bad channel count and no output bus, yet neither is mentioned: errors
  // collected through Err end the validation early. They are joined by newlines in the order they
  // were added, and Is still finds ErrA inside the joined error.
  const base::Error err = NewBuilder()
                              .Err(ErrA)
                              .Err(base::Error::New("second problem"))
                              .WithAudioInput("In", 0)
                              .Validate();
  EXPECT_EQ(err.Message(), "builder errors: first problem\nsecond problem");
  EXPECT_TRUE(base::Is(err, ErrA));
  EXPECT_FALSE(base::Is(err, ErrNoMainOutputBus));
}

TEST(Build, ReturnsTheLayoutOrTheError) {
  auto good = NewBuilder().WithStereoInput("In").WithStereoOutput("Out").Build();
  // Ends the test on failure, so the value is only read when the build succeeded.
  ASSERT_TRUE(good.Ok());
  EXPECT_EQ(good.value.GetBusCount(MediaTypeAudio, DirectionInput), 1);
  auto bad = NewBuilder().WithStereoInput("In").Build();
  EXPECT_TRUE(base::Is(bad.error, ErrNoMainOutputBus));
}

// A builder can be used again after building. Both layouts come from the same bus descriptions, so
// each build must give its buses new activation flags; otherwise switching the input off in first
// would also switch it off in second.
TEST(Build, EachLayoutSwitchesItsOwnBuses) {
  Builder b;
  b.WithStereoInput("In").WithStereoOutput("Out");
  Configuration first = b.BuildOrThrow();
  Configuration second = b.BuildOrThrow();
  ASSERT_TRUE(first.SetBusActive(MediaTypeAudio, DirectionInput, 0, false).Ok());
  EXPECT_FALSE(first.GetBusInfo(MediaTypeAudio, DirectionInput, 0)->Active());
  EXPECT_TRUE(second.GetBusInfo(MediaTypeAudio, DirectionInput, 0)->Active());
}

TEST(BuildOrThrow, ThrowsTheValidationMessage) {
  try {
    NewBuilder().WithAudioOutput("Out", 64).BuildOrThrow();
    // Reached only if BuildOrThrow returns normally, since a throw jumps straight to the handler.
    FAIL() << "no failure raised";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "channel count exceeds maximum: 64 exceeds 32 for bus \"Out\"");
  }
}

// A failed ASSERT returns from this helper only, and it needs a void function to do so. The one on
// in and out protects the dereferences that follow.
void expectStereoLayout(const Configuration& config) {
  ASSERT_EQ(config.AudioBuses().size(), 2u);
  EXPECT_TRUE(config.EventBuses().empty());
  const auto in = config.GetBusInfo(MediaTypeAudio, DirectionInput, 0);
  const auto out = config.GetBusInfo(MediaTypeAudio, DirectionOutput, 0);
  ASSERT_TRUE(in && out);
  EXPECT_EQ(in->name, "Stereo In");
  EXPECT_EQ(out->name, "Stereo Out");
  // The loop works on copies of the two snapshots, so this also shows that a copied Info keeps its
  // shared flag.
  for (const Info& bus : {*in, *out}) {
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, TypeMain);
    EXPECT_EQ(bus.mediaType, MediaTypeAudio);
    EXPECT_TRUE(bus.Active());
    EXPECT_TRUE(bus.DefaultActive());
    EXPECT_TRUE(bus.HasSharedFlag());
  }
  EXPECT_EQ(in->direction, DirectionInput);
  EXPECT_EQ(out->direction, DirectionOutput);
}

TEST(Layouts, EffectStereoHoldsTheTwoStereoBuses) { expectStereoLayout(EffectStereo()); }

// Two calls must not hand out the same flags, as a layout built once and then copied might do.
TEST(Layouts, EachCallHasItsOwnFlags) {
  Configuration a = EffectStereo();
  Configuration b = EffectStereo();
  ASSERT_TRUE(a.SetBusActive(MediaTypeAudio, DirectionOutput, 0, false).Ok());
  EXPECT_TRUE(b.GetBusInfo(MediaTypeAudio, DirectionOutput, 0)->Active());
}

}  // namespace
}  // namespace zarnek::bus
