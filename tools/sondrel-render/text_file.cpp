/*
 * Reads a whole regular file into a string, refusing anything above `limit`. Failures come back as
 * an Error that names the path, and the descriptor is closed on each way out.
 */
#include "text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sondrel::render {

zarnek::base::Result<std::string> ReadTextFile(const std::string& path, size_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return zarnek::base::Error::New("cannot read " + path + ": " + std::strerror(errno));
  struct stat st {};
  // Only for a regular file does st_size give the length to expect.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return zarnek::base::Error::New("cannot read " + path + ": not a regular file");
  }
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    close(fd);
    return zarnek::base::Error::New("cannot read " + path + ": larger than " +
                                    std::to_string(limit) + " bytes");
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, since close may change errno.
      const int err = errno;
      close(fd);
      return zarnek::base::Error::New("cannot read " + path + ": " + std::strerror(err));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    // Checked again because the file may have grown since fstat; `bytes` passes the limit by at
    // most one buffer.
    if (bytes.size() > limit) {
      close(fd);
      return zarnek::base::Error::New("cannot read " + path + ": larger than " +
                                      std::to_string(limit) + " bytes");
    }
  }
  close(fd);
  return bytes;
}

}  // namespace sondrel::render
