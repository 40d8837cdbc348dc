// Render speed of sondrel-render's host path: a 10-minute 48 kHz stereo file
// through each class, from file to file and from memory to memory. The
// "realtime" counter is seconds of audio rendered per second of wall time.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio_file.h"
#include "host/module.h"
#include "session.h"

namespace {

using namespace sondrel::render;

constexpr double kRate = 48000;
constexpr std::int64_t kFrames = 10 * 60 * 48000;

// The 10-minute input file, written once.
const std::string& inputFile() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string p = std::string(tmp != nullptr ? tmp : "/tmp") + "/sondrel-render-bench-" +
                    std::to_string(getpid()) + ".wav";
    SF_INFO info{};
    info.samplerate = static_cast<int>(kRate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
    std::vector<float> block(2 * 48000);
    unsigned x = 1;
    for (std::int64_t done = 0; done < kFrames; done += 48000) {
      for (auto& s : block) {
        x = x * 1664525u + 1013904223u;
        s = static_cast<float>((x >> 8) / 16777216.0 - 0.5);
      }
      sf_writef_float(f, block.data(), 48000);
    }
    sf_close(f);
    std::atexit([] { unlink(inputFile().c_str()); });
    return p;
  }();
  return path;
}

// The bundle, loaded once; null when it cannot be loaded.
const sondrel::host::Module* sondrel() {
  static auto module = sondrel::host::Module::Open(SONDREL_BUNDLE);
  return module.ok() ? module.value.get() : nullptr;
}

void setRealtime(benchmark::State& state) {
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(kFrames) / kRate,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void FileToFile(benchmark::State& state, const char* className) {
  if (sondrel() == nullptr) return state.SkipWithError("cannot load " SONDREL_BUNDLE);
  auto entry = sondrel()->FindAudioClass(className);
  if (!entry.ok()) return state.SkipWithError(entry.error.Message().c_str());
  const std::string out = inputFile() + ".out.wav";
  for (auto _ : state) {
    auto input = AudioInput::Open(inputFile(), false);
    auto format = ChooseOutputFormat(out, std::nullopt);
    auto output = AudioOutput::Create(out, format.value, kRate);
    auto instance = PrepareInstance(*sondrel(), *entry.value, {}, kRate);
    if (!input.ok() || !output.ok() || !instance.ok()) return state.SkipWithError("set-up failed");
    auto stats = RenderAudio(
        *instance.value, [&](float* b, std::int64_t n) { return input.value.Read(b, n); },
        [&](const float* b, std::int64_t n) { return output.value.Write(b, n); }, kFrames, {}, 512,
        false);
    if (!stats.ok() || output.value.Commit()) return state.SkipWithError("render failed");
  }
  unlink(out.c_str());
  setRealtime(state);
}

void MemoryToMemory(benchmark::State& state, const char* className) {
  if (sondrel() == nullptr) return state.SkipWithError("cannot load " SONDREL_BUNDLE);
  auto entry = sondrel()->FindAudioClass(className);
  if (!entry.ok()) return state.SkipWithError(entry.error.Message().c_str());
  std::vector<float> block(2 * 512);
  unsigned x = 7;
  for (auto& s : block) {
    x = x * 1664525u + 1013904223u;
    s = static_cast<float>((x >> 8) / 16777216.0 - 0.5);
  }
  for (auto _ : state) {
    auto instance = PrepareInstance(*sondrel(), *entry.value, {}, kRate);
    if (!instance.ok()) return state.SkipWithError(instance.error.Message().c_str());
    std::int64_t produced = 0;
    auto stats = RenderAudio(
        *instance.value,
        [&](float* b, std::int64_t n) {
          const std::int64_t m = std::min(n, kFrames - produced);
          std::copy(block.begin(), block.begin() + 2 * m, b);
          produced += m;
          return sondrel::base::Result<std::int64_t>(m);
        },
        [&](const float* b, std::int64_t) {
          benchmark::DoNotOptimize(b[0]);
          return sondrel::base::Error();
        },
        kFrames, {}, 512, false);
    if (!stats.ok()) return state.SkipWithError(stats.error.Message().c_str());
  }
  setRealtime(state);
}

BENCHMARK_CAPTURE(FileToFile, Standard, "Sondrel")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(FileToFile, Retained, "Sondrel (Retained)")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(MemoryToMemory, Standard, "Sondrel")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(MemoryToMemory, Retained, "Sondrel (Retained)")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
