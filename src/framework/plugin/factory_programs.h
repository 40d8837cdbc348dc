// The factory-program list a processor may offer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarnek::plugin {

struct FactoryProgramList {
  std::int32_t id = 0;             // program list ID, >= 0
  std::string name;                // not empty
  std::uint32_t parameterID = 0;   // ID of the program-change parameter to create
  std::vector<std::string> names;  // one per program, none empty, at least one
  std::int32_t defaultIndex = 0;   // 0 <= defaultIndex < names.size()
};

}  // namespace zarnek::plugin
