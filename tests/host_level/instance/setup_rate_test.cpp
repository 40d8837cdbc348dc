// The sample rate of a set-up as every class answers it: a rate that is not
// finite and positive is refused, and the set-up in place stays; any other
// rate is the processor's to judge, and the crossfeed keeps its own range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "module_host.h"
#include "stereo_block.h"
#include "vst3/constants.h"

namespace zarnek::testhost {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct RateCase {
  const char* name;
  const char* modulePath;
  double rate;
  vst3::tresult expected;
};

class SetUpRate : public ::testing::TestWithParam<RateCase> {};

// Each class is set up properly first, then offered the rate; a refused rate
// leaves the first set-up rendering.
TEST_P(SetUpRate, IsAnsweredAlikeByEveryClass) {
  const RateCase& c = GetParam();
  const SharedModule& module = SharedModule::Load(c.modulePath);
  ASSERT_NE(module.Factory(), nullptr) << module.Error();
  const std::vector<std::string> classes = module.AudioClassNames();
  ASSERT_FALSE(classes.empty());
  for (const std::string& name : classes) {
    SCOPED_TRACE(name);
    HostInstance h(module.Factory(), *module.ClassId(name));
    ASSERT_TRUE(h);
    ASSERT_EQ(h.component->lpVtbl->initialize(h.component, nullptr), vst3::kResultOk);
    vst3::ProcessSetup good{0, vst3::kSample32, 64, 48000};
    ASSERT_EQ(h.processor->lpVtbl->setupProcessing(h.processor, &good), vst3::kResultOk);
    vst3::ProcessSetup offered{0, vst3::kSample32, 64, c.rate};
    EXPECT_EQ(h.processor->lpVtbl->setupProcessing(h.processor, &offered), c.expected);
    if (c.expected != vst3::kResultOk) {
      ASSERT_EQ(h.component->lpVtbl->setActive(h.component, 1), vst3::kResultOk);
      ASSERT_EQ(h.processor->lpVtbl->setProcessing(h.processor, 1), vst3::kResultOk);
      StereoBlock block(64);
      EXPECT_EQ(h.processor->lpVtbl->process(h.processor, block.Prepare(64)), vst3::kResultOk)
          << "the 48000 Hz set-up is still in place";
    }
    h.Stop();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetUpRate,
    ::testing::Values(
        RateCase{"ExamplesNaN", ZARNEK_EXAMPLES_MODULE_PATH, std::nan(""), vst3::kResultFalse},
        RateCase{"ExamplesInfinity", ZARNEK_EXAMPLES_MODULE_PATH, kInf, vst3::kResultFalse},
        RateCase{"ExamplesMinusInfinity", ZARNEK_EXAMPLES_MODULE_PATH, -kInf, vst3::kResultFalse},
        RateCase{"ExamplesZero", ZARNEK_EXAMPLES_MODULE_PATH, 0.0, vst3::kResultFalse},
        RateCase{"ExamplesMinusZero", ZARNEK_EXAMPLES_MODULE_PATH, -0.0, vst3::kResultFalse},
        RateCase{"ExamplesMinusOne", ZARNEK_EXAMPLES_MODULE_PATH, -1.0, vst3::kResultFalse},
        RateCase{"ExamplesHuge", ZARNEK_EXAMPLES_MODULE_PATH, 1e300, vst3::kResultOk},
        RateCase{"ExamplesTiny", ZARNEK_EXAMPLES_MODULE_PATH, 5e-324, vst3::kResultOk},
        RateCase{"SondrelNaN", SONDREL_MODULE_PATH, std::nan(""), vst3::kResultFalse},
        RateCase{"SondrelInfinity", SONDREL_MODULE_PATH, kInf, vst3::kResultFalse},
        RateCase{"SondrelMinusOne", SONDREL_MODULE_PATH, -1.0, vst3::kResultFalse},
        RateCase{"SondrelBelowItsRange", SONDREL_MODULE_PATH, 7999, vst3::kResultFalse},
        RateCase{"SondrelLowest", SONDREL_MODULE_PATH, 8000, vst3::kResultOk},
        RateCase{"SondrelHighest", SONDREL_MODULE_PATH, 384000, vst3::kResultOk},
        RateCase{"SondrelAboveItsRange", SONDREL_MODULE_PATH, 384001, vst3::kResultFalse}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarnek::testhost
