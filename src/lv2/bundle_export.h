// The module's answer to the bundle generator (bundle_description.h).
#pragma once

#include "lv2/bundle_description.h"

namespace zarnek::lv2 {

const ZarnekLv2Bundle* BundleExport();

}  // namespace zarnek::lv2
