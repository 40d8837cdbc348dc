// The files a batch renders: the inputs named on the command line and the
// audio files in folders named there, each with the output path it gets
// below the output folder.
#pragma once

#include <string>
#include <vector>

#include "base/error.h"

namespace sondrel::render {

struct BatchItem {
  std::string input;
  std::string output;
};

struct BatchInputs {
  std::vector<BatchItem> items;
  // Inputs that cannot be rendered (a folder without --recursive, a name that
  // does not exist, two inputs meeting at one output), with the reason.
  std::vector<std::string> refused;
};

// Every input file, and with `recursive` every audio file (.wav, .flac,
// .aif/.aiff/.aifc, .ogg/.oga; hidden files left out) below an input folder,
// in name order. A file keeps its path relative to the folder it was found in,
// and its extension unless `extension` names another one. Nothing below
// `outputDir` is taken as an input.
BatchInputs CollectBatchInputs(const std::vector<std::string>& arguments,
                               const std::string& outputDir, const std::string& extension,
                               bool recursive);

}  // namespace sondrel::render
