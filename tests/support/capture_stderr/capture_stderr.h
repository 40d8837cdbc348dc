// Test helper: redirects stderr into a pipe for the life of the object.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "open_pipe.h"

namespace zarnek::test_support {

class CapturedStderr {
 public:
  CapturedStderr() {
    EXPECT_EQ(OpenPipe(fds_), 0);
    saved_ = dup(STDERR_FILENO);
    dup2(fds_[1], STDERR_FILENO);
    // Leaves stderr as this process's only write end, so restoring it lets the read in Take reach
    // end of file instead of blocking.
    close(fds_[1]);
  }
  ~CapturedStderr() {
    restore();
    close(fds_[0]);
  }
  std::string Take() {
    restore();
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds_[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
  }

 private:
  // Runs from both Take and the destructor; setting saved_ to -1 makes the second call do nothing.
  void restore() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      saved_ = -1;
    }
  }
  int fds_[2] = {-1, -1};
  int saved_ = -1;
};

}  // namespace zarnek::test_support
