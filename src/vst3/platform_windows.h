// Windows: the interfaces are COM compatible. Result codes are HRESULTs, and
// an ID is stored as a GUID: l1 little-endian, the two 16-bit halves of l2
// each little-endian, then l3 and l4 most significant byte first. A host
// prints an ID through its groups, so it reads the same as on Linux.
#pragma once

#include <cstdint>

namespace zarnek::vst3::windows_abi {

inline constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002u);
inline constexpr std::int32_t kResultOk = 0;
inline constexpr std::int32_t kResultFalse = 1;
inline constexpr std::int32_t kInvalidArgument = static_cast<std::int32_t>(0x80070057u);
inline constexpr std::int32_t kNotImplemented = static_cast<std::int32_t>(0x80004001u);
inline constexpr std::int32_t kInternalError = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t kNotInitialized = static_cast<std::int32_t>(0x8000FFFFu);
inline constexpr std::int32_t kOutOfMemory = static_cast<std::int32_t>(0x8007000Eu);

// Where byte i of the ID's groups (l1 l2 l3 l4, each most significant byte
// first) sits in the 16 stored bytes.
inline constexpr int kIdBytePosition[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

}  // namespace zarnek::vst3::windows_abi
