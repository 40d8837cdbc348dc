#include "base/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace zarnek::base {
namespace {

std::string hex(const MD5Digest& digest) {
  std::string out;
  for (std::uint8_t byte : digest) {
    out.push_back("0123456789abcdef"[byte >> 4]);
    out.push_back("0123456789abcdef"[byte & 0xF]);
  }
  return out;
}

// The test suite of RFC 1321, appendix A.5.
TEST(MD5, ReferenceSuite) {
  struct Case {
    const char* input;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(MD5(c.input)), c.digest) << '"' << c.input << '"';
}

// Lengths around the 56-byte padding boundary and the 64-byte block, fed
// whole and in uneven pieces, must agree.
TEST(MD5, PiecewiseUpdatesMatchOneShot) {
  for (std::size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
    std::string input;
    for (std::size_t i = 0; i < length; ++i) input.push_back(static_cast<char>('a' + i % 26));
    MD5Hasher hasher;
    for (std::size_t at = 0, step = 1; at < input.size(); at += step, step = step * 2 + 1) {
      std::size_t take = std::min(step, input.size() - at);
      hasher.Update(input.data() + at, take);
    }
    EXPECT_EQ(hex(hasher.Finish()), hex(MD5(input))) << length;
  }
}

TEST(MD5, LongInputMatchesKnownDigest) {
  // One million times 'a' (a widely published check value).
  std::string input(1000000, 'a');
  EXPECT_EQ(hex(MD5(input)), "7707d6ae4e027c70eea2a935c2296f21");
}

}  // namespace
}  // namespace zarnek::base
