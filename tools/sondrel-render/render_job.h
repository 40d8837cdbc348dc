// One render from an input file (or the demo signal) to an output file: the
// plug-in instance, the automation, the gain or normalisation, the level and
// the checks on what was read and written. Single runs and batches share it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio_file.h"
#include "automation.h"
#include "base/error.h"
#include "host/module.h"
#include "session.h"

namespace sondrel::render {

// What every render of a run shares.
struct JobSettings {
  InstanceSettings instance;
  std::vector<AutomationPoint> automation;
  std::string automationFile;
  bool upmix = false;
  double gainDb = 0;
  // Normalise the peak to this level (a first pass measures it).
  std::optional<double> normalizeDb;
  bool allowClip = false;
  bool allowShort = false;
  bool saveState = false;
};

struct JobFiles {
  std::string input;  // empty: the demo signal
  std::string output;
  OutputFormat format;
};

struct JobReport {
  RenderStats stats;
  double sampleRate = 0;
  double gainDb = 0;  // as applied (normalising chooses it)
  double peak = 0;    // linear, after the gain
  std::int64_t clipped = 0;
  std::optional<std::int64_t> expectedFrames;  // when the input fell short of it
  // Things the user should hear about; `problem` when one of them makes the
  // run fail unless an --allow option accepts it.
  std::vector<std::string> warnings;
  bool problem = false;
  std::vector<std::uint8_t> state;                           // when saveState
  std::optional<std::vector<std::uint8_t>> controllerState;  // when saveState, if it has one
  // The finished output, not yet under its name.
  std::optional<AudioOutput> output;
};

// Told the frames done of the final pass, the frames in all and their rate,
// on the thread that writes the output.
using JobProgress = std::function<void(std::int64_t done, std::int64_t total, double rate)>;

// Renders `files` through a new instance of `entry`.
zarnek::base::Result<JobReport> RunJob(const zarnek::host::Module& module,
                                       const zarnek::host::ClassEntry& entry,
                                       const JobSettings& settings, const JobFiles& files,
                                       const JobProgress& progress);

// "rendered N frames (...) from IN to OUT in T s: F x real time" and the
// output line with its format, level and clipping.
std::vector<std::string> DescribeJob(const JobFiles& files, const JobReport& report);

}  // namespace sondrel::render
