// The stderr write against a closed pipe: SIGPIPE on Linux and macOS.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "base/diagnostics.h"

namespace zarnek::base {
namespace {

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
