#include "run_plan.h"

#include "bundle_location.h"
#include "numbers.h"

namespace sondrel::render {

namespace {

base::Result<std::vector<std::pair<std::string, std::string>>> parseSets(
    const std::vector<std::string>& sets) {
  std::vector<std::pair<std::string, std::string>> values;
  for (const auto& set : sets) {
    const auto eq = set.find('=');
    if (eq == std::string::npos || eq == 0) {
      return base::Error::New("--set " + set + ": expected NAME=VALUE");
    }
    values.emplace_back(set.substr(0, eq), set.substr(eq + 1));
  }
  return values;
}

}  // namespace

base::Result<RunPlan> PlanRun(const Options& options) {
  RunPlan plan;
  const auto block = ParseInteger(options.blockSize);
  if (!block || *block < 1 || *block > 65536) {
    return base::Error::New("block size " + options.blockSize +
                            " is not a whole number from 1 to 65536");
  }
  plan.blockSize = static_cast<std::int32_t>(*block);
  std::optional<int> bitDepth;
  if (!options.bitDepth.empty()) {
    const auto depth = ParseInteger(options.bitDepth);
    if (!depth || (*depth != 16 && *depth != 24 && *depth != 32)) {
      return base::Error::New("bit depth " + options.bitDepth + " is not one of 16, 24 or 32");
    }
    bitDepth = static_cast<int>(*depth);
  }
  auto values = parseSets(options.sets);
  if (!values.ok()) return values.error;
  plan.values = std::move(values.value);
  for (const auto& response : options.responses) {
    const auto ext = LowerExtension(response);
    if (ext != "svg" && ext != "csv") {
      return base::Error::New("--response " + response + ": the file must end in .svg or .csv");
    }
  }

  // INPUT OUTPUT, or OUTPUT alone for the demo; with no file at all the demo
  // goes to its default name unless the run only measures or saves.
  if (options.files.size() > 2) return base::Error::New("too many files: give INPUT OUTPUT");
  if (options.demo && options.files.size() == 2) {
    return base::Error::New("--demo renders the built-in signal: give only the output file");
  }
  if (options.files.size() == 2) {
    plan.input = options.files[0];
    plan.output = options.files[1];
  } else if (options.files.size() == 1) {
    plan.output = options.files[0];
  } else if (options.demo ||
             (options.responses.empty() && options.stateOut.empty() && !options.list)) {
    plan.output = kDefaultDemoOutput;
  }
  if (!plan.output.empty() && !options.list) {
    auto format = ChooseOutputFormat(plan.output, bitDepth);
    if (!format.ok()) return format.error;
    plan.format = format.value;
  }

  plan.bundle = options.bundle.empty() ? FindDefaultBundle() : options.bundle;
  if (plan.bundle.empty()) {
    std::string looked;
    for (const auto& c : DefaultBundleCandidates()) looked += (looked.empty() ? "" : ", ") + c;
    return base::Error::New("no Sondrel bundle found (looked at " + looked +
                            "); name one with --bundle");
  }
  return plan;
}

}  // namespace sondrel::render
