// The text of --list: the factory, its classes and each audio class's
// parameters, in plain words; `verbose` adds the binary-interface details
// (class IDs, cardinality, flags, normalised values).
#pragma once

#include <string>

#include "base/error.h"
#include "host/module.h"

namespace sondrel::render {

zarnek::base::Result<std::string> DescribeModule(const zarnek::host::Module& module, bool verbose);

}  // namespace sondrel::render
