// The factory object handed to the host: one process-wide singleton with a
// reference count. Its one table serves IPluginFactory, IPluginFactory2 and
// IPluginFactory3, whose tables extend one another slot by slot.
#pragma once

#include "vst3/factory_interfaces.h"
#include "vst3/ref_counted.h"

namespace zarnek::bridge {

struct FactoryObject {
  const vst3::IPluginFactory3Vtbl* lpVtbl;
  vst3::RefCount refCount;
};

// The factory singleton with one more reference (count 1 when it is new), or
// null when it cannot be allocated. Creation and the final release share one
// mutex, so a call racing the final release gets either the old object with a
// reference taken before it could be freed, or a new one.
vst3::IPluginFactory* AcquireFactory() noexcept;

}  // namespace zarnek::bridge
