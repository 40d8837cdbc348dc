// The command line: every option with its value name and help text, and the
// examples, exit codes and bundle search order at the end of --help.
#pragma once

#include <CLI/CLI.hpp>

#include "run_plan.h"

namespace sondrel::render {

// Defines the options of `app`, parsed into `options`; `version` is --version.
void DefineOptions(CLI::App& app, Options& options, bool& version);

}  // namespace sondrel::render
