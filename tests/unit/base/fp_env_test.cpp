/*
 * Checks that a DefaultFpEnvironment scope computes as in the default floating-point state
 * whatever the host has set, and gives the host its state back on leaving. On x86 the control
 * register is set to several host modes and compared before and after; a last test does the same
 * for the rounding mode through the standard library.
 */
#include "base/fp_env.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace zarnek::base {
namespace {

// Kept out of the optimiser's sight so the arithmetic runs at run time.
volatile double smallest = std::numeric_limits<double>::denorm_min();
volatile double third = 1.0 / 3.0;

// Gives twice the smallest denormal, which is itself denormal; flushing denormals would turn it
// into 0.
double halveDenormal() { return smallest * 4.0 / 2.0; }
// The stored third lies just below 1/3, so the product is rounded: to nearest gives 1, toward zero
// the next double below 1.
double oneThirdTimesThree() { return third * 3.0; }

#if defined(__x86_64__) || defined(__i386__)
constexpr std::uint32_t kFlushToZero = 0x8000;
constexpr std::uint32_t kDenormalsAreZero = 0x0040;
constexpr std::uint32_t kRoundTowardZero = 0x6000;

struct HostCsr {
  std::uint32_t value;
  const char* name;
};

class DefaultFpEnvironmentTest : public testing::TestWithParam<HostCsr> {
 protected:
  void SetUp() override { saved_ = _mm_getcsr(); }
  // Runs even after a failed ASSERT, so a host mode does not leak into later tests.
  void TearDown() override { _mm_setcsr(saved_); }
  std::uint32_t saved_ = 0;
};

TEST_P(DefaultFpEnvironmentTest, ComputesInTheDefaultEnvironmentAndRestoresTheHosts) {
  double expectDenormal;
  double expectThird;
  {
    DefaultFpEnvironment reference;
    expectDenormal = halveDenormal();
    expectThird = oneThirdTimesThree();
  }
  // A reference of 0 would let a scope that flushes denormals pass.
  ASSERT_NE(expectDenormal, 0.0);

  std::uint32_t host = GetParam().value;
  _mm_setcsr(host);
  double gotDenormal;
  double gotThird;
  {
    DefaultFpEnvironment scope;
    // The low six bits are sticky exception flags that arithmetic may already have set, so they
    // are masked out.
    EXPECT_EQ(_mm_getcsr() & ~0x3Fu, 0x1F80u);
    gotDenormal = halveDenormal();
    gotThird = oneThirdTimesThree();
  }
  EXPECT_EQ(_mm_getcsr(), host) << "the host's register, flags included, is restored";
  EXPECT_EQ(gotDenormal, expectDenormal);
  EXPECT_EQ(gotThird, expectThird);
}

// The value 0x3F sets all six exception flags beforehand, and clearing 0x0200 unmasks division by
// zero.
INSTANTIATE_TEST_SUITE_P(
    HostModes, DefaultFpEnvironmentTest,
    testing::Values(HostCsr{0x1F80, "Default"},
                    HostCsr{0x1F80 | kFlushToZero | kDenormalsAreZero, "FlushToZero"},
                    HostCsr{0x1F80 | kRoundTowardZero, "RoundTowardZero"},
                    HostCsr{0x1F80 | kFlushToZero | kDenormalsAreZero | kRoundTowardZero | 0x3F,
                            "AllChangedWithFlags"},
                    HostCsr{0x1F80 & ~0x0200u, "DivideByZeroUnmasked"}),
    [](const testing::TestParamInfo<HostCsr>& info) { return info.param.name; });

TEST(DefaultFpEnvironment, FlagsRaisedInsideDoNotReachTheHost) {
  std::uint32_t saved = _mm_getcsr();
  _mm_setcsr(0x1F80);
  {
    DefaultFpEnvironment scope;
    // This product is inexact and raises a flag inside the scope; volatile keeps the result from
    // being discarded.
    volatile double inexact = oneThirdTimesThree();
    (void)inexact;
  }
  EXPECT_EQ(_mm_getcsr(), 0x1F80u);
  _mm_setcsr(saved);
}
#endif

TEST(DefaultFpEnvironment, RestoresTheHostsRoundingMode) {
  int saved = std::fegetround();
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  {
    DefaultFpEnvironment scope;
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  }
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  std::fesetround(saved);
}

}  // namespace
}  // namespace zarnek::base
