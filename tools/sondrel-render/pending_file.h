// An output file that appears under its name only when everything succeeded.
//
// The data goes to a hidden temporary file beside the target,
// ".NAME.sondrel-partial-XXXXXX"; Commit renames it into place, and a
// PendingFile destroyed without Commit removes it, so a failed run never
// leaves a partial output behind. A replaced file's permission bits are kept;
// a symbolic link as the target is written through to the file it names.
//
// A process killed outright (SIGKILL, a power cut) cannot remove its temporary
// file. Each temporary file is locked while its writer lives, so the next run
// into the same folder removes those of ours that are unlocked and older than
// itself, and says so.
#pragma once

#include <string>
#include <string_view>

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

  // Creates the temporary file beside `target` (beside the file it links to,
  // for a symbolic link); fails with a message naming the target when its
  // folder cannot be written or the target is not a regular file.
  static zarnek::base::Result<PendingFile> Create(const std::string& target);

  // The open descriptor of the temporary file, owned by this object.
  int Descriptor() const { return fd_; }
  // Writes all of `bytes` to the temporary file.
  zarnek::base::Error Write(std::string_view bytes);
  // Closes the temporary file and moves it to the target name.
  zarnek::base::Error Commit();

  // The name as given, for messages.
  const std::string& Target() const { return target_; }

 private:
  void discard();

  std::string target_;
  std::string destination_;  // the target with symbolic links followed
  std::string temporary_;
  int fd_ = -1;
};

// The marker in the names of temporary files.
inline constexpr std::string_view kPartialMarker = ".sondrel-partial-";

}  // namespace sondrel::render
