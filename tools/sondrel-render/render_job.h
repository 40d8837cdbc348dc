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
  // The output's bit depth (none: the input's, see ChooseOutputFormat) and
  // whether integer outputs below 24 bits are dithered.
  std::optional<int> bitDepth;
  bool dither = true;
  // For an output on standard output: its type ("wav", ...); empty: the input's.
  std::string streamType;
};

struct JobFiles {
  std::string input;   // empty: the demo signal; "-": standard input
  std::string output;  // "-": standard output
  // The format its name asks for; the job settles the sample width by the
  // input (JobReport::format).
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
  // The format written, and what damage the input showed (cut short without
  // --allow-short, or holding samples that are no numbers; empty: none): such
  // a render does not replace an existing file (see CommitJob).
  OutputFormat format;
  std::string damage;
  // The finished output, not yet under its name.
  std::optional<AudioOutput> output;
};

// Told the frames done of the final pass, the frames in all and their rate,
// on the thread that writes the output.
using JobProgress = std::function<void(std::int64_t done, std::int64_t total, double rate)>;

// Renders `files` through a new instance of `entry`, its chunks moved as `chunks` says (a
// batch job keeps its buffers from file to file).
zarnek::base::Result<JobReport> RunJob(const zarnek::host::Module& module,
                                       const zarnek::host::ClassEntry& entry,
                                       const JobSettings& settings, const JobFiles& files,
                                       const JobProgress& progress, const ChunkPlan& chunks = {});

// Moves the finished output to its name, unless the input was damaged and
// the output would replace an existing file (that file is kept: an error).
zarnek::base::Error CommitJob(const JobFiles& files, JobReport& report);

// "rendered N frames (...) from IN to OUT in T s: F x real time" and the
// output line with its format, level and clipping.
std::vector<std::string> DescribeJob(const JobFiles& files, const JobReport& report);

}  // namespace sondrel::render
