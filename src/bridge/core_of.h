// The framework's own core behind a dispatch record, for the operations that
// need more than the Component interface offers.
#pragma once

#include "bridge/component.h"
#include "bridge/wrapper.h"

namespace sondrel::bridge {

// The core, or null when the record holds another Component.
inline componentImpl* coreOf(const componentWrapper& w) {
  return dynamic_cast<componentImpl*>(w.component.get());
}

}  // namespace sondrel::bridge
