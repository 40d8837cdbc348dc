#include "base/diagnostics.h"

#include "capture_stderr.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace zarnek::base {
namespace {

using test_support::CapturedStderr;

TEST(WriteFailureBlock, WritesLabelDescriptionAndATrace) {
  CapturedStderr captured;
  WriteFailureBlock("BridgeCountClasses", "something broke");
  std::string text = captured.Take();
  const std::string head = "zarnek: panic in BridgeCountClasses: something broke\n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  // At least one frame line, and the block ends with an empty line.
  EXPECT_EQ(text.substr(head.size(), 3), "#0 ");
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

TEST(WriteFailureBlock, AHugeDescriptionIsCutButTheBlockStaysWhole) {
  CapturedStderr captured;
  WriteFailureBlock("label", std::string(100000, 'x'));
  std::string text = captured.Take();
  EXPECT_LE(text.size(), 8192u);
  EXPECT_EQ(text.rfind("zarnek: panic in label: xxx", 0), 0u);
  EXPECT_EQ(text.back(), '\n');
}

// A host whose stderr is a pipe nobody reads any more must survive our
// diagnostics, with SIGPIPE at its default action (termination).
TEST(WriteToStderrDeathTest, ClosedPipeDoesNotKillTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        signal(SIGPIPE, SIG_DFL);
        int fds[2];
        if (pipe(fds) != 0) std::_Exit(3);
        close(fds[0]);
        dup2(fds[1], STDERR_FILENO);
        WriteToStderr("zarnek: nobody reads this\n");
        WriteFailureBlock("label", "nor this");
        // A SIGPIPE left pending would be delivered once unblocked; check it is not.
        sigset_t pending;
        sigpending(&pending);
        std::_Exit(sigismember(&pending, SIGPIPE) ? 2 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(WriteToStderrDeathTest, LeavesTheSignalMaskAsItWas) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        sigset_t before;
        sigset_t after;
        pthread_sigmask(SIG_SETMASK, nullptr, &before);
        WriteToStderr("zarnek: mask check\n");
        pthread_sigmask(SIG_SETMASK, nullptr, &after);
        std::_Exit(sigismember(&before, SIGPIPE) == sigismember(&after, SIGPIPE) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zarnek::base
