// sondrel-render: renders audio files through a VST 3 effect bundle, offline.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "audio_file.h"
#include "automation.h"
#include "demo_signal.h"
#include "host/module.h"
#include "listing.h"
#include "numbers.h"
#include "pending_file.h"
#include "response_plot.h"
#include "run_plan.h"
#include "session.h"
#include "text_file.h"

namespace sondrel::render {
namespace {

void writeOut(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

int fail(const base::Error& err) {
  writeOut(STDERR_FILENO, "sondrel-render: " + err.Message() + "\n");
  return 1;
}

int run(const Options& options) {
  auto planned = PlanRun(options);
  if (!planned.ok()) return fail(planned.error);
  const RunPlan& plan = planned.value;

  if (options.list) {
    auto module = host::Module::Open(plan.bundle);
    if (!module.ok()) return fail(module.error);
    auto text = DescribeModule(*module.value);
    if (!text.ok()) return fail(text.error);
    writeOut(STDOUT_FILENO, text.value);
    return 0;
  }

  // The source: a file, or the demo signal.
  std::optional<AudioInput> file;
  DemoSignal demo;
  double rate = DemoSignal::kSampleRate;
  std::int64_t frames = DemoSignal::kFrames;
  if (!plan.input.empty()) {
    auto opened = AudioInput::Open(plan.input, options.upmix);
    if (!opened.ok()) return fail(opened.error);
    file = std::move(opened.value);
    rate = file->SampleRate();
    frames = file->Frames();
  }

  InstanceSettings settings;
  settings.values = plan.values;
  settings.blockSize = plan.blockSize;
  if (!options.stateIn.empty()) {
    auto bytes = ReadTextFile(options.stateIn);
    if (!bytes.ok()) return fail(bytes.error);
    settings.state = std::vector<std::uint8_t>(bytes.value.begin(), bytes.value.end());
  }
  std::vector<AutomationPoint> automation;
  if (!options.automation.empty()) {
    auto points = ReadAutomationFile(options.automation);
    if (!points.ok()) return fail(points.error);
    automation = std::move(points.value);
  }

  auto module = host::Module::Open(plan.bundle);
  if (!module.ok()) return fail(module.error);
  auto entry = module.value->FindAudioClass(options.className);
  if (!entry.ok()) return fail(entry.error);

  auto instance = PrepareInstance(*module.value, *entry.value, settings, rate);
  if (!instance.ok()) return fail(instance.error);
  auto schedule = ScheduleAutomation(*instance.value, automation, rate, options.automation);
  if (!schedule.ok()) return fail(schedule.error);

  // Every output is written to a pending file first and moved into place only
  // when the whole run has succeeded.
  std::optional<AudioOutput> audio;
  std::optional<RenderStats> stats;
  if (!plan.output.empty()) {
    auto created = AudioOutput::Create(plan.output, *plan.format, rate);
    if (!created.ok()) return fail(created.error);
    audio = std::move(created.value);
    const AudioSource source = [&](float* interleaved, std::int64_t n) {
      if (file) return file->Read(interleaved, n);
      return base::Result<std::int64_t>(demo.Read(interleaved, n));
    };
    const AudioSink sink = [&](const float* interleaved, std::int64_t n) {
      return audio->Write(interleaved, n);
    };
    auto rendered = RenderAudio(*instance.value, source, sink, frames, schedule.value,
                                settings.blockSize, true);
    if (!rendered.ok()) return fail(rendered.error);
    stats = rendered.value;
  }
  instance.value->Stop();

  std::vector<PendingFile> pending;
  if (!options.stateOut.empty()) {
    auto bytes = instance.value->SaveState();
    if (!bytes.ok()) return fail(bytes.error);
    auto state = PendingFile::Create(options.stateOut);
    if (!state.ok()) return fail(state.error);
    const std::string blob(bytes.value.begin(), bytes.value.end());
    if (auto err = state.value.Write(blob)) return fail(err);
    pending.push_back(std::move(state.value));
  }
  if (!options.responses.empty()) {
    auto curves = MeasureResponse(*module.value, *entry.value, settings, rate);
    if (!curves.ok()) return fail(curves.error);
    for (const auto& path : options.responses) {
      auto plot = PendingFile::Create(path);
      if (!plot.ok()) return fail(plot.error);
      const bool svg = LowerExtension(path) == "svg";
      if (auto err =
              plot.value.Write(svg ? ResponseSvg(curves.value) : ResponseCsv(curves.value))) {
        return fail(err);
      }
      pending.push_back(std::move(plot.value));
    }
  }
  instance.value.reset();

  if (audio) {
    if (auto err = audio->Commit()) return fail(err);
  }
  for (auto& p : pending) {
    if (auto err = p.Commit()) return fail(err);
  }
  for (const auto& path : options.responses) {
    writeOut(STDOUT_FILENO, "measured the response of \"" + entry.value->name + "\" at " +
                                FormatShortest(rate) + " Hz: " + path + "\n");
  }
  if (stats) {
    const double seconds = static_cast<double>(stats->frames) / rate;
    const double factor = stats->wallSeconds > 0 ? seconds / stats->wallSeconds : 0;
    writeOut(STDOUT_FILENO, "rendered " + std::to_string(stats->frames) + " frames (" +
                                FormatFixed(seconds, 3) + " s of audio at " + FormatShortest(rate) +
                                " Hz) through \"" + entry.value->name + "\" to " + plan.output +
                                " in " + FormatFixed(stats->wallSeconds, 3) +
                                " s: " + FormatFixed(factor, 1) + "x real time\n");
  }
  return 0;
}

}  // namespace
}  // namespace sondrel::render

int main(int argc, char** argv) {
  using sondrel::render::Options;
  Options options;
  CLI::App app{
      "Renders an audio file through a VST 3 effect bundle (by default the Sondrel crossfeed).\n"
      "With only OUTPUT, or with --demo, renders a built-in stereo demo instead of a file."};
  app.add_option("files", options.files, "[INPUT] OUTPUT: WAV, FLAC, AIFF or Ogg")
      ->expected(1, 2)
      ->type_name("");
  app.add_option("--bundle", options.bundle, "the VST 3 bundle (default: the Sondrel bundle)");
  app.add_option("--class", options.className, "the plug-in class by name (default: the first)");
  app.add_option("--set", options.sets, "NAME=VALUE: a parameter (name or ID) and its value text")
      ->allow_extra_args(false);
  app.add_option("--automation", options.automation,
                 "a file of 'time_seconds parameter value' lines");
  app.add_option("--block-size", options.blockSize, "samples per block (default 512)");
  app.add_option("--bit-depth", options.bitDepth,
                 "16, 24 or 32 (default: 32-bit float; 24 for FLAC)");
  app.add_flag("--upmix", options.upmix, "feed a mono input to both channels");
  app.add_flag("--list", options.list, "print the bundle's classes and parameters");
  app.add_option("--state-in", options.stateIn, "load a saved plug-in state before rendering");
  app.add_option("--state-out", options.stateOut, "save the plug-in state after rendering");
  app.add_flag("--demo", options.demo, "render the built-in demo signal");
  app.add_option("--response", options.responses,
                 "FILE.svg or FILE.csv: measured magnitude responses of the four paths")
      ->allow_extra_args(false);
  app.name("sondrel-render");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    const std::string line = std::string("sondrel-render: ") + e.what() + "\n";
    sondrel::render::writeOut(STDERR_FILENO, line);
    return 2;
  }
  return sondrel::render::run(options);
}
