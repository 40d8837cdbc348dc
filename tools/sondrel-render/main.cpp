// sondrel-render: renders audio files through a VST 3 effect bundle, offline.
#include <CLI/CLI.hpp>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "audio_file.h"
#include "automation.h"
#include "batch.h"
#include "bundle_location.h"
#include "bundle_version.h"
#include "class_choice.h"
#include "console.h"
#include "demo_signal.h"
#include "exit_codes.h"
#include "file_identity.h"
#include "host/module.h"
#include "listing.h"
#include "numbers.h"
#include "pending_file.h"
#include "progress.h"
#include "render_job.h"
#include "response_plot.h"
#include "run_plan.h"
#include "session.h"
#include "state_file.h"
#include "usage.h"

namespace sondrel::render {
namespace {

int fail(const zarnek::base::Error& err, int code = kExitFailed) {
  PrintError(err.Message());
  return code;
}

// A bundle named by the user is returned as it stands; whether it can be loaded shows only when
// the caller opens it. The search runs only without --bundle.
zarnek::base::Result<std::string> chooseBundle(const Options& options) {
  if (!options.bundle.empty()) return options.bundle;
  std::string found = FindDefaultBundle();
  if (found.empty()) {
    return zarnek::base::Error::New("no Sondrel bundle found (" + DescribeBundleSearch() +
                                    "); name one with --bundle");
  }
  return found;
}

// The tool's own version is printed before the bundle is looked for, so it appears even when the
// bundle is missing or cannot be opened and the exit code reports failure.
int printVersion(const Options& options) {
  PrintResult(std::string("sondrel-render ") + SONDREL_VERSION);
  auto bundle = chooseBundle(options);
  if (!bundle.Ok()) return fail(bundle.error);
  auto module = zarnek::host::Module::Open(bundle.value);
  if (!module.Ok()) return fail(module.error);
  std::string classes;
  for (const auto* entry : module.value->AudioClasses()) {
    // The separator carries the opening quote of the next name, so two classes A and B give "A",
    // "B".
    classes += (classes.empty() ? "\"" : ", \"") + entry->name + "\"";
  }
  const auto version = BundleVersion(bundle.value);
  PrintResult("bundle " + bundle.value + (version.empty() ? "" : " " + version) + ": " + classes);
  return kExitOk;
}

// The files the run reads and the ones it writes, for the same-file check.
std::pair<std::vector<std::string>, std::vector<std::string>> filesOf(const Options& options,
                                                                      const RunPlan& plan) {
  std::vector<std::string> inputs, outputs;
  // Standard input and output are no files to compare.
  for (const auto* path : {&plan.input, &options.stateIn, &options.automation}) {
    if (!path->empty() && !IsStandardStream(*path)) inputs.push_back(*path);
  }
  for (const auto* path : {&plan.output, &options.stateOut}) {
    if (!path->empty() && !IsStandardStream(*path)) outputs.push_back(*path);
  }
  outputs.insert(outputs.end(), options.responses.begin(), options.responses.end());
  return {inputs, outputs};
}

// Plans the run, then takes one of three ways: the listing, a batch into a folder, or a single run
// that can combine a render, a state file and response plots. Mistakes found in planning or in the
// file check return the usage code; later failures return the general one.
int run(const Options& options) {
  auto planned = PlanRun(options);
  if (!planned.Ok()) return fail(planned.error, kExitUsage);
  const RunPlan& plan = planned.value;
  // Audio on standard output: everything else goes to standard error.
  if (IsStandardStream(plan.output)) SendResultsToStandardError();
  auto bundle = chooseBundle(options);
  if (!bundle.Ok()) return fail(bundle.error);

  if (options.list) {
    auto module = zarnek::host::Module::Open(bundle.value);
    if (!module.Ok()) return fail(module.error);
    auto text = DescribeModule(*module.value, options.verbose);
    if (!text.Ok()) return fail(text.error);
    // Drops the final newline of the listing. The text is never empty, since it starts with the
    // bundle line, so the size cannot wrap below zero.
    PrintResult(text.value.substr(0, text.value.size() - 1));
    return kExitOk;
  }

  const auto [inputs, outputs] = filesOf(options, plan);
  // Must come before any output is created, and before the batch branch, which hands the same
  // input list on as its side inputs.
  if (auto err = CheckOutputsAreNewFiles(inputs, outputs)) return fail(err, kExitUsage);

  JobSettings settings;
  settings.instance.values = plan.values;
  if (!options.program.empty()) settings.instance.program = options.program;
  settings.instance.blockSize = plan.blockSize;
  settings.upmix = options.upmix;
  settings.gainDb = plan.gainDb;
  settings.normalizeDb = plan.normalizeDb;
  settings.allowClip = options.allowClip;
  settings.allowShort = options.allowShort;
  // Set only when a state file is wanted: after a render, the state written below is taken from
  // the report.
  settings.saveState = !options.stateOut.empty();
  settings.bitDepth = plan.bitDepth;
  settings.dither = plan.dither;
  if (IsStandardStream(plan.output)) settings.streamType = plan.extension;
  // Read before the module is opened, so a bad automation file ends the run without loading the
  // plug-in.
  if (!options.automation.empty()) {
    auto points = ReadAutomationFile(options.automation);
    if (!points.Ok()) return fail(points.error);
    settings.automation = std::move(points.value);
    settings.automationFile = options.automation;
  }

  // Declared ahead of the instances made from it, so it is destroyed after them and the plug-in's
  // code stays loaded while they exist.
  auto module = zarnek::host::Module::Open(bundle.value);
  if (!module.Ok()) return fail(module.error);
  auto entry = ChooseClass(*module.value, options.className);
  if (!entry.Ok()) return fail(entry.error);
  // Reading the state needs the chosen class, so this follows ChooseClass. The state goes into
  // settings.instance, which the batch, the render, the state file and the response measurement
  // all start from.
  if (!options.stateIn.empty()) {
    auto state = ReadStateFile(options.stateIn, *module.value, *entry.value);
    if (!state.Ok()) return fail(state.error);
    settings.instance.state = std::move(state.value.component);
    settings.instance.controllerState = std::move(state.value.controller);
  }

  if (!plan.outputDir.empty()) {
    BatchOptions batch;
    batch.inputs = options.files;
    batch.outputDir = plan.outputDir;
    batch.extension = plan.extension;
    batch.bitDepth = plan.bitDepth;
    batch.jobs = plan.jobs;
    batch.recursive = options.recursive;
    batch.overwrite = options.overwrite;
    batch.sideInputs = inputs;
    return RunBatch(*module.value, *entry.value, settings, batch);
  }

  // The render, when there is an audio output; its output stays pending.
  const JobFiles files{plan.input, plan.output, plan.format.value_or(OutputFormat{})};
  std::optional<JobReport> report;
  // The rate for the state and response steps: that of the render if there is one, else that of
  // the input file, else the demo signal's.
  double rate = DemoSignal::kSampleRate;
  if (!plan.output.empty()) {
    // Created on the first progress call, because the total is known only then. It is reset before
    // the result is checked, so the bar is gone when an error message is printed.
    std::optional<ProgressBar> bar;
    const JobProgress progress = [&](std::int64_t done, std::int64_t total, double) {
      if (!bar) bar.emplace(total);
      bar->Update(done);
    };
    auto rendered = RunJob(*module.value, *entry.value, settings, files, progress);
    bar.reset();
    if (!rendered.Ok()) return fail(rendered.error);
    report = std::move(rendered.value);
    rate = report->sampleRate;
  } else if (!plan.input.empty()) {
    // With an input but no audio output, the file is opened just to learn its sample rate.
    auto probe = AudioInput::Open(plan.input, options.upmix);
    if (!probe.Ok()) return fail(probe.error);
    rate = probe.value.SampleRate();
  }

  // Every other output is written to a pending file too; all are moved into
  // place only when everything has succeeded.
  std::vector<PendingFile> pending;
  if (!options.stateOut.empty()) {
    SavedState saved;
    if (report) {
      saved = {report->state, report->controllerState};
    } else {
      // Without a render there is no report to take the state from, so an instance is prepared for
      // this alone and stopped before its state is saved.
      auto instance = PrepareInstance(*module.value, *entry.value, settings.instance, rate);
      if (!instance.Ok()) return fail(instance.error);
      instance.value->Stop();
      auto component = instance.value->SaveState();
      if (!component.Ok()) return fail(component.error);
      saved = {std::move(component.value), instance.value->SaveControllerState()};
    }
    const auto bytes = StateFileBytes(options.stateOut, *entry.value, saved);
    auto state = PendingFile::Create(options.stateOut);
    if (!state.Ok()) return fail(state.error);
    if (auto err = state.value.Write(std::string(bytes.begin(), bytes.end()))) return fail(err);
    // From here the vector owns the temporary file: a later early return destroys the vector,
    // which removes the file and leaves the target untouched.
    pending.push_back(std::move(state.value));
  }
  if (!options.responses.empty()) {
    // Measured once for all paths; each path's extension then picks the form, SVG for "svg" and
    // CSV for anything else.
    auto curves = MeasureResponse(*module.value, *entry.value, settings.instance, rate);
    if (!curves.Ok()) return fail(curves.error);
    for (const auto& path : options.responses) {
      auto plot = PendingFile::Create(path);
      if (!plot.Ok()) return fail(plot.error);
      const bool svg = LowerExtension(path) == "svg";
      if (auto err =
              plot.value.Write(svg ? ResponseSvg(curves.value) : ResponseCsv(curves.value))) {
        return fail(err);
      }
      pending.push_back(std::move(plot.value));
    }
  }

  // The audio is moved into place first, then the others in the order they were written. A failure
  // returns at once: files already moved stay, and those still in the vector are removed with it.
  if (report) {
    if (auto err = CommitJob(files, *report)) return fail(err);
  }
  for (auto& p : pending) {
    if (auto err = p.Commit()) return fail(err);
  }
  // Printed after the commits, so a path is reported only once its file is in place.
  for (const auto& path : options.responses) {
    PrintResult("measured the response of \"" + entry.value->name + "\" at " +
                FormatShortest(rate) + " Hz: " + path);
  }
  if (!report) return kExitOk;
  for (const auto& line : DescribeJob(files, *report)) PrintResult(line);
  PrintResult("plug-in \"" + entry.value->name + "\" from " + module.value->Path());
  for (const auto& warning : report->warnings) PrintWarning(warning);
  // A problem in the report changes only the exit code; the outputs have been committed by now.
  return report->problem ? kExitProblem : kExitOk;
}

}  // namespace
}  // namespace sondrel::render

int main(int argc, char** argv) {
  using namespace sondrel::render;
  // A reader that goes away makes writes fail with EPIPE, reported as such,
  // instead of ending the process silently.
  signal(SIGPIPE, SIG_IGN);
  Options options;
  bool version = false;
  CLI::App app;
  DefineOptions(app, options, version);
  try {
    // The help request is itself a kind of ParseError in CLI11, so its handler has to come first;
    // otherwise asking for help would end as a usage error.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    PrintError(e.what());
    return kExitUsage;
  }
  // Handled before run, so the other options are not checked by PlanRun.
  if (version) return printVersion(options);
  return run(options);
}
