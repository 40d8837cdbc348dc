/*
 * Spells a class ID as a URN, high four bits of a byte first: 0x3F becomes "3F".
 */
#include "lv2/plugin_uri.h"

namespace zarnek::lv2 {

std::string PluginURI(const plugin::ClassUID& uid) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string uri = "urn:zarnek:";
  for (const std::uint8_t b : uid) {
    uri += kDigits[b >> 4];
    uri += kDigits[b & 15];
  }
  return uri;
}

}  // namespace zarnek::lv2
