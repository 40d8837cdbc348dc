// The handle registry: ids from 1 upwards and never reused, lookups that find
// nothing for unknown or closed ids, and wrappers that outlive their slot for
// as long as a call still holds them.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "bridge/component_wrapper.h"
#include "bridge/handle_registry.h"
#include "fake_component.h"

namespace sondrel::bridge::testing {
namespace {

// The counter goes up when the component inside is destroyed, which the tests read as the death of
// the wrapper owning it. It has to outlive the wrapper.
std::unique_ptr<componentWrapper> newWrapper(std::atomic<int>* destroyed) {
  return std::make_unique<componentWrapper>(std::make_unique<FakeComponent>(destroyed));
}

TEST(Registry, IssuesIncreasingIdsThatAreNeverReused) {
  std::atomic<int> destroyed{0};
  auto a = newWrapper(&destroyed);
  // The raw pointer is saved first because registerComponent empties the unique_ptr.
  componentWrapper* rawA = a.get();
  std::uint64_t idA = registerComponent(a);
  ASSERT_GE(idA, 1u);
  EXPECT_EQ(a, nullptr) << "the registry took ownership";
  EXPECT_EQ(rawA->id, idA);
  EXPECT_EQ(getComponent(idA).get(), rawA);

  // The hold returned here is discarded at once. With no other hold left, the wrapper is destroyed
  // before the next line reads the counter.
  unregisterComponent(idA);
  EXPECT_EQ(destroyed.load(), 1);
  auto b = newWrapper(&destroyed);
  std::uint64_t idB = registerComponent(b);
  EXPECT_GT(idB, idA);
  EXPECT_FALSE(getComponent(idA)) << "a released id never reaches a newer instance";
  unregisterComponent(idB);
}

TEST(Registry, FindsNothingForUnknownIds) {
  EXPECT_FALSE(getComponent(0));
  // Ids far above any issued one, including all bits set and the top bit alone, have to miss
  // cleanly, just as 0 does.
  EXPECT_FALSE(getComponent(~std::uint64_t{0}));
  EXPECT_FALSE(getComponent(std::uint64_t{1} << 63));
  EXPECT_FALSE(unregisterComponent(0));
  EXPECT_FALSE(unregisterComponent(~std::uint64_t{0}));
}

TEST(Registry, ACallInFlightKeepsTheWrapperPastItsRelease) {
  std::atomic<int> destroyed{0};
  auto w = newWrapper(&destroyed);
  std::uint64_t id = registerComponent(w);
  ComponentRef inFlight = getComponent(id);
  ASSERT_TRUE(inFlight);
  {
    // The closing hold lives only inside this block. After it ends, inFlight is the sole hold,
    // which is why the count is still 0 below.
    ComponentRef closing = unregisterComponent(id);
    ASSERT_TRUE(closing);
    EXPECT_FALSE(getComponent(id)) << "closed for new calls";
    EXPECT_FALSE(unregisterComponent(id)) << "closed once only";
  }
  EXPECT_EQ(destroyed.load(), 0) << "the running call still holds it";
  EXPECT_NE(inFlight->component, nullptr);
  inFlight.reset();
  EXPECT_EQ(destroyed.load(), 1) << "the last hold deletes it";
}

TEST(Registry, HoldsMoveWithoutCountingTwice) {
  std::atomic<int> destroyed{0};
  auto w = newWrapper(&destroyed);
  std::uint64_t id = registerComponent(w);
  ComponentRef first = getComponent(id);
  ComponentRef second = std::move(first);
  // A moved-from hold is empty. If it still counted, the reset of third below would not be the
  // last release.
  EXPECT_FALSE(first);
  ComponentRef third;
  third = std::move(second);
  unregisterComponent(id);
  EXPECT_EQ(destroyed.load(), 0);
  third.reset();
  EXPECT_EQ(destroyed.load(), 1);
}

TEST(Registry, IdsCrossChunkBoundaries) {
  std::atomic<int> destroyed{0};
  std::uint64_t last = 0;
  for (int i = 0; i < 2100; ++i) {
    auto w = newWrapper(&destroyed);
    std::uint64_t id = registerComponent(w);
    // The first id is taken as it comes, since the registry is shared with other tests. From then
    // on each id has to be exactly one higher.
    ASSERT_EQ(id, last == 0 ? id : last + 1);
    ASSERT_EQ(getComponent(id)->id, id);
    // The previous wrapper is closed only after its successor is registered, so its id cannot be
    // handed out again and two are live at each step.
    if (last != 0) unregisterComponent(last);
    last = id;
  }
  unregisterComponent(last);
  EXPECT_EQ(destroyed.load(), 2100);
}

}  // namespace
}  // namespace sondrel::bridge::testing
