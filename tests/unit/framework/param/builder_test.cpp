// Builder steps, the collected errors and TryBuild's validation.
#include <gtest/gtest.h>

#include <limits>

#include "framework/param/builder.h"
#include "framework/param/errors.h"

namespace zarnek::param {
namespace {

// Exercises the chain that New starts: steps shape the parameter, and TryBuild ends it with a
// parameter and one error that joins the problems found. A step given a bad value records an error
// and leaves the earlier setting alone, while checks that need the whole parameter (name, range,
// step span) run at the end. The parameter comes back even when the error is set, and Build hands
// it over without the error. Messages are compared as whole text, so wording, order and number
// format are part of the contract.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The starting point that later steps modify: range 0..1, no steps and automation on. Code that
// skips a step gets exactly these values.
TEST(Builder, NewGivesAnAutomatableUnitRangeParameter) {
  auto [p, err] = New(7, "Gain").TryBuild();
  ASSERT_TRUE(err.Ok()) << err.Message();
  EXPECT_EQ(p->id, 7u);
  EXPECT_EQ(p->name, "Gain");
  // Without a ShortName step the short name equals the full name.
  EXPECT_EQ(p->shortName, "Gain");
  EXPECT_EQ(p->unit, "");
  EXPECT_EQ(p->min, 0);
  EXPECT_EQ(p->max, 1);
  EXPECT_EQ(p->stepCount, 0);
  EXPECT_EQ(p->flags, kCanAutomate);
  EXPECT_EQ(p->unitID, 0);
  EXPECT_EQ(p->defaultValue, 0);
}

// The steps return something that can be chained further, and AddFlags adds to the automation flag
// instead of replacing it.
TEST(Builder, StepsShapeTheParameter) {
  auto [p, err] = New(1, "Mix")
                      .Range(0, 100)
                      .Unit("%")
                      .Default(50)
                      .AddFlags(kIsProgramChange)
                      .ShortName("M")
                      .TryBuild();
  ASSERT_TRUE(err.Ok()) << err.Message();
  EXPECT_EQ(p->unit, "%");
  EXPECT_EQ(p->shortName, "M");
  EXPECT_EQ(p->flags, kCanAutomate | kIsProgramChange);
  // Default takes a plain value, but defaultValue holds the normalised one: 50 in 0..100 is stored
  // as 0.5. The current value starts at the same position.
  EXPECT_EQ(p->defaultValue, 0.5);
  EXPECT_EQ(p->GetNormalized(), 0.5);
}

TEST(Builder, FlagShorthands) {
  struct Case {
    const char* what;
    Builder builder;
    std::uint32_t flags;
  };
  // The loop copies the Case because elements of a braced list are const; Build then runs on a
  // builder that may change. The removed case shows that kCanAutomate can be taken away again,
  // leaving the bypass bit alone.
  for (Case c : {Case{"hidden", New(1, "P").Hidden(), kCanAutomate | kIsHidden},
                 Case{"read-only", New(1, "P").ReadOnly(), kCanAutomate | kIsReadOnly},
                 Case{"bypass", New(1, "P").Bypass(), kCanAutomate | kIsBypass},
                 Case{"removed", New(1, "P").Bypass().RemoveFlags(kCanAutomate), kIsBypass},
                 Case{"other bits pass through", New(1, "P").AddFlags(0x40000000),
                      kCanAutomate | 0x40000000}}) {
    EXPECT_EQ(c.builder.Build()->flags, c.flags) << c.what;
  }
}

TEST(Builder, ToggleIsOneStepOverZeroToOne) {
  auto [p, err] = New(1, "Bypass").Toggle().Bypass().TryBuild();
  ASSERT_TRUE(err.Ok()) << err.Message();
  EXPECT_EQ(p->min, 0);
  EXPECT_EQ(p->max, 1);
  EXPECT_EQ(p->stepCount, 1);
  // A stepped parameter prints without decimals, so the top of the range reads "1", not "1.00".
  EXPECT_EQ(p->FormatValue(1), "1");
}

// Default(4) over 0..10 stores 0.4, and the refused value after it must neither overwrite that nor
// reset it to 0.
TEST(Builder, RefusedDefaultKeepsThePreviousOne) {
  for (double bad : {kNaN, kInf, -kInf}) {
    auto [p, err] = New(1, "P").Range(0, 10).Default(4).Default(bad).TryBuild();
    EXPECT_EQ(p->defaultValue, 0.4);
    EXPECT_TRUE(base::Is(err, ErrInvalidNumber));
  }
  // These three pin the spelling of non-finite numbers in errors: NaN has no sign, infinities
  // always carry one.
  EXPECT_EQ(New(1, "P").Default(kNaN).TryBuild().error.Message(),
            "default value NaN: invalid number");
  EXPECT_EQ(New(1, "P").Default(kInf).TryBuild().error.Message(),
            "default value +Inf: invalid number");
  EXPECT_EQ(New(1, "P").Default(-kInf).TryBuild().error.Message(),
            "default value -Inf: invalid number");
}

TEST(Builder, NegativeStepsAreRefused) {
  // A range of 0..3 spans the 3 steps that remain in force, so validation adds nothing and the
  // message holds just the refused step.
  auto [p, err] = New(1, "P").Range(0, 3).Steps(3).Steps(-1).TryBuild();
  EXPECT_EQ(p->stepCount, 3);
  EXPECT_EQ(err.Message(), "step count -1: invalid step count");
  EXPECT_TRUE(base::Is(err, ErrInvalidStepCount));
}

// The name check fails, yet 25 in 0..100 must still end up as the current value 0.25. A caller
// that keeps the parameter despite the error gets a consistent one.
TEST(Builder, DefaultIsAppliedEvenWhenValidationFails) {
  auto [p, err] = New(1, "").Range(0, 100).Default(25).TryBuild();
  EXPECT_TRUE(base::Is(err, ErrMissingName));
  EXPECT_EQ(p->GetNormalized(), 0.25);
}

// The message is the complete joined text, while sentinel is one error that base::Is must find in
// it. A row with two problems therefore lists both lines but checks a single sentinel.
struct ValidationCase {
  const char* what;
  Builder builder;
  const char* message;
  const base::ErrorDef* sentinel;
};

class Validation : public testing::TestWithParam<ValidationCase> {};

TEST_P(Validation, ReportsTheExactMessage) {
  // GetParam returns a const reference, so the case is copied to let TryBuild run on a builder of
  // its own.
  ValidationCase c = GetParam();
  auto [p, err] = c.builder.TryBuild();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(err.Message(), c.message) << c.what;
  EXPECT_TRUE(base::Is(err, *c.sentinel)) << c.what;
}

// The range check needs max greater than min, and a comparison with NaN is false, so NaN bounds
// fail it too. Steps need max - min to equal the count: 0..10 is 10, not 2. An infinite max passes
// the plain range check, so the logarithmic mapping has its own test for a finite span.
// Logarithmic(-1) is refused in the step itself, which is why that message has no parameter name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Validation,
    testing::Values(
        ValidationCase{"missing name", New(1, ""), "parameter name must not be empty",
                       &ErrMissingName},
        ValidationCase{"reversed range", New(1, "Gain").Range(10, 0),
                       "\"Gain\": min 10, max 0: parameter max must be greater than min",
                       &ErrInvalidRange},
        ValidationCase{"empty range", New(1, "Gain").Range(3, 3),
                       "\"Gain\": min 3, max 3: parameter max must be greater than min",
                       &ErrInvalidRange},
        ValidationCase{"NaN bound", New(1, "Gain").Range(kNaN, 1),
                       "\"Gain\": min NaN, max 1: parameter max must be greater than min",
                       &ErrInvalidRange},
        ValidationCase{"large bounds in exponent form", New(1, "F").Range(1e6, 0.0001),
                       "\"F\": min 1e+06, max 0.0001: parameter max must be greater than min",
                       &ErrInvalidRange},
        ValidationCase{"name with a quote", New(1, "a\"b").Range(1, 0),
                       "\"a\\\"b\": min 1, max 0: parameter max must be greater than min",
                       &ErrInvalidRange},
        ValidationCase{"steps do not span the range", New(1, "Mode").Range(0, 10).Steps(2),
                       "\"Mode\": range 0..10 does not span 2 steps: invalid step count",
                       &ErrInvalidStepCount},
        ValidationCase{"steps with a NaN span", New(1, "Mode").Range(0, kNaN).Steps(2),
                       "\"Mode\": min 0, max NaN: parameter max must be greater than min\n"
                       "\"Mode\": range 0..NaN does not span 2 steps: invalid step count",
                       &ErrInvalidStepCount},
        ValidationCase{"logarithmic and stepped", New(1, "L").Range(0, 2).Steps(2).Logarithmic(10),
                       "\"L\": logarithmic normalization requires a continuous parameter: "
                       "invalid step count",
                       &ErrInvalidStepCount},
        ValidationCase{"logarithmic over an infinite span",
                       New(1, "L").Range(0, kInf).Logarithmic(10),
                       "\"L\": logarithmic normalization requires a finite range span: "
                       "parameter max must be greater than min",
                       &ErrInvalidRange},
        ValidationCase{"logarithmic factor refused", New(1, "L").Logarithmic(-1),
                       "logarithmic factor -1: invalid number", &ErrInvalidNumber}));

// An error handed in through Err is joined without the parameter name or any other prefix, and its
// sentinel can still be found under the "ctx" wrapping.
TEST(Validation, CallerErrorIsReportedAsIs) {
  auto [p, err] = New(1, "L").Err(base::Error::Wrap("ctx", ErrUnknownOption)).TryBuild();
  EXPECT_EQ(err.Message(), "ctx: unknown option");
  EXPECT_TRUE(base::Is(err, ErrUnknownOption));
}

// Errors recorded by steps come first, then those from validation: name, then range. The refused
// -1 leaves the step count at 0, so no message about the span follows.
TEST(Validation, SeveralProblemsAreJoinedInOrder) {
  auto [p, err] = New(1, "").Range(1, 0).Steps(-1).TryBuild();
  EXPECT_EQ(err.Message(),
            "step count -1: invalid step count\n"
            "parameter name must not be empty\n"
            "\"\": min 1, max 0: parameter max must be greater than min");
  EXPECT_TRUE(base::Is(err, ErrInvalidStepCount));
  EXPECT_TRUE(base::Is(err, ErrMissingName));
  EXPECT_TRUE(base::Is(err, ErrInvalidRange));
  // A sentinel that was not joined must not match, otherwise the three checks above would prove
  // nothing.
  EXPECT_FALSE(base::Is(err, ErrNoOptions));
}

TEST(Validation, BuildReturnsTheParameterOfAFailedValidation) {
  auto p = New(1, "Mode").Range(0, 10).Steps(2).Build();
  ASSERT_NE(p, nullptr);
  // The stepped mapping divides by the step count, not the range.
  EXPECT_EQ(p->Normalize(1), 0.5);
  // The top position gives min plus 2 steps, which is 2 and not the range's max of 10.
  EXPECT_EQ(p->Denormalize(1), 2);
}

}  // namespace
}  // namespace zarnek::param
