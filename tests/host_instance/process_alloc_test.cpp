// After set-up, process allocates nothing: every heap allocation of this
// process (the loaded module's included) is counted while blocks with
// parameter changes run through the binary interface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "alloc_count.h"
#include "fake_host.h"
#include "module_host.h"

namespace sondrel::testhost {
namespace {

using testsupport::allocations;
using testsupport::counting;

struct AllocCase {
  const char* module;
  const char* className;
  const char* name;
};

class ProcessAllocations : public ::testing::TestWithParam<AllocCase> {};

// Runs 500 blocks of varying length with parameter changes on a started instance and expects a
// count of zero. Buffers, input signal and instance are all made before counting begins.
TEST_P(ProcessAllocations, NoneAfterSetUp) {
  const AllocCase& c = GetParam();
  LoadedModule& module = LoadedModule::Load(c.module);
  ASSERT_NE(module.factory(), nullptr) << module.error();
  auto cid = module.classId(c.className);
  ASSERT_TRUE(cid.has_value());
  HostInstance h(module.factory(), *cid);
  // The prefix test lets only classes whose name begins with "Sondrel" skip when no instance is
  // made; for another class the next assertion fails.
  if (!h && std::string(c.className).rfind("Sondrel", 0) == 0) {
    GTEST_SKIP() << c.className << " makes no processor yet";
  }
  ASSERT_TRUE(h);
  ASSERT_TRUE(h.start(48000, 512));
  StereoBlock block(512);
  FakeParameterChanges changes;
  for (std::size_t i = 0; i < 512; ++i) {
    block.in[0][i] = float(i % 17) / 17.0f - 0.5f;
    block.in[1][i] = float(i % 23) / 23.0f - 0.5f;
  }
  // One warm-up block outside the count.
  h.processor->lpVtbl->process(h.processor, block.prepare(512));

  allocations = 0;
  counting = true;
  for (int round = 0; round < 500; ++round) {
    // The change list is refilled inside the counted span, so an allocation made by the list
    // itself would count as well.
    changes.clear();
    changes.add(0, round % 512, (round % 100) / 100.0);
    changes.add(0, (round * 7) % 512, 0.5);
    changes.add(1, (round * 3) % 512, (round % 3) / 2.0);
    changes.add(2, 255, (round % 2) ? 1.0 : 0.0);
    // The remainder is at most 480, so lengths run from 32 to 512 and never exceed the buffers;
    // round 1 gives 32 + 37 = 69.
    vst3::int32 frames = 32 + (round * 37) % 481;
    h.processor->lpVtbl->process(h.processor, block.prepare(frames, changes.get()));
  }
  // Counting stops before the expectation and stop(), whose allocations are not under test.
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  h.stop();
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ProcessAllocations,
    ::testing::Values(AllocCase{ZARNEK_TEST_MODULE_PATH, "Rounding Probe", "RoundingProbe"},
                      AllocCase{SONDREL_MODULE_PATH, "Sondrel", "Sondrel"},
                      AllocCase{SONDREL_MODULE_PATH, "Sondrel (Retained)", "SondrelRetained"}),
    [](const ::testing::TestParamInfo<AllocCase>& info) { return info.param.name; });

// Shows that the counter sees allocations on both sides of the binary interface; without that, the
// zero expected by NoneAfterSetUp would prove nothing.
TEST(AllocationCounter, SeesAllocationsOfTheTestAndOfTheModule) {
  counting = true;
  std::string* grown = new std::string(100, 'x');
  counting = false;
  delete grown;
  // exchange reads the count and clears it, so the second half starts from zero.
  EXPECT_GE(allocations.exchange(0), 1);

  LoadedModule& module = LoadedModule::Load(ZARNEK_TEST_MODULE_PATH);
  ASSERT_NE(module.factory(), nullptr) << module.error();
  auto cid = module.classId("Rounding Probe");
  ASSERT_TRUE(cid.has_value());
  counting = true;
  {
    HostInstance h(module.factory(), *cid);
    EXPECT_TRUE(h);
  }
  counting = false;
  EXPECT_GE(allocations.exchange(0), 1) << "an instance is built on the module's heap";
}

}  // namespace
}  // namespace sondrel::testhost
