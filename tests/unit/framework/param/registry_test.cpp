// Registration order, duplicates and lookups.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "framework/param/builder.h"
#include "framework/param/errors.h"
#include "framework/param/registry.h"

namespace zarnek::param {
namespace {

// Covers a parameter's life in the Registry: Add takes one parameter or a list, lookups go by ID
// or by registration index, and Freeze ends growth. Add stops at the first problem and keeps what
// it stored before it. After Freeze the set is fixed but values may still change, which is what
// lets threads look up and write side by side. Tests compare raw pointers with the shared ones
// they registered, so identity is checked and not just equal contents.
TEST(Registry, KeepsRegistrationOrder) {
  Registry r;
  auto c = New(30, "C").Build();
  auto a = New(10, "A").Build();
  auto b = New(20, "B").Range(0, 10).Default(5).Build();
  ASSERT_TRUE(r.Add({c, a}).Ok());
  ASSERT_TRUE(r.Add(b).Ok());
  EXPECT_EQ(r.Count(), 3);
  EXPECT_EQ(r.GetByIndex(0), c.get());
  EXPECT_EQ(r.GetByIndex(1), a.get());
  EXPECT_EQ(r.GetByIndex(2), b.get());
  EXPECT_EQ(r.All(), (std::vector<Parameter*>{c.get(), a.get(), b.get()}));
  EXPECT_EQ(r.Get(20), b.get());
  EXPECT_TRUE(r.Has(10));
  EXPECT_EQ(r.GetNormalized(20), std::make_pair(0.5, true));
  EXPECT_EQ(r.GetPlain(20), std::make_pair(5.0, true));
}

TEST(Registry, DuplicateStopsTheCallAndKeepsEarlierOnes) {
  Registry r;
  auto a = New(7, "A").Build();
  auto b = New(7, "B").Build();
  auto c = New(8, "C").Build();
  // The ID clash at b ends the call: a stays registered, and c is not reached although its ID is
  // free.
  const base::Error err = r.Add({a, b, c});
  EXPECT_EQ(err.Message(), "parameter ID already registered: 7");
  EXPECT_TRUE(base::Is(err, ErrDuplicateID));
  EXPECT_EQ(r.Count(), 1);
  EXPECT_EQ(r.Get(7), a.get());
  EXPECT_FALSE(r.Has(8));
}

// The largest 32-bit ID must be printed as unsigned; read as a signed number it would appear as
// -1.
TEST(Registry, LargestIdInTheMessage) {
  Registry r;
  ASSERT_TRUE(r.Add(New(4294967295u, "A").Build()).Ok());
  EXPECT_EQ(r.Add(New(4294967295u, "B").Build()).Message(),
            "parameter ID already registered: 4294967295");
}

TEST(Registry, RefusesAnEmptyReference) {
  Registry r;
  EXPECT_TRUE(base::Is(r.Add(nullptr), ErrNullParameter));
  // As with duplicates, the parameter ahead of the null one stays, which is why the count is 1
  // below.
  EXPECT_TRUE(base::Is(r.Add({New(1, "A").Build(), nullptr}), ErrNullParameter));
  EXPECT_EQ(r.Count(), 1);
}

TEST(Registry, AbsentLookups) {
  Registry r;
  ASSERT_TRUE(r.Add(New(1, "A").Build()).Ok());
  EXPECT_EQ(r.GetByIndex(-1), nullptr);
  // Count is one past the last index, so it is out of range just like -1.
  EXPECT_EQ(r.GetByIndex(r.Count()), nullptr);
  EXPECT_EQ(r.Get(2), nullptr);
  // The pair forms carry a found flag because a value of 0 alone could also belong to a real
  // parameter.
  EXPECT_EQ(r.GetOK(2), std::make_pair(static_cast<Parameter*>(nullptr), false));
  EXPECT_EQ(r.GetNormalized(2), std::make_pair(0.0, false));
  EXPECT_EQ(r.GetPlain(2), std::make_pair(0.0, false));
}

// Small IDs sit in a table indexed by ID and the others in a sorted list:
// gaps in the table, the edge between the two, IDs beyond both and a large ID
// registered last (as a program parameter is) all have to come out right.
TEST(Registry, FindsEveryIdWhereverItIsStored) {
  // The order is deliberately unsorted, since the loop below compares it with the registration
  // index.
  const std::uint32_t registered[] = {5, 0, 4294967295u, 1023, 1024, 70000, 2, 4000000000u};
  Registry r;
  for (std::uint32_t id : registered) ASSERT_TRUE(r.Add(New(id, "P").Build()).Ok()) << id;
  // Lookups below run on the frozen registry.
  r.Freeze();
  for (std::int32_t i = 0; i < r.Count(); ++i) {
    Parameter* p = r.GetByIndex(i);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id, registered[i]);
    EXPECT_EQ(r.Get(p->id), p) << p->id;
  }
  // Mostly direct neighbours of registered IDs, where an off-by-one in either store would return
  // the wrong parameter.
  const std::uint32_t unknown[] = {1, 3, 6, 1022, 1025, 69999, 70001, 4294967294u, 100};
  for (std::uint32_t id : unknown) {
    EXPECT_EQ(r.Get(id), nullptr) << id;
    EXPECT_FALSE(r.Has(id)) << id;
  }
  // ID 9 is free, so the refusal can come only from the freeze.
  EXPECT_TRUE(base::Is(r.Add(New(9, "late").Build()), ErrRegistryFrozen));
  EXPECT_FALSE(r.Has(9));
}

TEST(Registry, DuplicatesAreFoundInBothStores) {
  // One small and one large ID, to reach both stores; the first parameter must survive the clash.
  for (std::uint32_t id : {3u, 123456u}) {
    Registry r;
    ASSERT_TRUE(r.Add(New(id, "A").Build()).Ok());
    EXPECT_TRUE(base::Is(r.Add(New(id, "B").Build()), ErrDuplicateID)) << id;
    EXPECT_EQ(r.Count(), 1);
    EXPECT_EQ(r.Get(id)->name, "A");
  }
}

TEST(Registry, AllIsASnapshot) {
  Registry r;
  ASSERT_TRUE(r.Add(New(1, "A").Build()).Ok());
  // The returned vector is separate from the registry, so a later Add must not change its size.
  const auto before = r.All();
  ASSERT_TRUE(r.Add(New(2, "B").Build()).Ok());
  EXPECT_EQ(before.size(), 1u);
  EXPECT_EQ(r.All().size(), 2u);
}

TEST(Registry, FreezeRefusesGrowthAsAnErrorAndKeepsEverything) {
  Registry r;
  auto a = New(1, "A").Build();
  ASSERT_TRUE(r.Add(a).Ok());
  EXPECT_FALSE(r.Frozen());
  r.Freeze();
  EXPECT_TRUE(r.Frozen());
  EXPECT_TRUE(base::Is(r.Add(New(2, "B").Build()), ErrRegistryFrozen));
  EXPECT_TRUE(base::Is(r.Add({New(3, "C").Build(), New(4, "D").Build()}), ErrRegistryFrozen));
  // This ID is a duplicate as well, and the message shows that the frozen state is reported first.
  EXPECT_EQ(r.Add(New(1, "A again").Build()).Message(), "parameter registry is frozen");
  EXPECT_EQ(r.Count(), 1);
  EXPECT_EQ(r.Get(1), a.get());
  EXPECT_FALSE(r.Has(2));
}

// Once frozen, any number of threads look parameters up and change their
// values side by side (ThreadSanitizer checks the lock-free reads).
TEST(Registry, FrozenRegistryServesReadersOnManyThreads) {
  Registry r;
  // IDs 0 to 200 make 201 parameters added in ID order, so index 200 and ID 200 are the same one.
  for (std::uint32_t id = 0; id <= 200; ++id) ASSERT_TRUE(r.Add(New(id, "P").Build()).Ok());
  r.Freeze();
  std::atomic<bool> done{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      while (!done.load()) {
        Parameter* p = r.Get(0);
        ASSERT_NE(p, nullptr);
        p->SetNormalized(0.25);
        const double v = p->GetNormalized();
        // Readers store 0.25 and the main thread 0.75 in the same parameter. Each reader has
        // stored before it loads, so the initial 0 cannot appear, and any other number would be a
        // torn value.
        EXPECT_TRUE(v == 0.25 || v == 0.75);
        EXPECT_EQ(r.Count(), 201);
        EXPECT_EQ(r.GetByIndex(200), r.Get(200));
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    // The remainder walks through all the IDs, while the next line keeps writing to the contested
    // one.
    r.Get(static_cast<std::uint32_t>(i % 201))->SetNormalized(0.75);
    r.Get(0)->SetNormalized(0.75);
  }
  done = true;
  // Joining must follow the flag, or the readers would loop forever; destroying a thread that is
  // still joinable ends the program.
  for (auto& t : readers) t.join();
}

}  // namespace
}  // namespace zarnek::param
