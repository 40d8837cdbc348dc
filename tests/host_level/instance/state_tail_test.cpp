// A state load reads the blob and nothing after it: whatever a host's stream
// reports or holds beyond the blob is neither asked for nor held in memory,
// and the blob loads as it always did.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fake_host_stream.h"
#include "module_host.h"
#include "vst3/constants.h"

namespace zarnek::testhost {
namespace {

using vst3::testing::FakeHostStream;

struct TailCase {
  const char* name;
  // Bytes the stream reports after the blob (all of them readable).
  std::int64_t tail;
  bool throughController;  // setComponentState, else IComponent::setState
};

class StateWithATail : public ::testing::TestWithParam<TailCase> {};

TEST_P(StateWithATail, LoadsReadingOnlyTheBlob) {
  const TailCase& c = GetParam();
  const SharedModule& module = SharedModule::Load(SONDREL_MODULE_PATH);
  ASSERT_NE(module.Factory(), nullptr) << module.Error();
  HostInstance h(module.Factory(), *module.ClassId("Sondrel"));
  ASSERT_TRUE(h);
  ASSERT_EQ(h.component->lpVtbl->initialize(h.component, nullptr), vst3::kResultOk);
  vst3::IEditController* controller = h.controller;
  ASSERT_EQ(controller->lpVtbl->setParamNormalized(controller, 0, 0.25), vst3::kResultOk);
  FakeHostStream saved;
  ASSERT_EQ(h.component->lpVtbl->getState(h.component, saved.Get()), vst3::kResultOk);
  const std::vector<std::uint8_t> blob = saved.data;
  ASSERT_GT(blob.size(), 14u);
  ASSERT_EQ(controller->lpVtbl->setParamNormalized(controller, 0, 0.75), vst3::kResultOk);

  FakeHostStream stream;
  stream.data = blob;
  stream.endlessTail = c.tail > 0;
  stream.fakeEnd = static_cast<std::int64_t>(blob.size()) + c.tail;
  const vst3::tresult result = c.throughController
                                   ? controller->lpVtbl->setComponentState(controller, stream.Get())
                                   : h.component->lpVtbl->setState(h.component, stream.Get());
  EXPECT_EQ(result, vst3::kResultOk);
  EXPECT_EQ(controller->lpVtbl->getParamNormalized(controller, 0), 0.25);
  EXPECT_EQ(stream.requested, static_cast<std::int64_t>(blob.size()));
  h.component->lpVtbl->terminate(h.component);
}

constexpr std::int64_t kMiB = 1 << 20;

INSTANTIATE_TEST_SUITE_P(
    Cases, StateWithATail,
    ::testing::Values(TailCase{"NoTail", 0, false}, TailCase{"TailOf255MiB", 255 * kMiB, false},
                      TailCase{"TailOf255MiBThroughTheController", 255 * kMiB, true},
                      TailCase{"TailOver256MiB", 1024 * kMiB, false},
                      TailCase{"TailOver256MiBThroughTheController", 1024 * kMiB, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarnek::testhost
