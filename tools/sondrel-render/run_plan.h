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
  std::string automation;
  std::string blockSize = "512";
  std::string bitDepth;
  std::string stateIn, stateOut;
  std::vector<std::string> responses;
  bool upmix = false;
  bool list = false;
  bool demo = false;
};

struct RunPlan {
  std::string bundle;
  std::string input;   // empty: the demo signal
  std::string output;  // empty: no audio output (a response or state only)
  std::optional<OutputFormat> format;
  std::int32_t blockSize = 512;
  std::vector<std::pair<std::string, std::string>> values;
};

// The output name used when the demo is rendered and none is given.
inline constexpr const char* kDefaultDemoOutput = "sondrel-demo.wav";

// Checks the options and resolves the files and the bundle; every mistake is
// one error naming it.
base::Result<RunPlan> PlanRun(const Options& options);

}  // namespace sondrel::render
