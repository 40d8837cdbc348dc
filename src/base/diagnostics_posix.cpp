// Linux and macOS: frames are named from the dynamic symbol tables (dladdr);
// stderr is written with one write(2) while SIGPIPE is blocked.
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "base/diagnostics.h"
#include "base/diagnostics_platform.h"

namespace zarnek::base {

FrameOrigin DescribeFrame(void* address) noexcept {
  FrameOrigin origin;
  Dl_info info{};
  if (dladdr(address, &info) == 0) return origin;
  if (info.dli_sname != nullptr && info.dli_saddr != nullptr) {
    origin.symbol = info.dli_sname;
    origin.symbolStart = reinterpret_cast<std::uintptr_t>(info.dli_saddr);
  }
  if (info.dli_fname != nullptr) {
    origin.module = info.dli_fname;
    origin.moduleStart = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  }
  return origin;
}

void WriteToStderr(std::string_view text) noexcept {
  sigset_t pipeSignal;
  sigset_t previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);

  // A SIGPIPE that was already pending belongs to someone else; leave it.
  sigset_t pending;
  sigemptyset(&pending);
  bool alreadyPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;

  ssize_t written;
  do {
    written = ::write(STDERR_FILENO, text.data(), text.size());
  } while (written < 0 && errno == EINTR);

  // Consume the SIGPIPE our write raised; sigwait returns at once because it
  // is pending (and exists on every platform we build for).
  if (written < 0 && errno == EPIPE && !alreadyPending) {
    sigemptyset(&pending);
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      int consumed = 0;
      sigwait(&pipeSignal, &consumed);
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace zarnek::base
