// run() of an LV2 instance allocates nothing, takes no lock and never waits,
// across many blocks whose control values keep changing.
#include <gtest/gtest.h>

#include "alloc_count.h"
#include "lv2_host.h"
#include "rt_intercept.h"

namespace zarnek::lv2test {
namespace {

TEST(Lv2RealTime, RunNeitherAllocatesNorLocksNorWaits) {
  for (std::uint32_t index : {0u, 1u}) {
    HostFeatures features(true, 128);
    StereoInstance instance(DescriptorAt(SONDREL_LV2_MODULE_PATH, index), 48000, features, 3);
    ASSERT_TRUE(instance.Ok());
    instance.Start(300);
    instance.Run(300);  // the first run, outside the watch, as a host warms up
    testsupport::allocations = 0;
    testsupport::counting = true;
    sondrel_rt_watch(1);
    for (int block = 0; block < 200; ++block) {
      instance.controls = {static_cast<float>(block % 101), static_cast<float>(block % 3),
                           static_cast<float>(block % 2)};
      instance.Run(block % 2 == 0 ? 300 : 17);  // 300 runs in slices of 128
    }
    sondrel_rt_watch(0);
    testsupport::counting = false;
    EXPECT_EQ(testsupport::allocations, 0) << index;
    EXPECT_EQ(sondrel_rt_lock_calls(), 0)
        << index << " " << (sondrel_rt_first_call() ? sondrel_rt_first_call() : "");
    EXPECT_EQ(sondrel_rt_wait_calls(), 0) << index;
  }
}

}  // namespace
}  // namespace zarnek::lv2test
