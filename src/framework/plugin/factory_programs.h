// The factory-program list a processor may offer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarnek::plugin {

struct FactoryProgramList {
  std::int32_t ID = 0;             // program list ID, >= 0
  std::string Name;                // not empty
  std::uint32_t ParameterID = 0;   // ID of the program-change parameter to create
  std::vector<std::string> Names;  // one per program, none empty, at least one
  std::int32_t DefaultIndex = 0;   // 0 <= DefaultIndex < Names.size()
};

}  // namespace zarnek::plugin
