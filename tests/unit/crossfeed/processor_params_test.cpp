/*
 * Pins down what a host sees of the processor apart from its normal audio: the parameter list and
 * its texts, the values the two change hooks store, and the outcome of Initialize. Changes go in
 * through the automation or controller hook and are read back from the registry as normalised
 * values, compared exactly rather than within a tolerance. The Initialize tests start from a new
 * processor, so the state before the call is known. One test runs audio, to show what comes out
 * when no network was made.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "harness.h"

namespace sondrel::crossfeed {
namespace {

using testing::Harness;

TEST(CrossfeedParameters, ThreeAutomatableControlsInIDOrder) {
  struct Expected {
    std::uint32_t id;
    const char* name;
    double max;
    int steps;
    double defaultPlain;
    const char* unit;
  };
  // Position in the registry and parameter id are the same number, so one row index serves for
  // both.
  const Expected expected[] = {
      {0, "Effect", 100, 0, 50, "%"}, {1, "Model", 2, 2, 0, ""}, {2, "Polarity", 1, 1, 0, ""}};
  for (bool retained : {false, true}) {
    auto processor = NewProcessor(retained);
    zarnek::param::Registry* params = processor->GetParameters();
    // Stops on a wrong count before the loop asks for three entries by index.
    ASSERT_EQ(params->Count(), 3);
    for (int i = 0; i < 3; ++i) {
      const zarnek::param::Parameter* p = params->GetByIndex(i);
      const Expected& e = expected[i];
      EXPECT_EQ(p->id, e.id);
      EXPECT_EQ(p->name, e.name);
      EXPECT_EQ(p->shortName, e.name);
      EXPECT_EQ(p->min, 0);
      EXPECT_EQ(p->max, e.max);
      EXPECT_EQ(p->stepCount, e.steps);
      EXPECT_EQ(p->unit, e.unit);
      EXPECT_EQ(p->flags, zarnek::param::kCanAutomate);
      // The current value and the default are checked separately: a new processor must start at
      // its default, and that default must map to the plain value, as 0.5 does to 50 for Effect.
      EXPECT_DOUBLE_EQ(p->GetPlain(), e.defaultPlain) << e.name;
      EXPECT_DOUBLE_EQ(p->Denormalize(p->defaultValue), e.defaultPlain) << e.name;
    }
    EXPECT_EQ(processor->GetBuses()->GetBusCount(zarnek::bus::MediaTypeAudio,
                                                 zarnek::bus::DirectionInput),
              1);
    EXPECT_EQ(processor->GetBuses()->GetBusCount(zarnek::bus::MediaTypeAudio,
                                                 zarnek::bus::DirectionOutput),
              1);
    EXPECT_EQ(processor->GetLatencySamples(), 0);
    EXPECT_EQ(processor->GetTailSamples(), 0);
  }
}

TEST(CrossfeedParameters, Texts) {
  auto processor = NewProcessor(false);
  zarnek::param::Registry* params = processor->GetParameters();
  struct Case {
    std::uint32_t id;
    double plain;
    const char* text;
  };
  // Effect is shown with two decimals. For the stepped controls the expected texts put a half on
  // the even index: Model 0.5 reads as 0 but 1.5 as 2, and Polarity 0.5 still reads as 0. Values
  // outside the range take the nearest end, so 2.6 names model 2 and -3 names model 0.
  const Case cases[] = {
      {0, 50, "50.00"},
      {0, 12.345, "12.35"},
      {1, 0, "handcrafted"},
      {1, 0.4, "handcrafted"},
      {1, 0.5, "handcrafted"},
      {1, 1, "matched IRCAM"},
      {1, 1.5, "matched HDPHX"},
      {1, 2.6, "matched HDPHX"},
      {1, -3, "handcrafted"},
      // A plain value that is not a number names the first model, as the stored value would.
      {1, std::numeric_limits<double>::quiet_NaN(), "handcrafted"},
      {2, 0, "+"},
      {2, 0.5, "+"},
      {2, 0.51, "-"},
      {2, 1, "-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(params->Get(c.id)->FormatPlain(c.plain), c.text) << c.id << " " << c.plain;
  }
}

TEST(CrossfeedParameters, ChangesStoreThe32BitProductAndIgnoreUnknownIDs) {
  Harness h(false);
  zarnek::param::Registry* params = h.processor->GetParameters();
  const double v = 0.123456789012345;
  h.processor->AutomationParameterChanged(kEffectID, v);
  // The product is formed in float and only the division back by 100 is in double, so the stored
  // value differs from `v` in its low bits. The second check makes sure that difference is really
  // there.
  const float plain = static_cast<float>(v) * 100.0f;
  EXPECT_EQ(params->Get(kEffectID)->GetNormalized(), double{plain} / 100);
  EXPECT_NE(params->Get(kEffectID)->GetNormalized(), v);

  h.processor->ControllerParameterChanged(kPolarityID, 1.0);
  EXPECT_EQ(params->Get(kPolarityID)->GetPlain(), 1);

  const double before[3] = {params->Get(0)->GetNormalized(), params->Get(1)->GetNormalized(),
                            params->Get(2)->GetNormalized()};
  // 3 is the first id past the last control and 0xFFFFFFFF the largest an id can hold; neither may
  // disturb a stored value.
  h.processor->AutomationParameterChanged(3, 0.7);
  h.processor->ControllerParameterChanged(0xFFFFFFFFu, 0.7);
  for (std::uint32_t id = 0; id < 3; ++id) EXPECT_EQ(params->Get(id)->GetNormalized(), before[id]);
}

// The automation hook maps a value through each range ahead of time; the
// controller hook through the parameter's own mapping. Both store the same
// bits for every control and value, and ignore the same values.
TEST(CrossfeedParameters, AutomationStoresWhatTheControllerStores) {
  const double inf = std::numeric_limits<double>::infinity();
  // Covers both signed zeros, a value too small for a float, values outside 0 to 1, one too large
  // for a float, both infinities and NaN.
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           0.5,
                           0.25,
                           0.7,
                           1e-300,
                           0.999999999,
                           0.3,
                           0.37,
                           0.0101,
                           1.5,
                           -0.5,
                           1e300,
                           inf,
                           -inf,
                           0.123456789012345,
                           std::numeric_limits<double>::quiet_NaN()};
  for (std::uint32_t id = 0; id < 3; ++id) {
    for (double v : values) {
      // New harnesses for each value, so one that is ignored leaves the default in place and not
      // the result of an earlier value.
      Harness automated(false), controlled(false);
      automated.processor->AutomationParameterChanged(id, v);
      controlled.processor->ControllerParameterChanged(id, v);
      const auto bits = [id](Harness& h) {
        // Comparing bits tells 0.0 from -0.0 and lets two equal NaN patterns match, which
        // comparing doubles would not.
        return std::bit_cast<std::uint64_t>(h.processor->GetParameters()->Get(id)->GetNormalized());
      };
      EXPECT_EQ(bits(automated), bits(controlled)) << "id " << id << " value " << v;
    }
  }
  // Many values across the range, as a host's automation curve sends them.
  for (std::uint32_t id = 0; id < 3; ++id) {
    Harness automated(false), controlled(false);
    for (int k = 0; k <= 4096; ++k) {
      // k / 4096 alone fits a float exactly, so the small extra term is what makes narrowing lose
      // bits. At k = 4096 the sum is 1.000004096, which also tries a value just above the range.
      const double v = k / 4096.0 + k * 1e-9;
      automated.processor->AutomationParameterChanged(id, v);
      controlled.processor->ControllerParameterChanged(id, v);
      ASSERT_EQ(automated.processor->GetParameters()->Get(id)->GetNormalized(),
                controlled.processor->GetParameters()->Get(id)->GetNormalized())
          << "id " << id << " value " << v;
    }
  }
}

TEST(CrossfeedInitialize, AcceptsOnlyRatesFrom8000To384000) {
  struct Case {
    double rate;
    const char* error;
  };
  // A null error marks an accepted rate. Both limits are accepted themselves, and 7999 and 384001
  // lie just outside them. NaN is listed because it compares false with either limit, so a
  // careless range test could let it through.
  const Case cases[] = {{8000, nullptr},
                        {384000, nullptr},
                        {44100, nullptr},
                        {7999, "unsupported Sondrel sample rate 7999"},
                        {384001, "unsupported Sondrel sample rate 384001"},
                        {400000, "unsupported Sondrel sample rate 400000"},
                        {1e6, "unsupported Sondrel sample rate 1e+06"},
                        {0, "unsupported Sondrel sample rate 0"},
                        {-48000, "unsupported Sondrel sample rate -48000"},
                        {std::nan(""), "unsupported Sondrel sample rate NaN"}};
  for (const Case& c : cases) {
    auto processor = NewProcessor(false);
    const zarnek::base::Error err = processor->Initialize(c.rate, 512);
    if (c.error == nullptr) {
      EXPECT_TRUE(err.Ok()) << c.rate << ": " << err.Message();
      EXPECT_EQ(processor->SampleRate(), c.rate);
    } else {
      EXPECT_EQ(err.Message(), c.error);
      // The processor is new, so 0 is the rate it had before the refused call.
      EXPECT_EQ(processor->SampleRate(), 0) << "a refused rate changes nothing";
    }
  }
}

// The harness is not used because its constructor calls Initialize at once, and the hook has to be
// registered before that call.
TEST(CrossfeedInitialize, InitialiseHookErrorIsReturnedAndNoNetworkIsMade) {
  auto processor = NewProcessor(false);
  const zarnek::base::ErrorDef hookFailed{"hook failed"};
  processor->OnInitialize([&](double, std::int32_t) { return zarnek::base::Error(hookFailed); });
  const zarnek::base::Error err = processor->Initialize(48000, 256);
  EXPECT_TRUE(zarnek::base::Is(err, hookFailed));
  // Without a network the processor keeps producing silence.
  auto context = std::move(zarnek::process::NewContext(4, processor->GetParameters()).value);
  // Outputs start at 9, so the zeros expected below must have been written by ProcessAudio, and
  // inputs of 1 would show up if they were passed through.
  std::vector<float> in{1, 1, 1, 1}, outL{9, 9, 9, 9}, outR{9, 9, 9, 9};
  const zarnek::process::ContextControl core(*context);
  core.Input() = {zarnek::process::ChannelView(in), zarnek::process::ChannelView(in)};
  core.Output() = {zarnek::process::ChannelView(outL), zarnek::process::ChannelView(outR)};
  core.SetNumSamples(4);
  processor->ProcessAudio(*context);
  EXPECT_EQ(outL, std::vector<float>(4, 0.0f));
  EXPECT_EQ(outR, std::vector<float>(4, 0.0f));
}

}  // namespace
}  // namespace sondrel::crossfeed
