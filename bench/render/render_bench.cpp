// Wall time of sondrel-render's render path from file to file: a 10-minute
// 44.1 kHz stereo float WAV through each class, and in the same loop a plain
// copy of the same file through libsndfile in the same chunks (what `sox IN
// OUT` does). The iteration time is the render's wall time; "copy_s" is the
// copy's, and "render/copy" the ratio of their sums over the run. Files live
// in /dev/shm (tmpfs) when it exists, so the disk does not decide the figure.
// The render reads, processes and writes on three threads, so give it three
// cores. scripts/render_vs_copy.sh times the whole tool against `sox IN OUT`.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio_file.h"
#include "host/module.h"
#include "scratch_folder.h"
#include "session.h"

namespace {

using namespace sondrel::render;
namespace host = zarnek::host;
using Clock = std::chrono::steady_clock;

constexpr double kRate = 44100;
constexpr std::int64_t kFrames = 10 * 60 * 44100;

std::string scratchPath(const std::string& name) {
  static const ScratchFolder folder("sondrel-render-bench");
  return folder / name;
}

// The 10-minute input file, written once.
const std::string& inputFile() {
  static const std::string path = [] {
    std::string p = scratchPath("in.wav");
    SF_INFO info{};
    info.samplerate = static_cast<int>(kRate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
    std::vector<float> block(2 * 44100);
    unsigned x = 1;
    for (std::int64_t done = 0; done < kFrames; done += 44100) {
      for (auto& s : block) {
        x = x * 1664525u + 1013904223u;
        s = static_cast<float>((x >> 8) / 16777216.0 - 0.5);
      }
      sf_writef_float(f, block.data(), 44100);
    }
    sf_close(f);
    return p;
  }();
  return path;
}

// The bundle, loaded once; null when it cannot be loaded.
const zarnek::host::Module* sondrel() {
  static auto module = zarnek::host::Module::Open(SONDREL_BUNDLE);
  return module.Ok() ? module.value.get() : nullptr;
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The input copied to `out` through the tool's reader and writer, no plug-in.
bool copyFile(const std::string& out) {
  auto input = AudioInput::Open(inputFile(), false);
  auto format = ChooseOutputFormat(out, std::nullopt);
  if (!input.Ok() || !format.Ok()) return false;
  auto output = AudioOutput::Create(out, format.value, kRate);
  if (!output.Ok()) return false;
  const std::int64_t chunk = ChunkFrames(512);
  std::vector<float> buffer(2 * static_cast<size_t>(chunk));
  for (;;) {
    auto got = input.value.Read(buffer.data(), chunk);
    if (!got.Ok()) return false;
    if (got.value == 0) break;
    if (output.value.Write(buffer.data(), got.value)) return false;
  }
  return !output.value.Commit();
}

bool renderFile(const zarnek::host::ClassEntry& entry, const std::string& out) {
  auto input = AudioInput::Open(inputFile(), false);
  auto format = ChooseOutputFormat(out, std::nullopt);
  if (!input.Ok() || !format.Ok()) return false;
  auto output = AudioOutput::Create(out, format.value, kRate);
  auto instance = PrepareInstance(*sondrel(), entry, {}, kRate);
  if (!output.Ok() || !instance.Ok()) return false;
  auto stats = RenderAudio(
      *instance.value, [&](float* b, std::int64_t n) { return input.value.Read(b, n); },
      [&](float* b, std::int64_t n) { return output.value.Write(b, n); }, {}, 512, nullptr);
  return stats.Ok() && !output.value.Commit();
}

void FileToFile(benchmark::State& state, const char* className) {
  if (sondrel() == nullptr) return state.SkipWithError("cannot load " SONDREL_BUNDLE);
  auto entry = sondrel()->FindAudioClass(className);
  if (!entry.Ok()) return state.SkipWithError(entry.error.Message().c_str());
  const std::string out = scratchPath("out.wav");
  double renderSum = 0, copySum = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    if (!copyFile(out)) return state.SkipWithError("copy failed");
    copySum += secondsSince(start);
    start = Clock::now();
    if (!renderFile(*entry.value, out)) return state.SkipWithError("render failed");
    const double render = secondsSince(start);
    renderSum += render;
    state.SetIterationTime(render);
  }
  unlink(out.c_str());
  const double iterations = static_cast<double>(state.iterations());
  state.counters["copy_s"] = copySum / iterations;
  state.counters["render/copy"] = renderSum / copySum;
  state.counters["realtime"] = static_cast<double>(kFrames) / kRate / (renderSum / iterations);
}

BENCHMARK_CAPTURE(FileToFile, Standard, "Sondrel")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(FileToFile, Retained, "Sondrel (Retained)")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
