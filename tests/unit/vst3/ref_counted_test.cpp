// The reference count and queryInterface every C-ABI object shares.
#include "vst3/ref_counted.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "vst3/base_interfaces.h"

namespace zarnek::vst3 {
namespace {

// The smallest object the helpers can work on. Its table pointer stays null, so nothing may call
// through a Probe as an interface. The teardowns counter belongs to the test and is set only where
// teardown is checked.
struct Probe {
  const void* lpVtbl = nullptr;
  RefCount refCount;
  int* teardowns = nullptr;
};

constexpr TUID kOffered{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
constexpr TUID kWithheld{{16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}};

// Offers the probe under two IDs and lists a third with a null object, which must be answered like
// an ID that is not listed at all.
tresult query(Probe& probe, const char8* iid, void** obj) {
  return QueryInterface(probe.refCount, iid, obj,
                        {{&IID_FUnknown, &probe}, {&kWithheld, nullptr}, {&kOffered, &probe}});
}

TEST(RefCount, StartsAtOneAndAnswersTheNewCount) {
  RefCount count;
  EXPECT_EQ(count.Load(), 1u);
  EXPECT_EQ(count.AddRef(), 2u);
  EXPECT_EQ(count.Release(), 1u);
  EXPECT_EQ(count.Release(), 0u);
}

// The count starts at 1 and every thread adds before it releases, so it never touches zero. An
// increment that was not atomic would lose updates over the 40,000 pairs and leave another number.
TEST(RefCount, ConcurrentPairsLeaveTheCountWhereItWas) {
  RefCount count;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        count.AddRef();
        count.Release();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(count.Load(), 1u);
}

TEST(QueryInterface, AnswersListedInterfacesWithOneMoreReference) {
  Probe probe;
  for (const TUID* iid : {&IID_FUnknown, &kOffered}) {
    void* obj = nullptr;
    // Read again for each ID because the references are not given back: the count goes from 1 to
    // 2, then to 3.
    const std::uint32_t before = probe.refCount.Load();
    EXPECT_EQ(query(probe, AsChar8(*iid), &obj), kResultOk);
    EXPECT_EQ(obj, &probe);
    EXPECT_EQ(probe.refCount.Load(), before + 1);
  }
}

TEST(QueryInterface, MissesWriteNullAndLeaveTheCount) {
  Probe probe;
  const TUID unknown{{0xEE}};
  for (const TUID* iid : {&kWithheld, &unknown}) {
    int marker = 0;
    // Starting from a non-null pointer proves that the miss itself wrote the null.
    void* obj = &marker;
    EXPECT_EQ(query(probe, AsChar8(*iid), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(probe.refCount.Load(), 1u);
  }
}

TEST(QueryInterface, NullArgumentsAreRefusedWithNothingWritten) {
  Probe probe;
  int marker = 0;
  // Here the marker must survive: a refused call leaves the caller's pointer alone, unlike a miss.
  void* obj = &marker;
  EXPECT_EQ(query(probe, nullptr, &obj), kInvalidArgument);
  EXPECT_EQ(obj, &marker);
  EXPECT_EQ(query(probe, AsChar8(IID_FUnknown), nullptr), kInvalidArgument);
  EXPECT_EQ(probe.refCount.Load(), 1u);
}

TEST(ReleaseCObject, TearsDownOnceAtTheLastReference) {
  // The counter lives outside the probe so that it can be read after the last release, when the
  // probe must no longer be touched.
  int teardowns = 0;
  Probe* probe = NewCObject<Probe>();
  ASSERT_NE(probe, nullptr);
  probe->teardowns = &teardowns;
  probe->refCount.AddRef();
  auto teardown = [](Probe* last) { ++*last->teardowns; };
  EXPECT_EQ(ReleaseCObject(probe, teardown), 1u);
  EXPECT_EQ(teardowns, 0);
  EXPECT_EQ(ReleaseCObject(probe, teardown), 0u);
  EXPECT_EQ(teardowns, 1);
}

}  // namespace
}  // namespace zarnek::vst3
