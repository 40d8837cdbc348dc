// The module's only exported symbol: the host enumerates its plug-ins here.
#include <lv2/core/lv2.h>

#include "base/guard.h"
#include "lv2/module_start.h"
#include "lv2/plugin_classes.h"

extern "C" {

// [main-thread]
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return zarnek::base::RecoverFailure<const LV2_Descriptor*>(
      "lv2_descriptor", [index]() -> const LV2_Descriptor* {
        zarnek::lv2::AwaitModuleStartup();
        const auto& classes = zarnek::lv2::Published().classes;
        return index < classes.size() ? &classes[index].descriptor : nullptr;
      });
}

}  // extern "C"
