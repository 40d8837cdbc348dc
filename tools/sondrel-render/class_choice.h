// --class: the plug-in class by its name or by the number --list shows.
#pragma once

#include <string>

#include "base/error.h"
#include "host/module.h"

namespace sondrel::render {

// The audio class named `nameOrIndex` (exactly, then ignoring ASCII case) or
// with that factory index (the number --list prints before each class); the
// first audio class when `nameOrIndex` is empty.
zarnek::base::Result<const zarnek::host::ClassEntry*> ChooseClass(
    const zarnek::host::Module& module, const std::string& nameOrIndex);

}  // namespace sondrel::render
