// ProcessAudio allocates nothing: many blocks with parameter and model changes, counted
// by the allocation counter this program links.
#include <gtest/gtest.h>

#include <memory>

#include "alloc_count.h"
#include "harness.h"

namespace sondrel::crossfeed {
namespace {

using zarnek::testsupport::allocations;
using zarnek::testsupport::counting;

// Counting is on only around the code under test, so building the harness and the noise stays out
// of the figure. The views are set once by hand, because the harness's own Process allocates an
// output buffer on each call.
TEST(CrossfeedProcessAllocations, NoneWhileProcessing) {
  // The counter sees allocations at all.
  counting = true;
  auto probe = std::make_unique<int>(1);
  counting = false;
  // A counter that missed this allocation would let the zero checks below pass without proving
  // anything.
  ASSERT_EQ(allocations.load(), 1);

  for (bool retained : {false, true}) {
    testing::Harness h(retained, 44100);
    testing::Stereo buffer = testing::Noise(4096, 50);
    const zarnek::process::ContextControl core(*h.context);
    core.Input() = {zarnek::process::ChannelView(buffer.left),
                    zarnek::process::ChannelView(buffer.right)};
    core.Output() = {zarnek::process::ChannelView(buffer.left),
                     zarnek::process::ChannelView(buffer.right)};
    allocations = 0;
    counting = true;
    for (int block = 0; block < 2000; ++block) {
      const double v = (block % 7) / 6.0;
      h.processor->AutomationParameterChanged(kEffectID, v);
      if (block % 3 == 0) h.processor->AutomationParameterChanged(kModelID, (block % 9) / 8.0);
      if (block % 5 == 0) h.processor->AutomationParameterChanged(kPolarityID, block % 2);
      // Lengths stay within 1 to 4096, the buffer size: block 0 takes 1 frame, block 1 takes 38,
      // and block 111 wraps round to 12.
      core.SetNumSamples(1 + (block * 37) % 4096);
      h.processor->ProcessAudio(*h.context);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0) << "retained " << retained;
  }
}

}  // namespace
}  // namespace sondrel::crossfeed
