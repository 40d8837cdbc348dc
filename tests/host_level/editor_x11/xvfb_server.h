// A virtual X server for one test program: Xvfb on a display number it picks
// itself, reported through a pipe, and DISPLAY pointing at it.
#pragma once

#include <sys/types.h>

#include <string>

namespace zarnek::x11test {

class XvfbServer {
 public:
  // Starts Xvfb; `error` says why when it could not be started.
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Running() const { return pid_ > 0; }
  const std::string& Error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string error_;
};

}  // namespace zarnek::x11test
