// Basic types of the binary interface: result codes, characters, IDs, and the
// framework's numeric error codes.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/error.h"
#include "vst3/platform.h"

namespace zarnek::vst3 {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;

using tresult = std::int32_t;
using TBool = std::uint8_t;
using char8 = char;
using char16 = char16_t;
using String128 = char16[128];
using ParamID = std::uint32_t;
using ParamValue = double;
using SpeakerArrangement = std::uint64_t;
using Speaker = std::uint64_t;

// Result codes; their values are the platform's (vst3/platform_*.h).
inline constexpr tresult kNoInterface = platform::kNoInterface;
inline constexpr tresult kResultOk = platform::kResultOk;
inline constexpr tresult kResultTrue = platform::kResultOk;
inline constexpr tresult kResultFalse = platform::kResultFalse;
inline constexpr tresult kInvalidArgument = platform::kInvalidArgument;
inline constexpr tresult kNotImplemented = platform::kNotImplemented;
inline constexpr tresult kInternalError = platform::kInternalError;
inline constexpr tresult kNotInitialized = platform::kNotInitialized;
inline constexpr tresult kOutOfMemory = platform::kOutOfMemory;

// A 16-byte class or interface ID, compared as raw bytes in memory order.
struct TUID {
  std::uint8_t bytes[16];

  friend bool operator==(const TUID& a, const TUID& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
  }
};
static_assert(sizeof(TUID) == 16);

// The ID at `raw` (16 bytes a host passes as const char8*).
inline TUID TUIDFromBytes(const void* raw) {
  TUID id;
  std::memcpy(id.bytes, raw, sizeof id.bytes);
  return id;
}

// True when the 16 bytes at `raw` are `id`.
inline bool SameTUID(const void* raw, const TUID& id) {
  return std::memcmp(raw, id.bytes, sizeof id.bytes) == 0;
}

// `id` as the const char8* the interface methods take.
inline const char8* AsChar8(const TUID& id) { return reinterpret_cast<const char8*>(id.bytes); }

// The ID whose four 32-bit groups are l1..l4, in this platform's byte order.
constexpr TUID TUIDFromGroups(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
  const uint32 groups[4] = {l1, l2, l3, l4};
  TUID id{};
  for (int i = 0; i < 16; ++i) {
    id.bytes[platform::kIdBytePosition[i]] = static_cast<uint8>(groups[i / 4] >> (8 * (3 - i % 4)));
  }
  return id;
}

// The ID whose groups are the 16 `groupBytes` (l1..l4, each most significant
// byte first), in this platform's byte order.
constexpr TUID TUIDFromGroupBytes(const uint8 (&groupBytes)[16]) {
  TUID id{};
  for (int i = 0; i < 16; ++i) id.bytes[platform::kIdBytePosition[i]] = groupBytes[i];
  return id;
}

// Byte i of `id`'s groups (l1..l4, each most significant byte first): the
// order in which hosts print an ID as 32 hex digits.
constexpr uint8 TUIDGroupByte(const TUID& id, int i) {
  return id.bytes[platform::kIdBytePosition[i]];
}

// The framework's numeric error codes; an error carrying one of these codes
// matches the constant whatever its wrapping.
inline constexpr base::ErrorDef ErrNotImplemented{"not implemented", -1};
inline constexpr base::ErrorDef ErrInvalidArgument{"invalid argument", -2};
inline constexpr base::ErrorDef ErrNullStream{"nil stream", -3};
inline constexpr base::ErrorDef ErrShortRead{"short read", -4};
inline constexpr base::ErrorDef ErrInvalidLength{"invalid length", -5};
inline constexpr base::ErrorDef ErrStreamFailure{"stream failure", -6};
inline constexpr base::ErrorDef ErrShortWrite{"short write", -7};

// The fixed message of an error code; "unknown error" for any other code.
const char* ErrorMessage(int code);

// The error for `code`: the constant for -1..-7, otherwise an error carrying
// the code with the message "unknown error". Code 0 is success.
base::Error ErrorFromCode(int code);

}  // namespace zarnek::vst3
