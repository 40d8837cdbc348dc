/*
 * Renders a list of files on a small pool of threads and sums up the outcome. The inputs are first
 * turned into input and output pairs, and those whose output exists are set aside unless
 * overwriting is on. The workers, of which the calling thread is one, then draw items from a
 * shared counter until none is left. They share the tally and the progress line, while chunk
 * buffers belong to one worker each. The summary and the exit code are worked out after all
 * threads have joined.
 */
#include "batch.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "available_cores.h"
#include "batch_inputs.h"
#include "console.h"
#include "exit_codes.h"
#include "file_identity.h"
#include "numbers.h"
#include "output_meter.h"
#include "progress.h"

namespace sondrel::render {

namespace {

using Clock = std::chrono::steady_clock;

// Creates `folder` and the folders above it that are missing.
zarnek::base::Error makeFolders(const std::string& folder) {
  // Starting at 1 passes over the root slash. For "a/b/c" the folders made are "a", "a/b" and
  // "a/b/c", in that order, as mkdir needs the parent first.
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    // EEXIST is no error, because another worker may have made the same folder a moment earlier.
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      return zarnek::base::Error::New("cannot create the folder " + part + ": " +
                                      std::strerror(errno));
    }
  }
  return {};
}

// A file directly below the root gives "", for which makeFolders has nothing to do.
std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone.
  return lstat(path.c_str(), &st) == 0;
}

// The shared progress line: files done of all, and the real-time factor of
// all the audio rendered so far, redrawn at most ten times a second.
class BatchProgress {
 public:
  // Workers call this from several threads: the counters are atomic, and the mutex guards the bar
  // and the time of its last drawing.
  explicit BatchProgress(std::int64_t files) : files_(files), bar_(files), start_(Clock::now()) {}

  void AddAudio(double seconds) { addTo(audioSeconds_, seconds), redraw(false); }
  void FileDone() { ++filesDone_, redraw(true); }
  double AudioSeconds() const { return audioSeconds_.load(); }
  double WallSeconds() const {
    return std::chrono::duration<double>(Clock::now() - start_).count();
  }
  void Finish() {
    std::lock_guard lock(mutex_);
    bar_.Finish();
  }

 private:
  static void addTo(std::atomic<double>& sum, double value) {
    double old = sum.load();
    // A failed exchange loads the current sum into old, so the addition is tried again on top of
    // what another thread added.
    while (!sum.compare_exchange_weak(old, old + value)) {
    }
  }

  void redraw(bool always) {
    std::lock_guard lock(mutex_);
    // The clock is read under the lock, so a thread that waited for it compares a fresh time and
    // lastDrawn_ does not move backwards.
    const auto now = Clock::now();
    // A finished file is drawn even within the 100 ms, which keeps the last count from being left
    // out.
    if (!always && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
    lastDrawn_ = now;
    const double wall = WallSeconds();
    const double factor = wall > 0 ? audioSeconds_.load() / wall : 0;
    bar_.Update(filesDone_.load(), std::to_string(filesDone_.load()) + "/" +
                                       std::to_string(files_) + " files, " +
                                       FormatFixed(factor, 1) + "x real time");
  }

  const std::int64_t files_;
  std::atomic<std::int64_t> filesDone_{0};
  std::atomic<double> audioSeconds_{0};
  std::mutex mutex_;
  ProgressBar bar_;
  Clock::time_point start_, lastDrawn_{};
};

// Refused and skipped inputs are counted before the threads start; from then on the workers add to
// it, hence the atomics.
struct Tally {
  std::atomic<int> ok{0}, failed{0}, skipped{0};
  std::atomic<bool> problem{false};
};

void renderOne(const zarnek::host::Module& module, const zarnek::host::ClassEntry& entry,
               const JobSettings& settings, const BatchOptions& options, const BatchItem& item,
               const ChunkPlan& chunks, BatchProgress& progress, Tally& tally) {
  // Reports the error under the input's name and counts it; the caller then returns, so one bad
  // file ends its own render and not the batch.
  const auto failed = [&](const zarnek::base::Error& err) {
    PrintError(item.input + ": " + err.Message());
    ++tally.failed;
  };
  auto format = ChooseOutputFormat(item.output, options.bitDepth);
  if (!format.Ok()) return failed(format.error);
  std::vector<std::string> inputs = options.sideInputs;
  inputs.push_back(item.input);
  // The format and the output are checked before any folder is made, so an item refused here
  // leaves no empty folders behind.
  if (auto err = CheckOutputsAreNewFiles(inputs, {item.output})) return failed(err);
  if (auto err = makeFolders(folderOf(item.output))) return failed(err);

  // The callback gets a running total of frames, while the shared progress wants increments. At a
  // rate of 48000, totals of 48000 and then 96000 add one second each.
  std::int64_t reported = 0;
  const JobProgress onProgress = [&](std::int64_t done, std::int64_t, double rate) {
    progress.AddAudio(static_cast<double>(done - reported) / rate);
    reported = done;
  };
  const JobFiles files{item.input, item.output, format.value};
  auto report = RunJob(module, entry, settings, files, onProgress, chunks);
  if (!report.Ok()) return failed(report.error);
  // The file counts as rendered only once its commit has succeeded; a failure here counts as
  // failed, and its problem flag is not looked at.
  if (auto err = CommitJob(files, report.value)) return failed(err);
  ++tally.ok;
  if (report.value.problem) tally.problem = true;
  std::string line =
      item.input + " -> " + item.output + ": peak " + FormatDbfs(report.value.peak) + " dBFS";
  if (report.value.clipped > 0) line += ", " + std::to_string(report.value.clipped) + " clipped";
  PrintResult(line);
  for (const auto& warning : report.value.warnings) PrintWarning(item.input + ": " + warning);
}

}  // namespace

int RunBatch(const zarnek::host::Module& module, const zarnek::host::ClassEntry& entry,
             const JobSettings& settings, const BatchOptions& options) {
  const auto inputs =
      CollectBatchInputs(options.inputs, options.outputDir, options.extension, options.recursive);
  Tally tally;
  for (const auto& refused : inputs.refused) {
    PrintError(refused);
    ++tally.failed;
  }
  // The pointers refer to elements of inputs.items, which is const and outlives the workers.
  std::vector<const BatchItem*> work;
  for (const auto& item : inputs.items) {
    if (!options.overwrite && exists(item.output)) {
      ++tally.skipped;
    } else {
      work.push_back(&item);
    }
  }

  BatchProgress progress(static_cast<std::int64_t>(work.size()));
  std::atomic<size_t> next{0};
  // No more threads than files. With nothing to render this is 0, yet worker() still runs below
  // and returns at once, and the summary says one job.
  const size_t threads = std::min<size_t>(static_cast<size_t>(options.jobs), work.size());
  // With a job for every core the cores are busy already: each job reads, renders and writes
  // its chunks in turn on its own thread, which keeps each chunk in one core's cache and
  // spares the hand-overs between threads. Fewer jobs than cores overlap the three on
  // threads of their own, so that a job uses more than one core.
  const bool overlap = static_cast<int>(threads) < AvailableCores();
  const auto worker = [&] {
    // Each job's chunks serve all its files.
    ChunkBuffers buffers;
    const ChunkPlan chunks{&buffers, overlap};
    // The atomic increment hands each index to exactly one worker, and a worker that gets a short
    // file simply comes back sooner for the next.
    for (size_t i; (i = next++) < work.size();) {
      renderOne(module, entry, settings, options, *work[i], chunks, progress, tally);
      // Failed files are counted as done too, so the progress line reaches its total.
      progress.FileDone();
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread does a share itself: four jobs start three threads.
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  // Joining must come before the tally is read, and before locals that the workers hold by
  // reference go out of scope.
  for (auto& thread : pool) thread.join();
  progress.Finish();

  const double wall = progress.WallSeconds();
  const double audio = progress.AudioSeconds();
  std::string summary =
      "rendered " + std::to_string(tally.ok.load()) + " of " +
      std::to_string(inputs.items.size() + inputs.refused.size()) + " files (" +
      FormatFixed(audio, 1) + " s of audio) into " + options.outputDir + " in " +
      FormatFixed(wall, 3) + " s with " + std::to_string(std::max<size_t>(threads, 1)) +
      (threads > 1 ? " jobs: " : " job: ") + FormatFixed(wall > 0 ? audio / wall : 0, 1) +
      "x real time; " + std::to_string(tally.failed.load()) + " failed, " +
      std::to_string(tally.skipped.load()) + " skipped";
  if (tally.skipped > 0) summary += " (their outputs exist; --overwrite replaces them)";
  PrintResult(summary);
  PrintResult("plug-in \"" + entry.name + "\" from " + module.Path());
  // A failure outranks a problem. Refused inputs are failures as well, so they alone are enough
  // for this code.
  if (tally.failed > 0) return kExitFailed;
  return tally.problem ? kExitProblem : kExitOk;
}

}  // namespace sondrel::render
