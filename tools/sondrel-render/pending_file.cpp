#include "pending_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace sondrel::render {

namespace {

base::Error systemError(const std::string& context, int err) {
  return base::Error::New(context + ": " + std::strerror(err));
}

// The temporary files in existence, so that an interrupted run (Ctrl-C, kill)
// removes them too. The handler only calls unlink, which is safe in a signal.
std::array<std::atomic<const char*>, 16> liveTemporaries{};

void removeTemporariesAndDie(int signal) {
  for (auto& slot : liveTemporaries) {
    if (const char* path = slot.load()) unlink(path);
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void track(const char* path) {
  static const bool installed = [] {
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, removeTemporariesAndDie);
    return true;
  }();
  (void)installed;
  for (auto& slot : liveTemporaries) {
    const char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, path)) return;
  }
}

void untrack(const char* path) {
  for (auto& slot : liveTemporaries) {
    const char* expected = path;
    if (slot.compare_exchange_strong(expected, nullptr)) return;
  }
}

}  // namespace

PendingFile::PendingFile(PendingFile&& other) noexcept { *this = std::move(other); }

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    discard();
    // The signal handler holds the path's address, which a move may change:
    // the new address is recorded before the old one is dropped, so the file
    // stays removable throughout.
    const char* oldPath = other.temporary_.empty() ? nullptr : other.temporary_.c_str();
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    fd_ = std::exchange(other.fd_, -1);
    if (!temporary_.empty()) track(temporary_.c_str());
    if (oldPath != nullptr) untrack(oldPath);
    other.temporary_.clear();
  }
  return *this;
}

PendingFile::~PendingFile() { discard(); }

void PendingFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) {
    untrack(temporary_.c_str());
    unlink(temporary_.c_str());
  }
  temporary_.clear();
}

base::Result<PendingFile> PendingFile::Create(const std::string& target) {
  if (target.empty()) return base::Error::New("empty output file name");
  struct stat st {};
  if (stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return base::Error::New("cannot write " + target + ": it is a directory");
  }
  const auto slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = folder + "." + name + ".partial-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  PendingFile file;
  // No interruption between creating the file and recording it for removal.
  sigset_t stops, previous;
  sigemptyset(&stops);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, s);
  sigprocmask(SIG_BLOCK, &stops, &previous);
  const int fd = mkostemp(buffer.data(), O_CLOEXEC);
  const int err = errno;
  if (fd >= 0) {
    file.target_ = target;
    file.temporary_ = buffer.data();
    file.fd_ = fd;
    track(file.temporary_.c_str());
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) return systemError("cannot write " + target, err);
  // Give the final file the usual permissions rather than mkstemp's 0600.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  return file;
}

int PendingFile::ReleaseDescriptor() { return std::exchange(fd_, -1); }

base::Error PendingFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError("cannot write " + target_, errno);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

base::Error PendingFile::Commit() {
  if (fd_ >= 0) {
    const int fd = std::exchange(fd_, -1);
    if (close(fd) != 0) return systemError("cannot write " + target_, errno);
  }
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    return systemError("cannot write " + target_, errno);
  }
  untrack(temporary_.c_str());
  temporary_.clear();
  return {};
}

}  // namespace sondrel::render
