/*
 * Turns settings into a running plug-in instance, feeds audio through it block by block, and
 * measures its frequency response by the same route. PrepareInstance comes first, since
 * RenderAudio needs a started instance; ScheduleAutomation looks parameters up in an instance to
 * build the list RenderAudio walks. MeasureResponse prepares instances of its own, renders
 * impulses through RenderAudio and evaluates the transform of what came out. Errors are returned
 * as values, and the first one ends the work.
 */
#include "session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <numbers>

#include "numbers.h"
#include "parameter_value.h"
#include "program_choice.h"
#include "stereo_frames.h"

namespace sondrel::render {

// Values are set after the state and program so that they win over both, and Start comes last so
// that no audio is processed before everything is in place. On an error the half-prepared instance
// is destroyed with `created`.
zarnek::base::Result<std::unique_ptr<PluginInstance>> PrepareInstance(
    const zarnek::host::Module& module, const zarnek::host::ClassEntry& entry,
    const InstanceSettings& settings, double sampleRate) {
  auto created = PluginInstance::Create(module, entry);
  if (!created.Ok()) return created.error;
  auto& instance = *created.value;
  if (settings.state) {
    if (auto err = instance.LoadState(*settings.state)) return err;
  }
  if (settings.controllerState) {
    if (auto err = instance.LoadControllerState(*settings.controllerState)) return err;
  }
  if (settings.program) {
    if (auto err = SelectProgram(instance, *settings.program)) return err;
  }
  for (const auto& [name, text] : settings.values) {
    auto parameter = instance.FindParameter(name);
    if (!parameter.Ok()) return parameter.error;
    auto value = ValueInRange(instance, parameter.value, text);
    if (!value.Ok()) return value.error;
    if (auto err = instance.SetParameter(parameter.value.id, value.value)) return err;
  }
  if (auto err = instance.Start(sampleRate, settings.blockSize)) return err;
  return std::move(created.value);
}

// Keeps the order of `points` and does not sort, which matters because RenderAudio walks the list
// once from front to back. One unknown name or bad value fails the whole list, with the file and
// line put in front of the message.
zarnek::base::Result<std::vector<ScheduledChange>> ScheduleAutomation(
    const PluginInstance& instance, const std::vector<AutomationPoint>& points, double sampleRate,
    const std::string& fileName) {
  std::vector<ScheduledChange> schedule;
  for (const auto& point : points) {
    const auto where = [&](const zarnek::base::Error& err) {
      return zarnek::base::Error::Wrap(fileName + ":" + std::to_string(point.line), err);
    };
    auto parameter = instance.FindParameter(point.parameter);
    if (!parameter.Ok()) return where(parameter.error);
    auto value = ValueInRange(instance, parameter.value, point.value);
    if (!value.Ok()) return where(value.error);
    // Rounds to the nearest frame: 0.25 s at 44100 Hz is frame 11025, and 0.0001 s is 4.41, so
    // frame 4.
    const double frame = std::round(point.seconds * sampleRate);
    // Times past any file's end are kept out of integer range trouble.
    const auto at =
        frame < 9.0e15 ? static_cast<std::int64_t>(frame) : std::int64_t{9000000000000000};
    schedule.push_back({at, parameter.value.id, value.value});
  }
  return schedule;
}

// Whole blocks only, so a full chunk never ends in a short block: 512 gives 64 * 512 = 32768, 1000
// gives 32 * 1000 = 32000, and 40000 gives a single block. blockSize must be positive, as it is a
// divisor.
std::int64_t ChunkFrames(std::int32_t blockSize) {
  constexpr std::int64_t kChunk = 32768;
  return std::max<std::int64_t>(1, kChunk / blockSize) * blockSize;
}

zarnek::base::Result<RenderStats> RenderAudio(PluginInstance& instance, const AudioSource& source,
                                              const AudioSink& sink,
                                              const std::vector<ScheduledChange>& schedule,
                                              std::int32_t blockSize,
                                              const RenderProgress& progress,
                                              const ChunkPlan& chunks) {
  const auto length = static_cast<size_t>(blockSize);
  std::vector<float> inL(length), inR(length), outL(length), outR(length);
  zarnek::host::Ref<zarnek::host::ParameterChanges> changes;
  RenderStats stats;
  size_t next = 0;
  // Renders one chunk in place: each block is split into the channel buffers, processed and joined
  // back over its own input. stats.frames and `next` carry over between chunks, so chunks have to
  // arrive in order.
  const ChunkStep renderChunk = [&](float* interleaved, std::int64_t frames) {
    for (std::int64_t first = 0; first < frames; first += blockSize) {
      const auto n = static_cast<size_t>(std::min<std::int64_t>(blockSize, frames - first));
      float* block = interleaved + 2 * first;
      SplitFrames(block, inL.data(), inR.data(), n);
      changes->Clear();
      const std::int64_t end = stats.frames + static_cast<std::int64_t>(n);
      // Takes the changes that fall before the end of this block. With blocks of 512, frame 1300
      // belongs to the block from 1024 to 1535 and gets offset 276; a frame before the block's
      // start is raised to offset 0. Changes past the end of the audio are never delivered.
      while (next < schedule.size() && schedule[next].frame < end) {
        const auto offset = std::max<std::int64_t>(0, schedule[next].frame - stats.frames);
        changes->Add(schedule[next].id, static_cast<std::int32_t>(offset), schedule[next].value);
        ++next;
      }
      if (auto err = instance.Process(inL.data(), inR.data(), outL.data(), outR.data(),
                                      static_cast<std::int32_t>(n), *changes)) {
        return err;
      }
      JoinFrames(outL.data(), outR.data(), block, n);
      stats.frames = end;
    }
    return zarnek::base::Error();
  };
  // Only the writer thread counts what was written.
  std::int64_t written = 0;
  const AudioSink deliver = [&](float* interleaved, std::int64_t frames) {
    // Counted only after the sink succeeds, so progress never includes frames that failed to be
    // written.
    if (auto err = sink(interleaved, frames)) return err;
    written += frames;
    if (progress) progress(written);
    return zarnek::base::Error();
  };
  const auto start = std::chrono::steady_clock::now();
  if (auto err = RunChunks(ChunkFrames(blockSize), source, renderChunk, deliver, chunks)) {
    return err;
  }
  stats.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return stats;
}

namespace {

constexpr std::int64_t kImpulseLength = 32768;
constexpr int kPlotPoints = 400;

// The impulse responses at both outputs for an impulse at input `channel`.
zarnek::base::Result<std::array<std::vector<float>, 2>> impulseResponses(
    const zarnek::host::Module& module, const zarnek::host::ClassEntry& entry,
    const InstanceSettings& settings, double sampleRate, int channel) {
  auto prepared = PrepareInstance(module, entry, settings, sampleRate);
  if (!prepared.Ok()) return prepared.error;
  std::array<std::vector<float>, 2> out;
  out[0].reserve(kImpulseLength);
  out[1].reserve(kImpulseLength);
  std::int64_t produced = 0;
  // Hands out kImpulseLength frames in total, silent but for a 1.0 in the first frame of
  // `channel`, then returns 0.
  const AudioSource impulse = [&](float* interleaved, std::int64_t frames) {
    const std::int64_t n = std::min(frames, kImpulseLength - produced);
    std::fill(interleaved, interleaved + 2 * n, 0.0f);
    if (produced == 0 && n > 0) interleaved[channel] = 1.0f;
    produced += n;
    return zarnek::base::Result<std::int64_t>(n);
  };
  const AudioSink keep = [&](float* interleaved, std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i) {
      out[0].push_back(interleaved[2 * i]);
      out[1].push_back(interleaved[2 * i + 1]);
    }
    return zarnek::base::Error();
  };
  auto rendered = RenderAudio(*prepared.value, impulse, keep, {}, settings.blockSize, nullptr);
  if (!rendered.Ok()) return rendered.error;
  return out;
}

// |H(f)| in dB of an impulse response, by direct evaluation of its transform.
double magnitudeDb(const std::vector<float>& h, double frequency, double sampleRate) {
  // Sums h[n] * e^(-i*2*pi*f*n/rate), turning the phasor by `step` for each sample instead of
  // computing a sine and cosine each time. A lone 1.0 gives magnitude 1, or 0 dB; a lone 0.5 gives
  // about -6 dB.
  const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * frequency / sampleRate);
  std::complex<double> phasor = 1, sum = 0;
  for (size_t n = 0; n < h.size(); ++n) {
    sum += static_cast<double>(h[n]) * phasor;
    phasor *= step;
    // Renormalise now and then so rounding cannot drift the phasor's length.
    if ((n & 1023) == 1023) phasor /= std::abs(phasor);
  }
  const double magnitude = std::abs(sum);
  // A sum of zero has no finite logarithm, so it is reported as minus infinity.
  return magnitude > 0 ? 20 * std::log10(magnitude) : -HUGE_VAL;
}

}  // namespace

zarnek::base::Result<ResponseCurves> MeasureResponse(const zarnek::host::Module& module,
                                                     const zarnek::host::ClassEntry& entry,
                                                     const InstanceSettings& settings,
                                                     double sampleRate) {
  ResponseCurves curves;
  curves.sampleRate = sampleRate;
  auto fromLeft = impulseResponses(module, entry, settings, sampleRate, 0);
  if (!fromLeft.Ok()) return fromLeft.error;
  auto fromRight = impulseResponses(module, entry, settings, sampleRate, 1);
  if (!fromRight.Ok()) return fromRight.error;

  const double low = 20, high = sampleRate / 2;
  for (int i = 0; i < kPlotPoints; ++i) {
    // Neighbouring points have equal ratios: at 48000 Hz the range from 20 to 24000 is a factor of
    // 1200, so each point is about 1.018 times the last. Dividing by kPlotPoints - 1 puts the
    // final point at `high`.
    curves.frequencies.push_back(low *
                                 std::pow(high / low, static_cast<double>(i) / (kPlotPoints - 1)));
  }
  // From input to output: left to left, right to left, right to right, left to right. Only the
  // index p tells the paths apart in curves.magnitudeDb, so its readers depend on this order.
  const std::array<const std::vector<float>*, 4> paths = {&fromLeft.value[0], &fromRight.value[0],
                                                          &fromRight.value[1], &fromLeft.value[1]};
  for (size_t p = 0; p < paths.size(); ++p) {
    for (double f : curves.frequencies) {
      curves.magnitudeDb[p].push_back(magnitudeDb(*paths[p], f, sampleRate));
    }
  }

  // The title names the class and the values the responses were measured at.
  auto instance = PrepareInstance(module, entry, settings, sampleRate);
  if (!instance.Ok()) return instance.error;
  std::string values;
  for (const auto& p : instance.value->Parameters()) {
    // The text comes from the prepared instance, so parameters that no setting named are listed
    // too.
    std::string text = instance.value->TextOfValue(p.id, instance.value->CurrentValue(p.id));
    if (!p.units.empty()) text += " " + p.units;
    values += (values.empty() ? "" : ", ") + p.title + " " + text;
  }
  curves.title = entry.name + (values.empty() ? "" : ": " + values) + " (at " +
                 FormatShortest(sampleRate) + " Hz)";
  return curves;
}

}  // namespace sondrel::render
