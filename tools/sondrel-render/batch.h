// Many files rendered into an output folder, several at once: one plug-in
// instance per render, one progress line for them all, one summary at the end.
// A file that fails does not stop the others.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/module.h"
#include "render_job.h"

namespace sondrel::render {

struct BatchOptions {
  std::vector<std::string> inputs;  // files and folders as given
  std::string outputDir;
  std::string extension;  // empty: each input's own
  std::optional<int> bitDepth;
  int jobs = 1;
  bool recursive = false;
  bool overwrite = false;
  // Files only read, which no output may be (automation, saved state).
  std::vector<std::string> sideInputs;
};

// Renders the batch; returns the exit code (kExitFailed when any file failed,
// kExitProblem when one was clipped or short without an --allow option).
int RunBatch(const zarnek::host::Module& module, const zarnek::host::ClassEntry& entry,
             const JobSettings& settings, const BatchOptions& options);

}  // namespace sondrel::render
