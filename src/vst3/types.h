// Basic types of the binary interface: result codes, characters, IDs, and the
// framework's numeric error codes.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/error.h"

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

inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;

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
