// SetTarget's acceptance rule and the ramps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/param/builder.h"
#include "framework/param/smoother.h"

namespace zarnek::param {
namespace {

// Follows a Smoother from SetTarget through calls to Next until IsSmoothing turns false. SetTarget
// may ignore a value, Linear spreads the distance over a number of samples, and Exponential closes
// a fraction of the gap per sample. Once attached to a parameter, the smoother is fed by the
// parameter's setters.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SmootherSetTarget, IgnoresNonFiniteAndSmallChanges) {
  Smoother s(SmoothingType::Linear, 4, 0.1);
  s.SetTarget(kNaN);
  s.SetTarget(kInf);
  EXPECT_EQ(s.Target(), 0);
  EXPECT_FALSE(s.IsSmoothing());

  s.SetTarget(0.05);  // within the threshold of the target 0
  EXPECT_EQ(s.Target(), 0);
  EXPECT_FALSE(s.IsSmoothing());

  // A change equal to the threshold counts; just a smaller one is ignored.
  s.SetTarget(0.1);
  EXPECT_EQ(s.Target(), 0.1);
  EXPECT_TRUE(s.IsSmoothing());
}

// Comparisons with NaN are false, so even a tiny change is accepted.
TEST(SmootherSetTarget, NaNThresholdNeverSuppresses) {
  Smoother s(SmoothingType::Linear, 4, kNaN);
  s.SetTarget(1e-300);
  EXPECT_EQ(s.Target(), 1e-300);
  EXPECT_TRUE(s.IsSmoothing());
}

TEST(SmootherLinear, ReachesTheTargetInRateSamples) {
  Smoother s(SmoothingType::Linear, 4);
  s.Reset(1);
  s.SetTarget(3);
  // From 1 to 3 in 4 samples is 0.5 per sample; the fifth call stays on the target.
  const double expected[] = {1.5, 2.0, 2.5, 3.0, 3.0};
  for (double e : expected) EXPECT_DOUBLE_EQ(s.Next(), e);
  EXPECT_FALSE(s.IsSmoothing());
  EXPECT_EQ(s.Current(), 3);
}

TEST(SmootherLinear, ANewTargetRestartsFromTheCurrentValue) {
  Smoother s(SmoothingType::Linear, 2);
  s.SetTarget(4);
  EXPECT_DOUBLE_EQ(s.Next(), 2);
  // The step is worked out anew from the current 2: down to 0 in 2 samples is 1 each.
  s.SetTarget(0);
  EXPECT_DOUBLE_EQ(s.Next(), 1);
  EXPECT_DOUBLE_EQ(s.Next(), 0);
  EXPECT_FALSE(s.IsSmoothing());
}

// A rate of zero, below zero or NaN cannot divide the distance, so the first sample lands on the
// target.
TEST(SmootherLinear, RateBelowOneJumps) {
  for (double rate : {0.0, -5.0, kNaN}) {
    Smoother s(SmoothingType::Linear, rate);
    s.SetTarget(2);
    EXPECT_EQ(s.Next(), 2) << rate;
  }
}

TEST(SmootherExponential, ClosesAFractionEachSample) {
  Smoother s(SmoothingType::Exponential, 0.5);
  s.SetTarget(8);
  EXPECT_DOUBLE_EQ(s.Next(), 4);
  EXPECT_DOUBLE_EQ(s.Next(), 6);
  EXPECT_DOUBLE_EQ(s.Next(), 7);
  // Halving the gap approaches 8 without a natural end, so the smoother must finish on the exact
  // target and stop.
  for (int i = 0; i < 100; ++i) s.Next();
  EXPECT_EQ(s.Current(), 8);
  EXPECT_FALSE(s.IsSmoothing());
}

TEST(SmootherAttached, FollowsThePlainValue) {
  auto p = New(1, "Gain").Range(0, 10).Build();
  Smoother s(SmoothingType::Linear, 1);
  p->AttachSmoother(&s);
  EXPECT_EQ(p->GetSmoother(), &s);
  p->SetNormalized(0.5);
  // The smoother receives the plain value, 5, and not the position 0.5.
  EXPECT_EQ(s.Target(), 5);
  p->SetPlain(20);  // clamped to the range
  EXPECT_EQ(s.Target(), 10);
  p->SetNormalized(kNaN);
  EXPECT_EQ(s.Target(), 10);
  // After detaching, the parameter moves to 0 but the smoother keeps its last target.
  p->AttachSmoother(nullptr);
  p->SetNormalized(0);
  EXPECT_EQ(s.Target(), 10);
}

}  // namespace
}  // namespace zarnek::param
