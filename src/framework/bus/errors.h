// Sentinel errors of the bus layout.
#pragma once

#include "base/error.h"

namespace zarnek::bus {

// Compile-time constants, defined inline so that source files including them share one object per
// error and have no initialisation order to mind.
inline constexpr base::ErrorDef ErrBusNotFound{"bus not found"};
inline constexpr base::ErrorDef ErrChannelCountTooHigh{"channel count exceeds maximum"};
inline constexpr base::ErrorDef ErrInvalidChannelCount{"invalid channel count"};
inline constexpr base::ErrorDef ErrNoMainOutputBus{
    "configuration must have at least one main output bus (audio or event)"};

}  // namespace zarnek::bus
