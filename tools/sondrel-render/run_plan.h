// What one run of the tool does, worked out from the command line before
// anything is loaded: the files, the bundle, and the checked numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio_file.h"
#include "base/error.h"

namespace sondrel::render {

// The command line as typed (numbers still as text).
struct Options {
  std::vector<std::string> files;
  std::string bundle;
  std::string className;
  std::vector<std::string> sets;
  std::string program;
  std::string automation;
  std::string blockSize = "512";
  std::string bitDepth;
  std::string dither;  // "tpdf", "none"; empty: tpdf
  std::string stateIn, stateOut;
  std::vector<std::string> responses;
  std::string gain, normalize;
  std::string outputDir, format, jobs;
  bool upmix = false;
  bool list = false;
  bool verbose = false;
  bool demo = false;
  bool allowClip = false, allowShort = false;
  bool recursive = false, overwrite = false;
};

struct RunPlan {
  std::string input;   // empty: the demo signal
  std::string output;  // empty: no audio output (a response or state only)
  std::optional<OutputFormat> format;
  std::optional<int> bitDepth;
  bool dither = true;
  std::int32_t blockSize = 512;
  std::vector<std::pair<std::string, std::string>> values;
  double gainDb = 0;
  std::optional<double> normalizeDb;
  // Batch: inputs rendered into this folder.
  std::string outputDir;
  // The output extension for every file of a batch, or the type written to
  // standard output; empty: each input's own.
  std::string extension;
  int jobs = 0;
};

// The output name used when --demo is given without one.
inline constexpr const char* kDefaultDemoOutput = "sondrel-demo.wav";

// Checks the options; every mistake is one error naming it (a usage error:
// nothing has been read or written).
zarnek::base::Result<RunPlan> PlanRun(const Options& options);

}  // namespace sondrel::render
