// Builds state blobs byte by byte for the tests, independently of the encoder.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace zarnek::state::testing {

class Blob {
 public:
  Blob& Text(std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  Blob& U8(std::uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Blob& U32(std::uint32_t v) { return le(v, 4); }
  Blob& U64(std::uint64_t v) { return le(v, 8); }
  Blob& F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return U64(bits);
  }
  // Magic, version and record count.
  Blob& Header(std::uint32_t version, std::uint32_t count) {
    return Text("ZARNEK").U32(version).U32(count);
  }
  Blob& Record(std::uint32_t id, double value) { return U32(id).F64(value); }

  std::vector<std::uint8_t> bytes;

 private:
  Blob& le(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
};

}  // namespace zarnek::state::testing
