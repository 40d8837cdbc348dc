/*
 * Keeps a run from overwriting its inputs or writing one file twice, by comparing device and inode
 * numbers as well as path text. The first clash ends the check.
 */
#include "file_identity.h"

#include <sys/stat.h>

#include <optional>
#include <utility>

namespace sondrel::render {

namespace {

struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const Identity&) const = default;
};

// The file `path` leads to (through any symbolic links), if it exists.
std::optional<Identity> identityOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return Identity{st.st_dev, st.st_ino};
}

bool sameFile(const std::string& a, const std::string& b) {
  // Equal text is enough by itself, which catches two outputs of one name before either exists.
  if (a == b) return true;
  const auto ia = identityOf(a), ib = identityOf(b);
  // A path that stat cannot examine matches nothing here.
  return ia && ib && *ia == *ib;
}

}  // namespace

zarnek::base::Error CheckOutputsAreNewFiles(const std::vector<std::string>& inputs,
                                            const std::vector<std::string>& outputs) {
  for (size_t o = 0; o < outputs.size(); ++o) {
    for (const auto& input : inputs) {
      if (sameFile(outputs[o], input)) {
        return zarnek::base::Error::New("refusing to write " + outputs[o] + ": it is the input " +
                                        input + " (choose another output file)");
      }
    }
    // Looking only at earlier outputs takes each pair once and never compares an output with
    // itself.
    for (size_t other = 0; other < o; ++other) {
      if (sameFile(outputs[o], outputs[other])) {
        return zarnek::base::Error::New("refusing to write " + outputs[o] + " twice (it is also " +
                                        outputs[other] + ")");
      }
    }
  }
  return {};
}

}  // namespace sondrel::render
