// A trace of the host methods the core serves, for processors that observe them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zarnek::plugin {

struct HostCall {
  // Interface and method joined by a point, for example "IComponent.setActive".
  // Points at static text; an observer that keeps it copies it.
  std::string_view method;
  std::array<std::int64_t, 3> ints{};  // integer arguments in order, 0 where absent
  double real = 0;                     // the real (or flag) argument, 0 where absent
};

}  // namespace zarnek::plugin
