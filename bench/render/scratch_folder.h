// A folder for a benchmark's files, in /dev/shm (tmpfs) when it exists so the
// disk does not decide the figures, removed with its contents when the
// program ends. Keep one as a function-local static.
#pragma once

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name) {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    path_ =
        std::string(base != nullptr ? base : "/tmp") + "/" + name + "-" + std::to_string(getpid());
    mkdir(path_.c_str(), 0700);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    nftw(
        path_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return std::remove(p); },
        16, FTW_DEPTH | FTW_PHYS);
  }

  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};
