// The handle registry: increasing ids that are never handed out twice, slots
// reused once their instance is gone, lookups that find nothing for unknown,
// closed or stale ids, and wrappers that outlive their slot for as long as a
// call still holds them.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <vector>

#include "bridge/dispatch/component_wrapper.h"
#include "bridge/registry/handle_registry.h"
#include "fake_component.h"

namespace zarnek::bridge::testing {
namespace {

std::unique_ptr<ComponentWrapper> newWrapper(std::atomic<int>* destroyed) {
  return std::make_unique<ComponentWrapper>(std::make_unique<FakeComponent>(destroyed));
}

TEST(Registry, IssuesIncreasingIdsThatAreNeverReused) {
  std::atomic<int> destroyed{0};
  auto a = newWrapper(&destroyed);
  ComponentWrapper* rawA = a.get();
  std::uint64_t idA = RegisterComponent(a);
  ASSERT_GE(idA, 1u);
  EXPECT_EQ(a, nullptr) << "the registry took ownership";
  EXPECT_EQ(rawA->id, idA);
  EXPECT_EQ(GetComponent(idA).Get(), rawA);

  UnregisterComponent(idA);
  EXPECT_EQ(destroyed.load(), 1);
  auto b = newWrapper(&destroyed);
  std::uint64_t idB = RegisterComponent(b);
  EXPECT_GT(idB, idA);
  EXPECT_FALSE(GetComponent(idA)) << "a released id never reaches a newer instance";
  UnregisterComponent(idB);
}

TEST(Registry, FindsNothingForUnknownIds) {
  EXPECT_FALSE(GetComponent(0));
  EXPECT_FALSE(GetComponent(~std::uint64_t{0}));
  EXPECT_FALSE(GetComponent(std::uint64_t{1} << 63));
  EXPECT_FALSE(UnregisterComponent(0));
  EXPECT_FALSE(UnregisterComponent(~std::uint64_t{0}));
}

TEST(Registry, ACallInFlightKeepsTheWrapperPastItsRelease) {
  std::atomic<int> destroyed{0};
  auto w = newWrapper(&destroyed);
  std::uint64_t id = RegisterComponent(w);
  ComponentRef inFlight = GetComponent(id);
  ASSERT_TRUE(inFlight);
  {
    ComponentRef closing = UnregisterComponent(id);
    ASSERT_TRUE(closing);
    EXPECT_FALSE(GetComponent(id)) << "closed for new calls";
    EXPECT_FALSE(UnregisterComponent(id)) << "closed once only";
  }
  EXPECT_EQ(destroyed.load(), 0) << "the running call still holds it";
  EXPECT_NE(inFlight->component, nullptr);
  inFlight.Reset();
  EXPECT_EQ(destroyed.load(), 1) << "the last hold deletes it";
}

TEST(Registry, HoldsMoveWithoutCountingTwice) {
  std::atomic<int> destroyed{0};
  auto w = newWrapper(&destroyed);
  std::uint64_t id = RegisterComponent(w);
  ComponentRef first = GetComponent(id);
  ComponentRef second = std::move(first);
  EXPECT_FALSE(first);
  ComponentRef third;
  third = std::move(second);
  UnregisterComponent(id);
  EXPECT_EQ(destroyed.load(), 0);
  third.Reset();
  EXPECT_EQ(destroyed.load(), 1);
}

TEST(Registry, IdsCrossChunkBoundaries) {
  std::atomic<int> destroyed{0};
  std::vector<std::uint64_t> ids;
  for (int i = 0; i < 2100; ++i) {
    auto w = newWrapper(&destroyed);
    std::uint64_t id = RegisterComponent(w);
    ASSERT_GT(id, ids.empty() ? 0 : ids.back());
    ids.push_back(id);
  }
  for (std::uint64_t id : ids) ASSERT_EQ(GetComponent(id)->id, id);
  for (std::uint64_t id : ids) UnregisterComponent(id);
  EXPECT_EQ(destroyed.load(), 2100);
}

// The slot number is the low part of an id: equal low parts mean one slot.
constexpr std::uint64_t kSlotPart = (std::uint64_t{1} << 24) - 1;

TEST(Registry, AReleasedSlotServesANewIdAndTheOldIdFindsNothing) {
  std::atomic<int> destroyed{0};
  auto a = newWrapper(&destroyed);
  std::uint64_t idA = RegisterComponent(a);
  UnregisterComponent(idA);
  auto b = newWrapper(&destroyed);
  ComponentWrapper* rawB = b.get();
  std::uint64_t idB = RegisterComponent(b);
  EXPECT_EQ(idB & kSlotPart, idA & kSlotPart) << "the freed slot is reused";
  EXPECT_GT(idB, idA);
  EXPECT_FALSE(GetComponent(idA)) << "the stale id does not reach the slot's new instance";
  EXPECT_FALSE(UnregisterComponent(idA));
  EXPECT_EQ(GetComponent(idB).Get(), rawB) << "and the failed lookups left it alone";
  UnregisterComponent(idB);
  EXPECT_EQ(destroyed.load(), 2);
}

TEST(Registry, ASlotStillHeldByACallIsNotReused) {
  std::atomic<int> destroyed{0};
  auto a = newWrapper(&destroyed);
  std::uint64_t idA = RegisterComponent(a);
  ComponentRef inFlight = GetComponent(idA);
  UnregisterComponent(idA);
  auto b = newWrapper(&destroyed);
  std::uint64_t idB = RegisterComponent(b);
  EXPECT_NE(idB & kSlotPart, idA & kSlotPart);
  EXPECT_NE(inFlight->component, nullptr);
  inFlight.Reset();
  EXPECT_EQ(destroyed.load(), 1);
  auto c = newWrapper(&destroyed);
  std::uint64_t idC = RegisterComponent(c);
  EXPECT_EQ(idC & kSlotPart, idA & kSlotPart) << "free again once the call ended";
  UnregisterComponent(idB);
  UnregisterComponent(idC);
}

TEST(Registry, ManyInstancesOneAfterAnotherKeepUsingTheSameFewSlots) {
  std::atomic<int> destroyed{0};
  std::set<std::uint64_t> slots;
  std::uint64_t last = 0;
  constexpr int kInstances = 200000;
  for (int i = 0; i < kInstances; ++i) {
    auto w = newWrapper(&destroyed);
    std::uint64_t id = RegisterComponent(w);
    ASSERT_NE(id, 0u) << "registration " << i;
    ASSERT_GT(id, last);
    slots.insert(id & kSlotPart);
    UnregisterComponent(id);
    last = id;
  }
  EXPECT_EQ(destroyed.load(), kInstances);
  EXPECT_LT(slots.size(), 8u) << "released slots are reused instead of new ones";
}
}  // namespace
}  // namespace zarnek::bridge::testing
