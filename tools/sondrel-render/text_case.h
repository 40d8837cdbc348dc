// Names the user types are matched as given first, then ignoring ASCII case.
#pragma once

#include <string>

namespace sondrel::render {

inline std::string LowerAscii(std::string s) {
  for (auto& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

}  // namespace sondrel::render
