// Whole small files (automation lists, saved states) read into memory.
#pragma once

#include <string>

#include "base/error.h"

namespace sondrel::render {

// The bytes of the file at `path`; refuses files above `limit` bytes.
zarnek::base::Result<std::string> ReadTextFile(const std::string& path, size_t limit = 64u << 20);

}  // namespace sondrel::render
