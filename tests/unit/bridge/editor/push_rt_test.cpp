// An open listening editor costs the audio thread nothing: while blocks of
// automation and program changes go through process with the view attached,
// the thread allocates nothing, frees nothing, takes no lock and never waits;
// the changes then reach the editor on the next delivery.
#include <gtest/gtest.h>

#include <string>

#include "alloc_count.h"
#include "push_fixture.h"
#include "rt_intercept.h"

namespace zarnek::editortest {
namespace {

using testsupport::allocations;
using testsupport::counting;
using testsupport::deallocations;

TEST_F(PushTest, ProcessWithAnOpenListeningEditorStaysRealTimeSafe) {
  StartProcessing();
  auto levelAt = [](int round) { return (round % 50) / 49.0; };
  auto toneAt = [](int round) { return (round % 7) / 6.0; };
  // Warm-up blocks outside the watch.
  for (int round = 0; round < 4; ++round) Process({{kLevel, 0, levelAt(round)}});
  runLoop_->FireAll();
  Taken();

  allocations = 0;
  deallocations = 0;
  sondrel_rt_watch(1);
  counting = true;
  for (int round = 0; round < 500; ++round) {
    Process({{kLevel, round % 256, levelAt(round)},
             {kTone, 0, toneAt(round)},
             {kTone, 200, toneAt(round + 1)},
             {kProgram, 0, round % 9 == 0 ? 1.0 : 0.0}});
  }
  // Last, a program the host's automation selects, applied by the audio thread.
  Process({{kProgram, 0, 1.0}});
  counting = false;
  sondrel_rt_watch(0);
  const char* first = sondrel_rt_first_call();
  const std::string seen = first != nullptr ? first : "";
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(deallocations.load(), 0);
  EXPECT_EQ(sondrel_rt_lock_calls(), 0) << "first call seen: " << seen;
  EXPECT_EQ(sondrel_rt_wait_calls(), 0) << "first call seen: " << seen;

  EXPECT_EQ(Taken(), Changes{}) << "the audio thread never calls the editor";
  runLoop_->FireAll();
  EXPECT_EQ(Taken(), (Changes{{1, kLevel, kPrograms[1].level},
                              {1, kTone, kPrograms[1].tone},
                              {1, kProgram, 1.0}}));
  runLoop_->FireAll();
  EXPECT_EQ(Taken(), Changes{});
}

}  // namespace
}  // namespace zarnek::editortest
