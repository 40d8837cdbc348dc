// The MD5 message digest (RFC 1321).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zarnek::base {

using MD5Digest = std::array<std::uint8_t, 16>;

// Incremental digest: Update any number of times, then Finish once.
class MD5Hasher {
 public:
  MD5Hasher();
  void Update(const void* data, std::size_t size);
  MD5Digest Finish();

 private:
  void transform(const std::uint8_t* block);

  std::uint32_t state_[4];
  std::uint64_t length_ = 0;  // bytes hashed so far
  std::uint8_t buffer_[64];
};

MD5Digest MD5(std::string_view bytes);

}  // namespace zarnek::base
