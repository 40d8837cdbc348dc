// An output file that appears under its name only when everything succeeded.
//
// The data goes to a hidden temporary file beside the target; Commit renames it
// into place, and a PendingFile destroyed without Commit removes it, so a
// failed run never leaves a partial output behind.
#pragma once

#include <string>

#include "base/error.h"

namespace sondrel::render {

class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  ~PendingFile();

  // Creates the temporary file beside `target`; fails with a message naming the
  // target when its folder cannot be written.
  static base::Result<PendingFile> Create(const std::string& target);

  // The open descriptor of the temporary file (owned by this object until
  // ReleaseDescriptor).
  int Descriptor() const { return fd_; }
  // Hands the descriptor to a library that closes it itself.
  int ReleaseDescriptor();
  // Writes all of `bytes` to the temporary file.
  base::Error Write(std::string_view bytes);
  // Closes the temporary file and moves it to the target name.
  base::Error Commit();

  const std::string& Target() const { return target_; }

 private:
  void discard();

  std::string target_;
  std::string temporary_;
  int fd_ = -1;
};

}  // namespace sondrel::render
