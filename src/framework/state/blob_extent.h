// Fetching one state blob from a source that may hold more: only the bytes
// the format describes are read, so a long or endless tail costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/byte_stream.h"
#include "base/error.h"

namespace zarnek::state {

// The blob would need more than the limit allows.
inline constexpr base::ErrorDef ErrStateTooLong{"state longer than the read limit"};

// Reads the header, the records it counts, the custom marker and, in version
// 2, the custom length and block; a version 1 custom block runs to the end of
// the source. Reading stops early where the bytes so far already fail to load
// (bad magic or version, negative count, custom length over the limit) or
// where the source ends, so Load reports on the result what it would report
// on the whole source. A blob that needs more than `limit` bytes, with the
// source holding more: ErrStateTooLong. A failing read: its error.
base::Result<std::vector<std::uint8_t>> ReadBlob(base::ByteReader& source, std::size_t limit);

}  // namespace zarnek::state
