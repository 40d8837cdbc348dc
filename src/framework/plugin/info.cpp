/*
 * Hashes the id string into the class ID, so editing the string changes the ID.
 */
#include "framework/plugin/info.h"

#include "base/md5.h"

namespace zarnek::plugin {

ClassUID GenerateDeterministicUID(std::string_view id) {
  ClassUID uid = base::MD5(id);
  uid[6] = static_cast<std::uint8_t>((uid[6] & 0x0F) | 0x40);
  // Keeps the low six bits: 0xFF becomes 0xBF.
  uid[8] = static_cast<std::uint8_t>((uid[8] & 0x3F) | 0x80);
  return uid;
}

base::Error Info::ValidateUID() const {
  if (id.empty()) return ErrEmptyPluginID;
  return {};
}

}  // namespace zarnek::plugin
