// The steps of one run: an instance prepared with the user's state, values and
// automation; the render loop from a source to an output; and the measured
// transfer of the four stereo paths.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio_file.h"
#include "automation.h"
#include "base/error.h"
#include "chunk_pipeline.h"
#include "host/module.h"
#include "plugin_instance.h"
#include "response_plot.h"

namespace sondrel::render {

struct InstanceSettings {
  // --program NAME|INDEX, applied after the state and before the values.
  std::optional<std::string> program;
  // --set NAME=VALUE pairs, applied in order after the state.
  std::vector<std::pair<std::string, std::string>> values;
  std::optional<std::vector<std::uint8_t>> state;
  // The controller's own state, loaded after `state` (from a preset file).
  std::optional<std::vector<std::uint8_t>> controllerState;
  std::int32_t blockSize = 512;
};

// A parameter change at an absolute frame, already converted by the plug-in.
struct ScheduledChange {
  std::int64_t frame = 0;
  zarnek::vst3::ParamID id = 0;
  double value = 0;
};

// Creates an instance of `entry`, loads the state, sets the values and starts
// processing at `sampleRate`.
zarnek::base::Result<std::unique_ptr<PluginInstance>> PrepareInstance(
    const zarnek::host::Module& module, const zarnek::host::ClassEntry& entry,
    const InstanceSettings& settings, double sampleRate);

// The automation points (in time order) as changes at frames of `sampleRate`;
// points at the same frame keep their file order.
zarnek::base::Result<std::vector<ScheduledChange>> ScheduleAutomation(
    const PluginInstance& instance, const std::vector<AutomationPoint>& points, double sampleRate,
    const std::string& fileName);

// Told the number of frames rendered so far, once per chunk, on the thread
// that writes.
using RenderProgress = std::function<void(std::int64_t)>;

struct RenderStats {
  std::int64_t frames = 0;
  double wallSeconds = 0;
};

// Frames moved between the files and the render loop at once: reads and writes
// in large pieces whatever the block size.
std::int64_t ChunkFrames(std::int32_t blockSize);

// Runs the source through the instance in chunks of ChunkFrames frames, each
// processed in blocks of `blockSize` frames, delivering each change inside the
// block that holds its frame at its offset there. The source is read on a
// thread of its own and the sink written on another, both in chunk order,
// while the calling thread runs the instance, unless `chunks` says the three run one after
// another on the calling thread. The chunks live in its buffers when it gives them.
zarnek::base::Result<RenderStats> RenderAudio(PluginInstance& instance, const AudioSource& source,
                                              const AudioSink& sink,
                                              const std::vector<ScheduledChange>& schedule,
                                              std::int32_t blockSize,
                                              const RenderProgress& progress,
                                              const ChunkPlan& chunks = {});

// Impulses into each input of fresh instances prepared like the render's,
// measured at each output, as magnitudes from 20 Hz to half the sample rate.
zarnek::base::Result<ResponseCurves> MeasureResponse(const zarnek::host::Module& module,
                                                     const zarnek::host::ClassEntry& entry,
                                                     const InstanceSettings& settings,
                                                     double sampleRate);

}  // namespace sondrel::render
