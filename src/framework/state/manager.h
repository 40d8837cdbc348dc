// The state blob: the normalised values of all registered parameters and an
// optional custom block that the processor writes and reads itself.
//
// Layout (little-endian): "ZARNEK", version u32 (2 written, 1..2 read),
// record count i32, records of (id u32, value f64 bit pattern), custom marker
// u32, then in version 2 a u64 length and that many custom bytes; in version 1
// the custom block runs to the end of the stream.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "base/byte_stream.h"
#include "base/error.h"
#include "framework/param/registry.h"

namespace zarnek::state {

inline constexpr base::ErrorDef ErrNullRegistry{"state manager requires a parameter registry"};
inline constexpr base::ErrorDef ErrInvalidFormat{"invalid state format"};
inline constexpr base::ErrorDef ErrUnsupportedVersion{"unsupported state version"};
inline constexpr base::ErrorDef ErrNoCustomLoader{
    "state contains custom data but no custom load function is registered"};

inline constexpr std::uint8_t kMagic[6] = {'Z', 'A', 'R', 'N', 'E', 'K'};
inline constexpr std::uint32_t kFormatVersion = 2;
// The largest version 2 custom block a load accepts (64 MiB).
inline constexpr std::uint64_t kMaxCustomLength = 67108864;

// Writes the custom block; the writer collects into memory.
using CustomSaveFunc = std::function<base::Error(base::ByteWriter&)>;
// Reads the custom block; in version 2 the reader ends where the block ends.
using CustomLoadFunc = std::function<base::Error(base::ByteReader&)>;

class Manager {
 public:
  // The registry must outlive the manager; null makes Save and Load fail.
  explicit Manager(param::Registry* registry) : registry_(registry) {}

  void SetCustomSaveFunc(CustomSaveFunc save) { customSave_ = std::move(save); }
  void SetCustomLoadFunc(CustomLoadFunc load) { customLoad_ = std::move(load); }

  // Encodes the blob. Each value is read atomically as it is written.
  base::Error Save(base::ByteWriter& writer) const;
  // Decodes the blob and then applies its values in blob order. Any failure
  // other than ErrNoCustomLoader leaves every parameter as it was.
  base::Error Load(base::ByteReader& reader) const;

 private:
  param::Registry* registry_;
  CustomSaveFunc customSave_;
  CustomLoadFunc customLoad_;
};

// A manager without custom functions.
inline Manager NewManager(param::Registry* registry) { return Manager(registry); }

}  // namespace zarnek::state
