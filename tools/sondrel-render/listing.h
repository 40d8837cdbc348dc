// The text of --list: the factory, its classes and each audio class's parameters.
#pragma once

#include <string>

#include "base/error.h"
#include "host/module.h"

namespace sondrel::render {

base::Result<std::string> DescribeModule(const host::Module& module);

}  // namespace sondrel::render
