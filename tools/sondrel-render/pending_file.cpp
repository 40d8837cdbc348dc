#include "pending_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "console.h"

namespace sondrel::render {

namespace {

zarnek::base::Error systemError(const std::string& context, int err) {
  return zarnek::base::Error::New(context + ": " + std::strerror(err));
}

// When this process started: temporary files older than that cannot be ours.
const timespec kRunStart = [] {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}();

bool olderThanRun(const struct stat& st) {
  return st.st_mtim.tv_sec < kRunStart.tv_sec ||
         (st.st_mtim.tv_sec == kRunStart.tv_sec && st.st_mtim.tv_nsec < kRunStart.tv_nsec);
}

// ".NAME.sondrel-partial-XXXXXX" with six characters from mkstemp.
bool isPartialName(std::string_view name) {
  const auto at = name.rfind(kPartialMarker);
  return name.size() > 1 && name.front() == '.' && at != std::string_view::npos && at > 1 &&
         name.size() - at - kPartialMarker.size() == 6;
}

// Removes the temporary files of earlier runs in `folder` that no living
// writer holds locked; each folder is looked at once per run.
void removeStalePartials(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> cleaned;
  std::lock_guard lock(mutex);
  if (!cleaned.insert(folder).second) return;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (!isPartialName(entry->d_name)) continue;
    const std::string path = folder + entry->d_name;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && olderThanRun(st) &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 && unlink(path.c_str()) == 0) {
      PrintWarning("removed " + path + ", left behind by an interrupted run");
    }
    close(fd);
  }
  closedir(dir);
}

// The temporary files in existence, so that an interrupted run (Ctrl-C, kill)
// removes them too. The handler only calls unlink, which is safe in a signal.
std::array<std::atomic<const char*>, 512> liveTemporaries{};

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

// Where the data finally goes: `target`, or the file a symbolic link names.
// Only a regular file (or a new name) can be replaced.
zarnek::base::Result<std::string> destinationOf(const std::string& target) {
  std::string path = target;
  struct stat st {};
  if (lstat(target.c_str(), &st) != 0) return path;
  if (S_ISLNK(st.st_mode)) {
    char* resolved = realpath(target.c_str(), nullptr);
    if (resolved == nullptr) {
      return zarnek::base::Error::New("cannot write " + target +
                                      ": it is a symbolic link to a missing file");
    }
    path = resolved;
    free(resolved);
    if (stat(path.c_str(), &st) != 0) return path;
  }
  if (S_ISDIR(st.st_mode))
    return zarnek::base::Error::New("cannot write " + target + ": it is a directory");
  if (!S_ISREG(st.st_mode)) {
    return zarnek::base::Error::New("cannot write " + target + ": it is not a regular file");
  }
  return path;
}

// The process's file creation mask, read once: reading it means setting it,
// which must not race with files being created on other threads.
const mode_t kUmask = [] {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}();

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
    destination_ = std::move(other.destination_);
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

zarnek::base::Result<PendingFile> PendingFile::Create(const std::string& target) {
  if (target.empty()) return zarnek::base::Error::New("empty output file name");
  auto destination = destinationOf(target);
  if (!destination.Ok()) return destination.error;
  const std::string& final = destination.value;
  const auto slash = final.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : final.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? final : final.substr(slash + 1);
  removeStalePartials(folder);
  std::string pattern = folder + "." + name + std::string(kPartialMarker) + "XXXXXX";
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
    file.destination_ = final;
    file.temporary_ = buffer.data();
    file.fd_ = fd;
    track(file.temporary_.c_str());
    // Held until the file is closed: tells later runs that its writer lives.
    flock(fd, LOCK_EX | LOCK_NB);
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) return systemError("cannot write " + target, err);
  // A replaced file keeps its permission bits; a new one gets the usual
  // permissions rather than mkstemp's 0600.
  struct stat existing {};
  if (stat(final.c_str(), &existing) == 0) {
    fchmod(fd, existing.st_mode & 0777);
  } else {
    fchmod(fd, 0666 & ~kUmask);
  }
  return file;
}

zarnek::base::Error PendingFile::Write(std::string_view bytes) {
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

zarnek::base::Error PendingFile::Commit() {
  if (fd_ >= 0) {
    const int fd = std::exchange(fd_, -1);
    if (close(fd) != 0) return systemError("cannot write " + target_, errno);
  }
  if (rename(temporary_.c_str(), destination_.c_str()) != 0) {
    return systemError("cannot write " + target_, errno);
  }
  untrack(temporary_.c_str());
  temporary_.clear();
  return {};
}

}  // namespace sondrel::render
