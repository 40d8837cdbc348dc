// The edit controller's parameter services on the shared registry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/utf.h"
#include "core_fixture.h"
#include "vst3/records.h"
#include "vst3/types.h"

namespace zarnek::coretest {
namespace {

// The title and short title are UTF-16 fields of at most 128 units, decoded before comparing. Mix
// sits at index 1 of two, so the valid indices here are 0 and 1.
TEST(CoreParams, ListsTheRegistryInRegistrationOrder) {
  Core c;
  EXPECT_EQ(c.core->GetParameterCount(), 2);
  vst3::ParameterInfo mix{};
  ASSERT_TRUE(c.core->GetParameterInfo(1, mix).Ok());
  EXPECT_EQ(mix.id, kMix);
  EXPECT_EQ(base::TakeUTF16(mix.title, 128), "Mix");
  EXPECT_EQ(base::TakeUTF16(mix.shortTitle, 128), "Mix");
  EXPECT_EQ(base::TakeUTF16(mix.units, 128), "%");
  EXPECT_EQ(mix.stepCount, 0);
  EXPECT_EQ(mix.defaultNormalizedValue, 0.5);
  EXPECT_EQ(mix.unitId, 0);
  EXPECT_EQ(mix.flags, 1);
  // The two indices lie just outside the valid range: -1 below it, and 2, which equals the count.
  for (std::int32_t index : {-1, 2}) {
    vst3::ParameterInfo untouched;
    // A pattern fill makes any write to the refused record visible. Starting from zeros would hide
    // a call that clears the record before it rejects the index.
    std::memset(&untouched, 0xAB, sizeof untouched);
    const vst3::ParameterInfo copy = untouched;
    EXPECT_TRUE(base::Is(c.core->GetParameterInfo(index, untouched), vst3::ErrInvalidArgument))
        << index;
    EXPECT_EQ(std::memcmp(&untouched, &copy, sizeof copy), 0) << index;
  }
}

TEST(CoreParams, FormatsAndParsesThroughTheParameter) {
  Core c;
  // The normalised 0.5 is formatted on Mix's plain scale, where 1.0 stands for 100, so it reads
  // "50.00". Parsing goes the other way: "25" is taken as a plain value and comes back as 0.25.
  base::Result<std::string> text = c.core->GetParamStringByValue(kMix, 0.5);
  ASSERT_TRUE(text.Ok());
  EXPECT_EQ(text.value, "50.00");
  EXPECT_TRUE(base::Is(c.core->GetParamStringByValue(77, 0.5).error, vst3::ErrInvalidArgument));

  base::Result<double> value = c.core->GetParamValueByString(kMix, "25");
  ASSERT_TRUE(value.Ok());
  EXPECT_EQ(value.value, 0.25);
  EXPECT_FALSE(c.core->GetParamValueByString(kMix, "abc").Ok());
  EXPECT_TRUE(base::Is(c.core->GetParamValueByString(77, "25").error, vst3::ErrInvalidArgument));
}

TEST(CoreParams, ConvertsBetweenPlainAndNormalised) {
  Core c;
  EXPECT_EQ(c.core->NormalizedParamToPlain(kMix, 0.25), 25);
  EXPECT_EQ(c.core->PlainParamToNormalized(kMix, 75), 0.75);
  // These two conversions return a bare double and have no way to report an error, so an unknown
  // ID hands back its argument. That holds even for 42, which no normalised value could be.
  EXPECT_EQ(c.core->NormalizedParamToPlain(77, 0.33), 0.33) << "unknown IDs pass the value";
  EXPECT_EQ(c.core->PlainParamToNormalized(77, 42), 42);
}

TEST(CoreParams, SetStoresTheClampedValueAndTellsTheProcessorAfterwards) {
  // One value to set, what must read back afterwards, and whether the processor must be told about
  // it.
  struct Case {
    double value;
    double stored;
    bool notified;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Finite values outside 0 to 1 are clamped, so 1.7 gives 1.0 and -3 gives 0.0. NaN and minus
  // infinity read back as 0.5 and notify nobody, although the call still succeeds.
  const std::vector<Case> cases = {
      {0.25, 0.25, true}, {1.7, 1.0, true},  {-3, 0.0, true},
      {-0.0, 0.0, true},  {nan, 0.5, false}, {-std::numeric_limits<double>::infinity(), 0.5, false},
  };
  for (const Case& k : cases) {
    // A new core for each case keeps the stored value and the list of notifications free of the
    // case before.
    Core c;
    c.proc->onProcess = nullptr;
    EXPECT_TRUE(c.core->SetParamNormalized(kGain, k.value).Ok()) << k.value;
    double stored = c.core->GetParamNormalized(kGain);
    EXPECT_EQ(stored, k.stored) << k.value;
    // -0.0 compares equal to 0.0, so the equality check above cannot tell them apart; only the
    // sign bit shows that a negative zero was normalised.
    EXPECT_FALSE(std::signbit(stored)) << k.value;
    // This must stop the test on a mismatch, because the lines below index the first notification.
    ASSERT_EQ(c.proc->controllerChanges.size(), k.notified ? 1u : 0u) << k.value;
    if (k.notified) {
      EXPECT_EQ(c.proc->controllerChanges[0].first, kGain);
      EXPECT_EQ(c.proc->controllerChanges[0].second, k.stored);
      EXPECT_FALSE(std::signbit(c.proc->controllerChanges[0].second));
    }
  }
  Core c;
  EXPECT_TRUE(base::Is(c.core->SetParamNormalized(77, 0.5), vst3::ErrInvalidArgument));
  EXPECT_EQ(c.core->GetParamNormalized(77), 0);
  EXPECT_TRUE(c.proc->controllerChanges.empty());
}

TEST(CoreParams, TheProcessorSeesAControllerValueInItsNextBlock) {
  Core c;
  c.Start(64);
  ASSERT_TRUE(c.core->SetParamNormalized(kGain, 0.125).Ok());
  // The block carries no parameter change of its own, so a gain of 0.125 can only have come from
  // the controller call.
  HostBlock block(64);
  ASSERT_TRUE(c.Process(block).Ok());
  EXPECT_EQ(c.proc->blocks.back().gain, 0.125);
}

TEST(CoreParams, ReportsEachCallAndGetParamNormalizedWithTheValueRead) {
  Core c;
  // The calls below must stay in the order of the expected list, since the log is compared entry
  // by entry. The 0.75 set here is also what the closing read has to report.
  ASSERT_TRUE(c.core->SetParamNormalized(kGain, 0.75).Ok());
  (void)c.core->GetParameterCount();
  vst3::ParameterInfo info{};
  (void)c.core->GetParameterInfo(1, info);
  (void)c.core->GetParamStringByValue(kMix, 0.5);
  (void)c.core->GetParamValueByString(kMix, "10");
  (void)c.core->NormalizedParamToPlain(kMix, 0.2);
  (void)c.core->PlainParamToNormalized(kMix, 30);
  (void)c.core->GetParamNormalized(kGain);
  // Slots a call does not use are expected to be 0. Parsing a string, for example, reports only
  // the parameter ID and leaves the real value at 0.
  struct Expected {
    const char* method;
    std::array<std::int64_t, 3> ints;
    double real;
  };
  const std::vector<Expected> expected = {
      {"IEditController.setParamNormalized", {kGain, 0, 0}, 0.75},
      {"IEditController.getParameterCount", {0, 0, 0}, 0},
      {"IEditController.getParameterInfo", {1, 0, 0}, 0},
      {"IEditController.getParamStringByValue", {kMix, 0, 0}, 0.5},
      {"IEditController.getParamValueByString", {kMix, 0, 0}, 0},
      {"IEditController.normalizedParamToPlain", {kMix, 0, 0}, 0.2},
      {"IEditController.plainParamToNormalized", {kMix, 0, 0}, 30},
      {"IEditController.getParamNormalized", {kGain, 0, 0}, 0.75},
  };
  // The loop indexes the log by the size of the expected list, so a length mismatch has to end the
  // test here.
  ASSERT_EQ(c.proc->calls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(c.proc->calls[i].method, expected[i].method);
    EXPECT_EQ(c.proc->calls[i].ints, expected[i].ints) << expected[i].method;
    EXPECT_EQ(c.proc->calls[i].real, expected[i].real) << expected[i].method;
  }
}

TEST(CoreParams, AProcessorWithoutRegistryHasNoParameters) {
  class NoParams : public plugin::BaseProcessor {
   public:
    param::Registry* GetParameters() override { return nullptr; }
    void ProcessAudio(process::Context&) override {}
  };
  // The component is used straight after construction, without the fixture's start-up, so the
  // services must cope with a null registry from the first call.
  std::unique_ptr<bridge::ComponentImpl> core = bridge::NewComponent(std::make_unique<NoParams>());
  EXPECT_EQ(core->GetParameterCount(), 0);
  EXPECT_EQ(core->ParameterRegistry().error.Message(), "processor has no parameter registry");
  // A null registry behaves as if every ID were unknown: setting is refused and a conversion
  // returns its argument.
  EXPECT_TRUE(base::Is(core->SetParamNormalized(kGain, 0.5), vst3::ErrInvalidArgument));
  EXPECT_EQ(core->NormalizedParamToPlain(kGain, 0.3), 0.3);
}

}  // namespace
}  // namespace zarnek::coretest
