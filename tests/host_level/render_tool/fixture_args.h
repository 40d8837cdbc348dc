// Command lines for the render tool with the gain plug-in as the bundle.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace render_test {

inline const std::string kFixture = FIXTURE_BUNDLE;

// The arguments with the gain plug-in as the bundle, unless they name one.
inline std::vector<std::string> WithFixture(std::vector<std::string> args) {
  if (std::find(args.begin(), args.end(), "--bundle") != args.end()) return args;
  args.insert(args.begin(), {"--bundle", kFixture});
  return args;
}

}  // namespace render_test
