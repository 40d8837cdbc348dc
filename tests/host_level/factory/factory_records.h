// The bytes a host expects in the factory's records, built independently of
// the module: class IDs from MD5, fixed fields by the text-field rules, and a
// factory reference held for one test.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "base/md5.h"
#include "module_exports.h"
#include "vst3/factory_interfaces.h"

namespace zarnek::test_support {

// The bytes a class ID string stands for: MD5, version 4, variant 10.
inline std::string ClassIdBytes(const std::string& id) {
  base::MD5Digest digest = base::MD5(id);
  digest[6] = static_cast<std::uint8_t>((digest[6] & 0x0F) | 0x40);
  digest[8] = static_cast<std::uint8_t>((digest[8] & 0x3F) | 0x80);
#ifdef _WIN32
  // Handed over as a GUID, so that it prints the same 32 hex digits: the
  // first group and the two halves of the second little-endian.
  std::swap(digest[0], digest[3]);
  std::swap(digest[1], digest[2]);
  std::swap(digest[4], digest[5]);
  std::swap(digest[6], digest[7]);
#endif
  return std::string(reinterpret_cast<const char*>(digest.data()), 16);
}

inline std::string Int32Bytes(std::int32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
  return bytes;
}

// An 8-bit field of `size` bytes holding `text` (shorter than the field).
inline std::string Field(const std::string& text, std::size_t size) {
  return text + std::string(size - text.size(), '\0');
}

// A UTF-16 field of `units` units holding `text` (shorter than the field),
// little-endian as this platform stores it.
inline std::string Field16(const std::u16string& text, std::size_t units) {
  std::string bytes;
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t unit = i < text.size() ? text[i] : u'\0';
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

template <class Record>
std::string BytesOf(const Record& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Takes one factory reference for the test and drops it at the end.
class Factory {
 public:
  explicit Factory(const ModuleExports& module) : factory_(module.getPluginFactory()) {}
  ~Factory() {
    if (factory_ != nullptr) factory_->lpVtbl->release(factory_);
  }
  Factory(const Factory&) = delete;
  Factory& operator=(const Factory&) = delete;
  vst3::IPluginFactory* operator->() const { return factory_; }
  vst3::IPluginFactory* Get() const { return factory_; }

 private:
  vst3::IPluginFactory* factory_;
};

}  // namespace zarnek::test_support
