// Assembly of a new plug-in instance: processor, core, wrapper, handle id and
// the C-ABI component object the host receives.
#pragma once

#include "vst3/base_interfaces.h"

namespace zarnek::bridge {

// Builds a new instance of the class `cid` (16 bytes) and returns its
// component object with reference count 1, or null when there is no such
// class, the class makes no processor, or a step fails. A failure after the
// handle id was issued unregisters it and tears down what was built, as the
// final release would.
vst3::FUnknown* BridgeCreateInstance(const vst3::char8* cid);

}  // namespace zarnek::bridge
