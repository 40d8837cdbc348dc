// Linux and macOS: the interfaces are not COM compatible. Result codes are
// small numbers, and an ID's four 32-bit groups are stored most significant
// byte first, so the 16 bytes read as the ID's 32 hex digits.
#pragma once

#include <cstdint>

namespace zarnek::vst3::posix_abi {

inline constexpr std::int32_t kNoInterface = -1;
inline constexpr std::int32_t kResultOk = 0;
inline constexpr std::int32_t kResultFalse = 1;
inline constexpr std::int32_t kInvalidArgument = 2;
inline constexpr std::int32_t kNotImplemented = 3;
inline constexpr std::int32_t kInternalError = 4;
inline constexpr std::int32_t kNotInitialized = 5;
inline constexpr std::int32_t kOutOfMemory = 6;

// Where byte i of the ID's groups (l1 l2 l3 l4, each most significant byte
// first) sits in the 16 stored bytes.
inline constexpr int kIdBytePosition[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

}  // namespace zarnek::vst3::posix_abi
