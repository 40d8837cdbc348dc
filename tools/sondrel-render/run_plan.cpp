/*
 * Turns the typed options into a RunPlan, or into the first error found. PlanRun checks the
 * numbers and levels, lets planFiles decide between a batch, a demo, a single file and a run
 * without audio, and then settles the output format and the number of jobs. The checks after
 * planFiles read the input and output it filled in, so they must stay behind it. Fields left empty
 * carry meaning: an empty output means a batch or no audio output, and an unset format is left for
 * later.
 */
#include "run_plan.h"

#include "available_cores.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "numbers.h"

namespace sondrel::render {

namespace {

// Splits at the first equals sign, so "Mode=a=b" gives the name "Mode" and the value "a=b". An
// empty name is refused, an empty value is kept, and repeated names stay in the order given.
zarnek::base::Result<std::vector<std::pair<std::string, std::string>>> parseSets(
    const std::vector<std::string>& sets) {
  std::vector<std::pair<std::string, std::string>> values;
  for (const auto& set : sets) {
    const auto eq = set.find('=');
    if (eq == std::string::npos || eq == 0) {
      return zarnek::base::Error::New("--set " + set + ": expected NAME=VALUE");
    }
    values.emplace_back(set.substr(0, eq), set.substr(eq + 1));
  }
  return values;
}

// A number of decibels from `low` to `high`, or none when `text` is empty.
zarnek::base::Result<std::optional<double>> parseDecibels(const std::string& option,
                                                          const std::string& text, double low,
                                                          double high) {
  // No value is kept apart from 0 dB, so PlanRun can tell an option left out from one set to 0.
  if (text.empty()) return std::optional<double>();
  const auto db = ParseDouble(text);
  // Written as a negated range so that NaN, for which both comparisons are false, is refused as
  // well.
  if (!db || !(*db >= low && *db <= high)) {
    return zarnek::base::Error::New(option + " " + text + " is not a number of decibels from " +
                                    FormatShortest(low) + " to " + FormatShortest(high));
  }
  return std::optional<double>(*db);
}

zarnek::base::Error planFiles(const Options& options, RunPlan& plan) {
  const auto& files = options.files;
  // A batch ends here with the plan's input and output still empty; only the folder is set.
  if (!options.outputDir.empty()) {
    if (files.empty()) return zarnek::base::Error::New("--output-dir needs input files or folders");
    if (options.demo)
      return zarnek::base::Error::New("--demo renders one file: leave out --output-dir");
    if (!options.stateOut.empty() || !options.responses.empty()) {
      return zarnek::base::Error::New(
          "--state-out and --response describe one render: leave them out with --output-dir");
    }
    plan.outputDir = options.outputDir;
    return {};
  }
  // --format also names the type written to standard output.
  const bool toStream = files.size() == 2 && IsStandardStream(files[1]);
  // From here on there is one render at most, so options that only make sense for a batch are
  // refused rather than ignored. The format passes if the second of two files is standard output.
  if (options.recursive || (!options.format.empty() && !toStream) || !options.jobs.empty() ||
      options.overwrite) {
    return zarnek::base::Error::New(
        "--recursive, --format, --jobs and --overwrite need --output-dir (--format also goes "
        "with - as the output)");
  }
  if (files.size() > 2) {
    return zarnek::base::Error::New(
        "too many files: give INPUT OUTPUT (or --output-dir DIR for many)");
  }
  if (options.demo) {
    if (files.size() == 2) {
      return zarnek::base::Error::New(
          "--demo renders the built-in signal: give only the output file");
    }
    // The input stays empty, which stands for the demo signal.
    plan.output = files.empty() ? kDefaultDemoOutput : files[0];
    return {};
  }
  if (files.size() == 2) {
    plan.input = files[0];
    plan.output = files[1];
    return {};
  }
  // A single name could only be an input without an output; it is not taken as either.
  if (files.size() == 1) {
    return zarnek::base::Error::New(
        "missing output file after " + files[0] +
        ": give INPUT OUTPUT (--demo OUTPUT renders the built-in demo)");
  }
  // A run without files is still useful when it writes a response or a state, or only lists. The
  // plan then has no audio output.
  if (options.responses.empty() && options.stateOut.empty() && !options.list) {
    return zarnek::base::Error::New(
        "no files given: give INPUT OUTPUT, or --demo [OUTPUT] (--help tells more)");
  }
  return {};
}

// An output named as an existing folder: its extension says nothing, and
// the user most likely meant --output-dir.
zarnek::base::Error checkNotADirectory(const std::string& output) {
  std::error_code ec;
  // With the error code this does not throw, and a path that does not exist yet, the usual case
  // for an output, counts as no directory.
  if (!std::filesystem::is_directory(output, ec)) return {};
  return zarnek::base::Error::New(output +
                                  " is a directory: give an output file name in it, or render "
                                  "into it with --output-dir " +
                                  output);
}

}  // namespace

zarnek::base::Result<RunPlan> PlanRun(const Options& options) {
  RunPlan plan;
  const auto block = ParseInteger(options.blockSize);
  // The empty result is tested before it is read, and the range makes the narrowing cast below
  // lossless.
  if (!block || *block < 1 || *block > 65536) {
    return zarnek::base::Error::New("block size " + options.blockSize +
                                    " is not a whole number from 1 to 65536");
  }
  plan.blockSize = static_cast<std::int32_t>(*block);
  if (!options.bitDepth.empty()) {
    const auto depth = ParseInteger(options.bitDepth);
    if (!depth || (*depth != 16 && *depth != 24 && *depth != 32)) {
      return zarnek::base::Error::New("bit depth " + options.bitDepth +
                                      " is not one of 16, 24 or 32");
    }
    plan.bitDepth = static_cast<int>(*depth);
  }
  auto values = parseSets(options.sets);
  if (!values.Ok()) return values.error;
  plan.values = std::move(values.value);
  // Only the extensions are checked, so a wrong one stops the run before any rendering.
  for (const auto& response : options.responses) {
    const auto ext = LowerExtension(response);
    if (ext != "svg" && ext != "csv") {
      return zarnek::base::Error::New("--response " + response +
                                      ": the file must end in .svg or .csv");
    }
  }
  auto gain = parseDecibels("--gain", options.gain, -100, 100);
  if (!gain.Ok()) return gain.error;
  auto normalize = parseDecibels("--normalize", options.normalize, -100, 0);
  if (!normalize.Ok()) return normalize.error;
  // Tests whether the options were given, not their values: a gain of 0 together with a
  // normalising level is refused too.
  if (gain.value && normalize.value) {
    return zarnek::base::Error::New("--gain and --normalize both set the level: give one of them");
  }
  plan.gainDb = gain.value.value_or(0);
  plan.normalizeDb = normalize.value;

  // Left out or "tpdf", the option keeps the plan's default, which is dithering on.
  if (options.dither == "none") {
    plan.dither = false;
  } else if (!options.dither.empty() && options.dither != "tpdf") {
    return zarnek::base::Error::New("--dither " + options.dither + " is not one of tpdf, none");
  }

  if (auto err = planFiles(options, plan)) return err;
  if (IsStandardStream(plan.input) && plan.normalizeDb) {
    return zarnek::base::Error::New(
        "--normalize reads the input twice, and standard input can be read once: give a file");
  }

  // Listing writes no audio, so the output name does not matter then; standard output is not a
  // path to look up.
  if (!plan.output.empty() && !IsStandardStream(plan.output) && !options.list) {
    if (auto err = checkNotADirectory(plan.output)) return err;
  }
  if (!options.format.empty()) {
    // The dot makes the typed type look like a file's extension, so it goes through the same
    // lowering as real names and "WAV" matches "wav".
    plan.extension = LowerExtension("." + options.format);
    const auto& known = OutputExtensions();
    if (std::find(known.begin(), known.end(), plan.extension) == known.end()) {
      std::string names;
      for (const auto& ext : known) names += (names.empty() ? "" : ", ") + ext;
      return zarnek::base::Error::New("--format " + options.format + " is not one of " + names);
    }
    // The result is only checked, not kept. In a batch there is no output name for the check
    // further down, so a type that cannot take the bit depth is refused here.
    auto format = ChooseOutputFormat("." + plan.extension, plan.bitDepth);
    if (!format.Ok()) return format.error;
  }
  // Standard output is written in the type asked for, or else the input's,
  // settled once the input is open.
  const std::string outputName = !IsStandardStream(plan.output) ? plan.output
                                 : plan.extension.empty()       ? ""
                                                                : "." + plan.extension;
  // The name is empty for a batch, for a run without audio, and for standard output without a
  // type. The plan's format then stays unset.
  if (!outputName.empty() && !options.list) {
    auto format = ChooseOutputFormat(outputName, plan.bitDepth);
    if (!format.Ok()) return format.error;
    plan.format = format.value;
  }
  // The core count is only the default; a number given with --jobs replaces it, even when it is
  // higher.
  plan.jobs = AvailableCores();
  if (!options.jobs.empty()) {
    const auto jobs = ParseInteger(options.jobs);
    if (!jobs || *jobs < 1 || *jobs > 256) {
      return zarnek::base::Error::New("--jobs " + options.jobs +
                                      " is not a whole number from 1 to 256");
    }
    plan.jobs = static_cast<int>(*jobs);
  }
  // Keeps at least one job should the core count come back as 0.
  plan.jobs = std::max(plan.jobs, 1);
  return plan;
}

}  // namespace sondrel::render
