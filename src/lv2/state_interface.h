// The LV2 state extension: the framework's state blob saved and restored as
// one property of type atom:Chunk.
#pragma once

#include <lv2/state/state.h>

namespace zarnek::lv2 {

// The property under which the blob is stored.
inline constexpr char kStateProperty[] = "urn:zarnek:lv2:state";

const LV2_State_Interface* StateInterface();

}  // namespace zarnek::lv2
