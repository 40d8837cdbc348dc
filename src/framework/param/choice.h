// List parameters: a stepped parameter whose values have names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/param/builder.h"

namespace zarnek::param {

struct ChoiceOption {
  double value = 0;
  std::string name;
  std::vector<std::string> aliases;  // also accepted when parsing
};

// A builder for a list parameter over options (values normally 0, 1, ...):
// range first..last value, one step per option, default the first value,
// kIsList, and a formatter/parser pair by option name.
Builder Choice(std::uint32_t id, std::string name, std::vector<ChoiceOption> options);

}  // namespace zarnek::param
