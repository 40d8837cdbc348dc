// The text of --list: the factory, its classes and each audio class's parameters.
#pragma once

#include <string>

#include "base/error.h"
#include "module.h"

namespace sondrel::render {

base::Result<std::string> DescribeModule(const Module& module);

}  // namespace sondrel::render
