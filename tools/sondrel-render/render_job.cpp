/*
 * Renders one input, or the demo signal, through a fresh plug-in instance into an output that is
 * not yet under its final name. RunJob opens the source, runs a measuring pass first when the
 * level is to be normalised, then runs the final pass, in which the samples go through the meter
 * on their way to the output. The levels measured and the doubts about the input gather in the
 * JobReport. CommitJob needs the report of a successful RunJob, because it works on the output
 * held there; DescribeJob turns the same report into text.
 */
#include "render_job.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "demo_signal.h"
#include "numbers.h"
#include "output_meter.h"

namespace sondrel::render {

namespace {

// The input of one pass: the file opened afresh, or the demo from its start.
struct Source {
  // Empty when the demo signal is the input; the methods below choose between the two by this
  // alone.
  std::optional<AudioInput> file;
  DemoSignal demo;

  static zarnek::base::Result<Source> Open(const std::string& path, bool upmix) {
    Source source;
    if (!path.empty()) {
      auto opened = AudioInput::Open(path, upmix);
      if (!opened.Ok()) return opened.error;
      source.file = std::move(opened.value);
    }
    return source;
  }
  double Rate() const { return file ? file->SampleRate() : DemoSignal::kSampleRate; }
  std::int64_t Frames() const { return file ? file->Frames() : DemoSignal::kFrames; }
  bool FramesKnown() const { return !file || file->FramesKnown(); }
  // The reader holds a pointer to this Source, so the Source must outlive it and must not be moved
  // while it is in use. Reading advances the file or the demo, so a second pass needs a newly
  // opened Source.
  AudioSource Reader() {
    return [this](float* interleaved, std::int64_t n) -> zarnek::base::Result<std::int64_t> {
      if (file) return file->Read(interleaved, n);
      return demo.Read(interleaved, n);
    };
  }
};

// One pass through a fresh instance into `sink`; the instance's state after
// it goes to `state` (and its controller's to `controllerState`) when that is
// given.
zarnek::base::Result<RenderStats> renderPass(
    const zarnek::host::Module& module, const zarnek::host::ClassEntry& entry,
    const JobSettings& settings, Source& source, const AudioSink& sink,
    const RenderProgress& progress, std::vector<std::uint8_t>* state,
    std::optional<std::vector<std::uint8_t>>* controllerState, const ChunkPlan& chunks) {
  // The instance and the automation schedule are both set up at the source's own rate, so points
  // given in seconds land on the right frames. Scheduling needs the prepared instance and so comes
  // second.
  auto instance = PrepareInstance(module, entry, settings.instance, source.Rate());
  if (!instance.Ok()) return instance.error;
  auto schedule = ScheduleAutomation(*instance.value, settings.automation, source.Rate(),
                                     settings.automationFile);
  if (!schedule.Ok()) return schedule.error;
  auto rendered = RenderAudio(*instance.value, source.Reader(), sink, schedule.value,
                              settings.instance.blockSize, progress, chunks);
  if (!rendered.Ok()) return rendered.error;
  // Stopped before the state is read, so the saved state is the one left after the whole input has
  // been rendered.
  instance.value->Stop();
  // Only `state` is tested, so a caller that passes it must pass `controllerState` too.
  if (state != nullptr) {
    auto saved = instance.value->SaveState();
    if (!saved.Ok()) return saved.error;
    *state = std::move(saved.value);
    *controllerState = instance.value->SaveControllerState();
  }
  return rendered;
}

std::string secondsText(std::int64_t frames, double rate) {
  return FormatFixed(static_cast<double>(frames) / rate, 3) + " s";
}

// One warning for all automation points past the end of the audio, however
// many: times never go backwards, so they are the file's last points.
std::optional<std::string> pointsPastTheEnd(const JobSettings& settings, std::int64_t frames,
                                            double rate) {
  const auto& points = settings.automation;
  // Compares rounded frame positions, not seconds. With 48000 frames at 48000 Hz, a point at 1.0 s
  // rounds to frame 48000, one past the last frame 47999, and counts as past the end.
  const auto first = std::find_if(points.begin(), points.end(), [&](const AutomationPoint& p) {
    return std::round(p.seconds * rate) >= static_cast<double>(frames);
  });
  if (first == points.end()) return std::nullopt;
  // Since the points are in order of time, all from the first late one to the end of the list are
  // late too.
  const auto count = points.end() - first;
  const std::string end = " past the end of the audio (" + secondsText(frames, rate) + ")";
  if (count == 1) {
    return settings.automationFile + ":" + std::to_string(first->line) + ": the point at " +
           FormatShortest(first->seconds) + " s lies" + end + " and has no effect";
  }
  return settings.automationFile + ":" + std::to_string(first->line) + "-" +
         std::to_string(points.back().line) + ": " + std::to_string(count) + " points, from " +
         FormatShortest(first->seconds) + " s on, lie" + end + " and have no effect";
}

}  // namespace

zarnek::base::Result<JobReport> RunJob(const zarnek::host::Module& module,
                                       const zarnek::host::ClassEntry& entry,
                                       const JobSettings& settings, const JobFiles& files,
                                       const JobProgress& progress, const ChunkPlan& chunks) {
  auto source = Source::Open(files.input, settings.upmix);
  if (!source.Ok()) return source.error;
  JobReport report;
  report.sampleRate = source.value.Rate();
  report.gainDb = settings.gainDb;
  const double rate = report.sampleRate;

  // Without a known length, as a stream may have, there is no end to hold the points against, so
  // the check is left out.
  if (auto warning = source.value.FramesKnown()
                         ? pointsPastTheEnd(settings, source.value.Frames(), rate)
                         : std::nullopt) {
    report.warnings.push_back(std::move(*warning));
  }

  if (settings.normalizeDb) {
    // No gain and no clipping here: the peak must be that of the plug-in's plain output, or the
    // gain worked out from it would be wrong.
    OutputMeter meter(0, false);
    const AudioSink measure = [&](float* interleaved, std::int64_t n) {
      // Frames are stereo, so n frames are 2 * n interleaved samples.
      meter.Apply(interleaved, 2 * n);
      return zarnek::base::Error();
    };
    // The measuring pass reports no progress and saves no state; both belong to the final pass.
    auto measured = renderPass(module, entry, settings, source.value, measure, nullptr, nullptr,
                               nullptr, chunks);
    if (!measured.Ok()) return measured.error;
    // A peak of 0 has no logarithm to work with, so silence keeps the gain from the settings.
    // Otherwise, a peak of 0.5 is about -6.02 dBFS, and a target of -1 gives a gain of -1 + 6.02 =
    // 5.02 dB.
    if (meter.Peak() > 0) {
      report.gainDb = *settings.normalizeDb - 20 * std::log10(meter.Peak());
    } else {
      report.warnings.push_back("the output is silent: there is nothing to normalise");
    }
    // The first pass has read the source to its end. Opening it again, together with the fresh
    // instance renderPass makes, lets the final pass start from the same point as the measured
    // one.
    auto again = Source::Open(files.input, settings.upmix);
    if (!again.Ok()) return again.error;
    source.value = std::move(again.value);
  }

  // Taken only after the source may have been replaced above, so that it refers to the file the
  // final pass reads. Null means the demo signal.
  const AudioInput* input = source.value.file ? &*source.value.file : nullptr;
  // A stream's type is asked for, or the input's.
  const std::string formatPath = !IsStandardStream(files.output) ? files.output
                                 : !settings.streamType.empty()
                                     ? "." + settings.streamType
                                     : "." + ExtensionOfFormat(input ? input->Format() : 0);
  // The input's format goes along so that the sample width can follow it when no bit depth is set;
  // the demo has none to offer.
  auto format = ChooseOutputFormat(formatPath, settings.bitDepth,
                                   input ? std::optional<int>(input->Format()) : std::nullopt,
                                   settings.dither);
  if (!format.Ok()) return format.error;
  report.format = format.value;
  auto output =
      AudioOutput::Create(files.output, report.format, rate, input ? input->Tags() : AudioTags{});
  if (!output.Ok()) return output.error;
  OutputMeter meter(report.gainDb, report.format.clips);
  // The meter works on the buffer in place and must come before Write, so that the file receives
  // the samples with the gain applied and the peak and clip count describe what was written.
  const AudioSink write = [&](float* interleaved, std::int64_t n) {
    meter.Apply(interleaved, 2 * n);
    return output.value.Write(interleaved, n);
  };
  const std::int64_t total = source.value.Frames();
  const RenderProgress framesDone = [&](std::int64_t done) {
    // Calling an empty std::function throws, so a job without a progress callback is let through
    // here.
    if (progress) progress(done, total, rate);
  };
  auto rendered = renderPass(module, entry, settings, source.value, write, framesDone,
                             settings.saveState ? &report.state : nullptr,
                             settings.saveState ? &report.controllerState : nullptr, chunks);
  if (!rendered.Ok()) return rendered.error;
  report.stats = rendered.value;
  report.peak = meter.Peak();
  report.clipped = meter.Clipped();

  const std::string inputName =
      IsStandardStream(files.input) ? std::string("standard input") : files.input;
  // An input that yields no frames is an error, not a warning, whatever allowShort says. The
  // output is then not handed to the report, so it cannot be committed.
  if (report.stats.frames == 0 && input) {
    return zarnek::base::Error::New(inputName +
                                    " holds no audio (an empty or damaged file): nothing was "
                                    "rendered");
  }
  // An unknown length gives 0, which no frame count can fall below, so the check is off. For a
  // file, the length its header claims goes before the one worked out by the reader: a claim of
  // 48000 with 30000 frames read gives the warning.
  const std::int64_t expected = !source.value.FramesKnown() ? 0
                                : input ? input->ClaimedFrames().value_or(input->Frames())
                                        : source.value.Frames();
  if (report.stats.frames < expected) {
    report.expectedFrames = expected;
    report.warnings.push_back(inputName +
                              " is shorter than its header says: " + std::to_string(expected) +
                              " frames expected, " + std::to_string(report.stats.frames) +
                              " read (the file may be truncated or damaged)" +
                              (settings.allowShort ? "" : "; --allow-short accepts it"));
    // Combined with the earlier value, so a later check cannot clear a problem already found.
    report.problem = report.problem || !settings.allowShort;
    // Takes the warning just pushed, so it must follow that push directly. A short input that was
    // accepted is not damage and may replace an existing file.
    if (!settings.allowShort) report.damage = report.warnings.back();
  }
  // No option accepts such samples. If the input was also short, this text takes the place of the
  // earlier damage, while both warnings stay in the list.
  if (input && input->NonFiniteSamples() > 0) {
    const std::int64_t at = input->FirstNonFiniteFrame();
    const std::int64_t count = input->NonFiniteSamples();
    report.warnings.push_back(inputName + " holds " + std::to_string(count) +
                              (count == 1 ? " sample that is not a finite number"
                                          : " samples that are not finite numbers") +
                              " (NaN or infinite), the first at frame " + std::to_string(at) +
                              " (" + secondsText(at, rate) + ")");
    report.problem = true;
    report.damage = report.warnings.back();
  }
  const std::string outputName =
      IsStandardStream(files.output) ? std::string("standard output") : files.output;
  if (!output.value.DroppedTags().empty()) {
    const auto& dropped = output.value.DroppedTags();
    report.warnings.push_back(report.format.description + " cannot hold the " + JoinNames(dropped) +
                              (dropped.size() > 1 ? " tags" : " tag") + " of " + inputName +
                              ": dropped from " + outputName);
  }
  // Clipping can make the run a problem but is not damage to the input, so it does not keep
  // CommitJob from replacing a file.
  if (report.clipped > 0) {
    report.warnings.push_back(
        std::to_string(report.clipped) + " samples of " + outputName +
        (report.format.lossy ? " lie above full scale, where decoders clip them (peak "
                             : " were clipped (peak ") +
        FormatDbfs(report.peak) + " dBFS)" +
        (settings.allowClip
             ? ""
             : std::string("; lower the level with --gain DB or --normalize DBFS, ") +
                   (report.format.lossy ? "" : "write float samples, ") +
                   "or accept it with --allow-clip"));
    report.problem = report.problem || !settings.allowClip;
  }
  // Moved last, because the dropped tags above are still read from the local output.
  report.output = std::move(output.value);
  return report;
}

zarnek::base::Error CommitJob(const JobFiles& files, JobReport& report) {
  // Both conditions are needed: a damaged input still gets its output when no file stands under
  // that name, as nothing is lost then. The report must hold an output here.
  if (!report.damage.empty() && report.output->ReplacesAFile()) {
    return zarnek::base::Error::New("kept " + files.output + " as it was, since " + report.damage);
  }
  return report.output->Commit();
}

std::vector<std::string> DescribeJob(const JobFiles& files, const JobReport& report) {
  const auto& stats = report.stats;
  const double seconds = static_cast<double>(stats.frames) / report.sampleRate;
  // Ten seconds of audio rendered in 0.5 s give 20.0x. A measured time of 0 gives 0 in place of a
  // division by zero.
  const double factor = stats.wallSeconds > 0 ? seconds / stats.wallSeconds : 0;
  std::string rendered =
      "rendered " + std::to_string(stats.frames) + " frames (" + FormatFixed(seconds, 3) +
      " s of audio at " + FormatShortest(report.sampleRate) + " Hz) from " +
      (files.input.empty()             ? std::string("the demo signal")
       : IsStandardStream(files.input) ? std::string("standard input")
                                       : files.input) +
      " to " + (IsStandardStream(files.output) ? std::string("standard output") : files.output) +
      " in " + FormatFixed(stats.wallSeconds, 3) + " s: " + FormatFixed(factor, 1) + "x real time";
  std::string level =
      "output " + report.format.description + ": peak " + FormatDbfs(report.peak) + " dBFS";
  if (report.gainDb != 0) level += " after a gain of " + FormatFixed(report.gainDb, 2) + " dB";
  // Lossy formats come first, since for them the count means samples above full scale, not samples
  // altered before writing. Formats that neither are lossy nor clip get no count at all.
  if (report.format.lossy) {
    level += report.clipped == 0
                 ? ", nothing above full scale"
                 : ", " + std::to_string(report.clipped) + " samples above full scale";
  } else if (report.format.clips) {
    level += report.clipped == 0 ? ", no samples clipped"
                                 : ", " + std::to_string(report.clipped) + " samples clipped";
  } else {
    level += " (this format keeps samples above full scale)";
  }
  return {rendered, level};
}

}  // namespace sondrel::render
