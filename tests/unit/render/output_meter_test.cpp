// The output meter's peak and clip count, wherever in a call the loudest
// samples fall and whatever the call's length.
#include "output_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace sondrel::render {
namespace {

// With up to 40 samples and the loud one at each index in turn, every length and position is
// tried. The loud sample is negative, so the expected 1.5 shows that the peak is a magnitude.
TEST(OutputMeter, PeakAndClipsWhereverTheyFall) {
  for (std::int64_t count = 1; count <= 40; ++count) {
    for (std::int64_t at = 0; at < count; ++at) {
      SCOPED_TRACE(::testing::Message() << "sample " << at << " of " << count);
      std::vector<float> samples(static_cast<size_t>(count), 0.25f);
      samples[at] = -1.5f;
      // A NaN right behind the loud sample must neither replace the peak already held nor count as
      // a clip. The last index has no room for one.
      if (at + 1 < count) samples[at + 1] = std::numeric_limits<float>::quiet_NaN();
      OutputMeter meter(0, true);
      meter.Apply(samples.data(), count);
      EXPECT_EQ(meter.Peak(), 1.5);
      EXPECT_EQ(meter.Clipped(), 1);
    }
  }
}

TEST(OutputMeter, AccumulatesOverCallsAndCountsOnlyForIntegerFormats) {
  std::vector<float> quiet = {0.5f, -0.75f, 0.1f};
  // Only 1.25, -2.0 and -1.0000001 exceed full scale; exactly 1.0 is not a clip. That makes 3 per
  // call, and 6 over the two loud calls.
  std::vector<float> loud = {1.25f, -2.0f, 1.0f, 0.0f, -1.0000001f};
  OutputMeter integer(0, true), floating(0, false);
  for (auto* meter : {&integer, &floating}) {
    meter->Apply(loud.data(), static_cast<std::int64_t>(loud.size()));
    meter->Apply(quiet.data(), static_cast<std::int64_t>(quiet.size()));
    meter->Apply(loud.data(), static_cast<std::int64_t>(loud.size()));
    EXPECT_EQ(meter->Peak(), 2.0);
  }
  EXPECT_EQ(integer.Clipped(), 6);
  EXPECT_EQ(floating.Clipped(), 0);
}

}  // namespace
}  // namespace sondrel::render

namespace sondrel::render {
namespace {

TEST(OutputMeter, DbfsTextForEveryKindOfLevel) {
  struct Case {
    double level;
    const char* text;
  };
  // The text is 20 * log10(level) with a forced sign and two decimals: 2.0 gives 6.0206, so
  // "+6.02".
  const Case cases[] = {
      {1.0, "+0.00"},
      {2.0, "+6.02"},
      {0.5, "-6.02"},
      {0.0, "-inf"},
      {std::numeric_limits<double>::infinity(), "+inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDbfs(c.level), c.text) << c.level;
}

}  // namespace
}  // namespace sondrel::render
