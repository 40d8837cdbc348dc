// Whether two paths name the same file: the same device and inode, so that a
// symbolic link, a hard link or another spelling of the path is recognised.
#pragma once

#include <string>
#include <vector>

#include "base/error.h"

namespace sondrel::render {

// Fails, naming both paths, when an output is the same file as an input or as
// another output. Outputs that do not exist yet match nothing but a repeated
// spelling of their own path.
zarnek::base::Error CheckOutputsAreNewFiles(const std::vector<std::string>& inputs,
                                            const std::vector<std::string>& outputs);

}  // namespace sondrel::render
