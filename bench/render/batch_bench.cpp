// Wall time of a batch render: 40 files of 30 s (44.1 kHz stereo float WAV)
// through the standard class with 1, 2, 4, 8 and all cores' jobs, in /dev/shm
// (tmpfs) when it exists. "speedup" is the one-job time over this one, both
// measured in this process; "realtime" is seconds of audio per second of wall;
// "kernel_pct" is the share of the process's CPU time spent in the kernel,
// "cpus" that CPU time over the wall time (one job already reads and writes on
// threads of its own, so it keeps more than one core busy: the speed-up of N
// jobs is at most N over that), "cpu_ms_per_file" the CPU time per file and
// "faults_per_file" the page faults per file, all over the timed batches.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "available_cores.h"
#include "batch.h"
#include "scratch_folder.h"

namespace {

using namespace sondrel::render;
namespace host = zarnek::host;

constexpr int kFiles = 40;
constexpr double kRate = 44100;
constexpr std::int64_t kFrames = 30 * 44100;

const ScratchFolder& scratch() {
  static const ScratchFolder folder("sondrel-batch-bench");
  return folder;
}

// The input files, written once.
const std::vector<std::string>& inputFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> paths;
    std::vector<float> samples(2 * kFrames);
    mkdir((scratch() / "in").c_str(), 0700);
    for (int f = 0; f < kFiles; ++f) {
      unsigned x = static_cast<unsigned>(f + 1);
      for (auto& s : samples) {
        x = x * 1664525u + 1013904223u;
        s = static_cast<float>((x >> 8) / 16777216.0 - 0.5);
      }
      paths.push_back(scratch() / ("in/track" + std::to_string(f) + ".wav"));
      SF_INFO info{};
      info.samplerate = static_cast<int>(kRate);
      info.channels = 2;
      info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
      SNDFILE* file = sf_open(paths.back().c_str(), SFM_WRITE, &info);
      sf_writef_float(file, samples.data(), kFrames);
      sf_close(file);
    }
    return paths;
  }();
  return files;
}

const zarnek::host::Module* sondrel() {
  static auto module = zarnek::host::Module::Open(SONDREL_BUNDLE);
  return module.Ok() ? module.value.get() : nullptr;
}

double oneJobSeconds = 0;

void Batch(benchmark::State& state) {
  if (sondrel() == nullptr) return state.SkipWithError("cannot load " SONDREL_BUNDLE);
  auto entry = sondrel()->FindAudioClass("Sondrel");
  if (!entry.Ok()) return state.SkipWithError(entry.error.Message().c_str());
  BatchOptions options;
  options.inputs = inputFiles();
  options.outputDir = scratch() / "out";
  options.jobs = static_cast<int>(state.range(0));
  options.overwrite = true;
  // The per-file lines go nowhere; the benchmark's own report stays on stdout.
  const int out = dup(STDOUT_FILENO);
  double total = 0, userSeconds = 0, kernelSeconds = 0;
  long faults = 0;
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  for (auto _ : state) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    close(quiet);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    const int code = RunBatch(*sondrel(), *entry.value, {}, options);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    getrusage(RUSAGE_SELF, &after);
    userSeconds += seconds(after.ru_utime) - seconds(before.ru_utime);
    kernelSeconds += seconds(after.ru_stime) - seconds(before.ru_stime);
    faults += (after.ru_minflt + after.ru_majflt) - (before.ru_minflt + before.ru_majflt);
    dup2(out, STDOUT_FILENO);
    if (code != 0) return state.SkipWithError("the batch failed");
  }
  close(out);
  const double perBatch = total / static_cast<double>(state.iterations());
  if (options.jobs == 1) oneJobSeconds = perBatch;
  if (oneJobSeconds > 0) state.counters["speedup"] = oneJobSeconds / perBatch;
  state.counters["realtime"] = kFiles * static_cast<double>(kFrames) / kRate / perBatch;
  state.counters["kernel_pct"] = 100 * kernelSeconds / (userSeconds + kernelSeconds);
  state.counters["cpus"] = (userSeconds + kernelSeconds) / total;
  state.counters["cpu_ms_per_file"] =
      1e3 * (userSeconds + kernelSeconds) / static_cast<double>(kFiles * state.iterations());
  state.counters["faults_per_file"] =
      static_cast<double>(faults) / static_cast<double>(kFiles * state.iterations());
}

BENCHMARK(Batch)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(AvailableCores())
    ->ArgName("jobs")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
