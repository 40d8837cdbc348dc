/*
 * Checks the filter design behind the crossfeed from its coefficients alone, without relying on
 * the processing code for most of it. Sections from NewShape are evaluated as transfer functions
 * and compared with a gain table, with the model rows and with the design formula. The remaining
 * tests take the design to its limits: angles above pi, a zero angle and an overflowing width
 * term. The final one runs audio through whole networks near the critical rates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

#include "sondrel/crossfeed.h"

namespace sondrel::crossfeed {
namespace {

constexpr double kPi = 3.14159265358979323846;

// |H(e^{j 2 pi f / rate})| of one section, evaluated directly from its coefficients.
double magnitude(const zarnek::biquad::Coefficients& c, double f, double rate) {
  // z1 stands for a delay of one sample at frequency f; the leading 1 in the denominator below
  // means that the coefficients are already divided by a0.
  const std::complex<double> z1 = std::polar(1.0, -2 * kPi * f / rate);
  const std::complex<double> z2 = z1 * z1;
  return std::abs((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2));
}

double decibels(double gain) { return 20 * std::log10(gain); }

TEST(CrossfeedDesign, ChainGainsAt44100MatchTheModelTable) {
  struct Row {
    int model;
    double gains[4];
  };
  const double frequencies[4] = {100, 1000, 10000, 20000};
  const Row rows[] = {{0, {-0.8, -13.9, -16.0, -17.9}},
                      {1, {-0.1, -8.2, -9.1, -13.8}},
                      {2, {-0.5, -13.6, -15.9, -19.9}}};
  for (const Row& row : rows) {
    for (int k = 0; k < 4; ++k) {
      double chain = 1;
      for (int i = 0; i < kShapeCount; ++i) {
        // Sections in series multiply their linear gains, so the conversion to decibels comes
        // after the loop. The 0.05 tolerance is half a unit of the table's last digit.
        chain *= magnitude(NewShape(row.model, i, 44100), frequencies[k], 44100);
      }
      EXPECT_NEAR(decibels(chain), row.gains[k], 0.05)
          << "model " << row.model << " at " << frequencies[k] << " Hz";
    }
  }
}

TEST(CrossfeedDesign, SectionGainsAtZeroAndAtTheirFrequency) {
  for (double rate : {8000.0, 44100.0, 48000.0, 96000.0, 384000.0}) {
    for (int m = 0; m < kModelCount; ++m) {
      for (int i = 0; i < kShapeCount; ++i) {
        const ShapeRow& row = kModels[m][i];
        // Sections at or above half the rate are skipped, as their nominal frequency cannot be
        // measured there; at 8000 Hz this drops an 8000 Hz peak.
        if (row.frequency >= rate / 2) continue;
        const zarnek::biquad::Section s = NewShape(m, i, rate);
        SCOPED_TRACE(::testing::Message() << "model " << m << " shape " << i << " at " << rate);
        // At 0 Hz z is 1, so the gain is just the sum of the b terms over the sum of the a terms.
        EXPECT_NEAR((s.b0 + s.b1 + s.b2) / (1 + s.a1 + s.a2), 1.0, 1e-9);
        // Peaking sections reach their full gain at the centre, the shelf half of it.
        const double expected = i == 0 ? row.gain / 2 : row.gain;
        EXPECT_NEAR(decibels(magnitude(s, row.frequency, rate)), expected, 1e-6);
        EXPECT_EQ(s.d0, 0);
        EXPECT_EQ(s.d1, 0);
      }
    }
  }
}

TEST(CrossfeedDesign, ShelfTendsToItsFullGainTowardsHalfTheRate) {
  for (int m = 0; m < kModelCount; ++m) {
    const zarnek::biquad::Section s = NewShape(m, 0, 192000);
    // 95000 Hz is just short of half the rate, 96000 Hz, so the shelf is close to its full gain
    // but not exactly there, hence the wide tolerance.
    EXPECT_NEAR(decibels(magnitude(s, 95000, 192000)), kModels[m][0].gain, 0.2) << m;
  }
}

// For a peaking section, B1 / (B0 + B2) = -cos w0 and alpha = A (1 - A2) / (1 + A2).
struct PeakTerms {
  double cosine;
  double alpha;
};
PeakTerms peakTerms(const zarnek::biquad::Section& s, double gainDb) {
  // Dividing by 40 and not 20 gives the square root of the amplitude gain: 40 dB yields 10, not
  // 100.
  const double a = std::pow(10.0, gainDb / 40);
  return {-s.b1 / (s.b0 + s.b2), a * (1 - s.a2) / (1 + s.a2)};
}

TEST(CrossfeedDesign, FrequencyAboveHalfTheRateUsesUnclampedAngle) {
  // Model 1's 12000 Hz peak at 22050 Hz: w0 is above pi.
  const double w0 = 2 * kPi * 12000 / 22050;
  ASSERT_GT(w0, kPi);
  const zarnek::biquad::Section s = NewShape(1, 2, 22050);
  const PeakTerms t = peakTerms(s, kModels[1][2].gain);
  EXPECT_NEAR(t.cosine, std::cos(w0), 1e-12);
  const double s0 = std::sin(w0);
  // The sine is negative here, but it both divides inside the odd function sinh and multiplies
  // outside, so alpha stays positive. The relative tolerance of 1e-9 is too tight to replace 3.141
  // by kPi.
  const double expectedAlpha =
      std::sinh(3.141 * 1.0 * (std::log(2.0) / 2) * std::sqrt((1 + std::cos(w0)) / 2) / s0) * s0;
  EXPECT_NEAR(t.alpha / expectedAlpha, 1.0, 1e-9);
}

TEST(CrossfeedDesign, ZeroSineGivesZeroAlpha) {
  // An unbounded design rate makes w0 exactly 0.
  const double rate = std::numeric_limits<double>::infinity();
  for (int m = 0; m < kModelCount; ++m) {
    // Starts at 1 because the peak formulas do not apply to the shelf, which is checked on its own
    // below.
    for (int i = 1; i < kShapeCount; ++i) {
      const zarnek::biquad::Section s = NewShape(m, i, rate);
      EXPECT_NEAR(peakTerms(s, kModels[m][i].gain).alpha, 0.0, 1e-15);
      EXPECT_DOUBLE_EQ(s.b0, 1.0);
      EXPECT_DOUBLE_EQ(s.b1, -2.0);
      EXPECT_DOUBLE_EQ(s.a2, 1.0);
    }
    const zarnek::biquad::Section shelf = NewShape(m, 0, rate);
    const double a = std::pow(10.0, kModels[m][0].gain / 40);
    EXPECT_DOUBLE_EQ(shelf.b0, a * a);
    EXPECT_DOUBLE_EQ(shelf.b1, -2 * a * a);
    EXPECT_DOUBLE_EQ(shelf.a1, -2.0);
    EXPECT_DOUBLE_EQ(shelf.a2, 1.0);
  }
}

bool finite(const zarnek::biquad::Section& s) {
  return std::isfinite(s.b0) && std::isfinite(s.b1) && std::isfinite(s.b2) && std::isfinite(s.a1) &&
         std::isfinite(s.a2);
}

TEST(CrossfeedDesign, OverflowingDesignBecomesTheIdentity) {
  // At 8000 Hz model 0's 8000 Hz peak has sin w0 of about 1e-16.
  const zarnek::biquad::Section s = NewShape(0, 2, 8000);
  EXPECT_EQ(s.b0, 1);
  EXPECT_EQ(s.b1, 0);
  EXPECT_EQ(s.b2, 0);
  EXPECT_EQ(s.a1, 0);
  EXPECT_EQ(s.a2, 0);
  // A few hertz away the design is the ordinary one again.
  EXPECT_NE(NewShape(0, 2, 8020).b1, 0);
}

TEST(CrossfeedDesign, RetainedNetworkStaysFiniteNearPeakFrequencies) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> input(3000);
  for (float& v : input) v = dist(rng);
  // Each range covers 211 rates, around the 8000 Hz and 12000 Hz peaks. Retained networks are used
  // because they design all their sections at the actual rate.
  for (int from : {7990, 11900}) {
    for (int rate = from; rate <= from + 210; ++rate) {
      for (int m = 0; m < kModelCount; ++m) {
        auto network = NewCrossfeed(true, rate);
        network->SelectModel(m, true);
        for (int p = 0; p < 2; ++p) {
          for (int i = 0; i < kShapeCount; ++i) {
            ASSERT_TRUE(finite(network->Shape(p, i))) << rate << " model " << m;
          }
        }
        float peak = 0;
        for (std::size_t n = 0; n < input.size(); ++n) {
          // Stepping by 7 modulo 3000 visits every input sample once in another order, so the
          // second channel differs from the first without a second signal.
          const Frame f = network->Sample(input[n], input[(n * 7) % input.size()], 0.8f, 1.0f);
          ASSERT_TRUE(std::isfinite(f.out0) && std::isfinite(f.out1)) << rate << " model " << m;
          peak = std::max({peak, std::fabs(f.out0), std::fabs(f.out1)});
        }
        EXPECT_LT(peak, 20.0f) << rate << " model " << m;
      }
    }
  }
}

}  // namespace
}  // namespace sondrel::crossfeed
