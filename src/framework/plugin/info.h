// The descriptor of one plug-in class.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace zarnek::plugin {

inline constexpr base::ErrorDef ErrEmptyPluginID{"plugin ID cannot be empty"};

// A 16-byte class ID, in the byte order the host sees.
using ClassUID = std::array<std::uint8_t, 16>;

// The class ID for a class-ID string: its MD5 digest with the version nibble
// of byte 6 set to 4 and the variant bits of byte 8 set to 10.
ClassUID GenerateDeterministicUID(std::string_view id);

struct Info {
  std::string id;    // class-ID string; the class ID is derived from it
  std::string name;  // class name reported to the host
  std::string version;
  std::string vendor;
  std::string category;

  ClassUID UID() const { return GenerateDeterministicUID(id); }
  // ErrEmptyPluginID when ID is empty.
  base::Error ValidateUID() const;
};

}  // namespace zarnek::plugin
