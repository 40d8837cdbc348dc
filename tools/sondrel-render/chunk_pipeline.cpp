#include "chunk_pipeline.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

#include "stage_threads.h"

namespace sondrel::render {

namespace {

constexpr auto kDepth = static_cast<std::int64_t>(ChunkBuffers::kDepth);

// Chunk k lives in slot k % kDepth. The reader may fill chunk k once the
// writer is done with chunk k - kDepth; the calling thread may process chunk k
// once it is filled, and the writer may write it once it is processed. The
// counters only grow, and each slot belongs to one thread at a time.
class Pipeline {
 public:
  Pipeline(std::int64_t chunkFrames, const AudioSource& source, const ChunkStep& step,
           const AudioSink& sink, ChunkBuffers& buffers)
      : chunk_(chunkFrames), source_(source), step_(step), sink_(sink), buffers_(buffers) {
    for (size_t k = 0; k < slots_.size(); ++k) slots_[k].samples = buffers.Slot(k, chunkFrames);
  }

  zarnek::base::Error Run() {
    // Both stages have returned once Wait does, so the run's state may go after it.
    StageThreads* workers = nullptr;
    try {
      workers = &buffers_.Threads();
      workers->Start([this] { guarded([this] { read(); }); },
                     [this] { guarded([this] { write(); }); });
      process();
    } catch (...) {
      abandon(std::current_exception());
      if (workers != nullptr) workers->Wait();
      std::rethrow_exception(thrown_);
    }
    workers->Wait();
    if (thrown_) std::rethrow_exception(thrown_);
    // The earliest failure in read, process, write order: a chunk is written
    // only after it was read and processed, so a failed write always comes
    // first, and a chunk is processed only after it was read.
    if (writeError_) return writeError_;
    if (stepError_) return stepError_;
    return readError_;
  }

 private:
  struct Slot {
    float* samples = nullptr;
    std::int64_t frames = 0;
  };

  Slot& slotOf(std::int64_t chunk) { return slots_[static_cast<size_t>(chunk % kDepth)]; }

  void read() {
    for (std::int64_t k = 0;; ++k) {
      {
        std::unique_lock lock(mutex_);
        readerWakes_.wait(lock, [&] { return stopReading_ || k - written_ < kDepth; });
        if (stopReading_) break;
      }
      Slot& slot = slotOf(k);
      auto got = source_(slot.samples, chunk_);
      std::lock_guard lock(mutex_);
      if (!got.Ok()) {
        readError_ = got.error;
        break;
      }
      if (got.value == 0) break;
      slot.frames = got.value;
      filled_ = k + 1;
      processorWakes_.notify_one();
    }
    std::lock_guard lock(mutex_);
    readingDone_ = true;
    processorWakes_.notify_one();
  }

  void process() {
    auto err = passOn(filled_, readingDone_, processorWakes_, processed_, writerWakes_, step_);
    // Nothing more is processed, so nothing more needs to be read.
    std::lock_guard lock(mutex_);
    stepError_ = err;
    processingDone_ = true;
    stopReading_ = true;
    writerWakes_.notify_one();
    readerWakes_.notify_one();
  }

  void write() {
    if (auto err =
            passOn(processed_, processingDone_, writerWakes_, written_, readerWakes_, sink_)) {
      std::lock_guard lock(mutex_);
      writeError_ = err;
      abandonLocked();
    }
  }

  // Runs `work` on each chunk the stage before has passed on (`upstream`
  // counts them, `upstreamDone` says it passes on no more, `wakes` signals
  // either), in order, and counts the chunks it has finished in `done`,
  // signalling `next`. Stops at the first failure of `work`, returning it, or
  // when the run is abandoned.
  zarnek::base::Error passOn(const std::int64_t& upstream, const bool& upstreamDone,
                             std::condition_variable& wakes, std::int64_t& done,
                             std::condition_variable& next, const ChunkStep& work) {
    for (std::int64_t k = 0;; ++k) {
      {
        std::unique_lock lock(mutex_);
        wakes.wait(lock, [&] { return abandoned_ || k < upstream || upstreamDone; });
        if (abandoned_ || k >= upstream) return {};
      }
      Slot& slot = slotOf(k);
      if (auto err = work(slot.samples, slot.frames)) return err;
      std::lock_guard lock(mutex_);
      done = k + 1;
      next.notify_one();
    }
  }

  // Runs a worker's loop; what it throws stops the run and reaches the caller.
  template <typename Loop>
  void guarded(Loop loop) {
    try {
      loop();
    } catch (...) {
      abandon(std::current_exception());
    }
  }

  void abandon(std::exception_ptr thrown) {
    std::lock_guard lock(mutex_);
    if (!thrown_) thrown_ = thrown;
    abandonLocked();
  }

  // Every stage stops at its next chunk.
  void abandonLocked() {
    abandoned_ = true;
    stopReading_ = true;
    for (auto* wakes : {&readerWakes_, &processorWakes_, &writerWakes_}) wakes->notify_one();
  }

  const std::int64_t chunk_;
  const AudioSource& source_;
  const ChunkStep& step_;
  const AudioSink& sink_;
  ChunkBuffers& buffers_;
  std::array<Slot, kDepth> slots_;

  std::mutex mutex_;
  // Each thread waits on its own, so that it is woken only by what it waits for.
  std::condition_variable readerWakes_, processorWakes_, writerWakes_;
  std::int64_t filled_ = 0, processed_ = 0, written_ = 0;
  bool readingDone_ = false, processingDone_ = false;
  bool stopReading_ = false, abandoned_ = false;
  zarnek::base::Error readError_, stepError_, writeError_;
  std::exception_ptr thrown_;
};

}  // namespace

ChunkBuffers::ChunkBuffers() = default;
ChunkBuffers::~ChunkBuffers() = default;

StageThreads& ChunkBuffers::Threads() {
  if (!threads_) threads_ = std::make_unique<StageThreads>();
  return *threads_;
}

float* ChunkBuffers::Slot(std::size_t slot, std::int64_t chunkFrames) {
  std::vector<float>& samples = slots_[slot];
  const auto size = 2 * static_cast<size_t>(chunkFrames);
  if (samples.size() < size) samples.resize(size);
  return samples.data();
}

zarnek::base::Error RunChunkPipeline(std::int64_t chunkFrames, const AudioSource& source,
                                     const ChunkStep& step, const AudioSink& sink,
                                     ChunkBuffers& buffers) {
  return Pipeline(chunkFrames, source, step, sink, buffers).Run();
}

zarnek::base::Error RunChunkLoop(std::int64_t chunkFrames, const AudioSource& source,
                                 const ChunkStep& step, const AudioSink& sink,
                                 ChunkBuffers& buffers) {
  // One slot is enough: each chunk is written before the next is read.
  float* samples = buffers.Slot(0, chunkFrames);
  for (;;) {
    auto got = source(samples, chunkFrames);
    if (!got.Ok()) return got.error;
    if (got.value == 0) return {};
    if (auto err = step(samples, got.value)) return err;
    if (auto err = sink(samples, got.value)) return err;
  }
}

zarnek::base::Error RunChunks(std::int64_t chunkFrames, const AudioSource& source,
                              const ChunkStep& step, const AudioSink& sink, const ChunkPlan& plan) {
  ChunkBuffers own;
  ChunkBuffers& buffers = plan.buffers != nullptr ? *plan.buffers : own;
  return plan.overlapStages ? RunChunkPipeline(chunkFrames, source, step, sink, buffers)
                            : RunChunkLoop(chunkFrames, source, step, sink, buffers);
}

zarnek::base::Error RunChunkPipeline(std::int64_t chunkFrames, const AudioSource& source,
                                     const ChunkStep& step, const AudioSink& sink) {
  ChunkBuffers buffers;
  return RunChunkPipeline(chunkFrames, source, step, sink, buffers);
}

}  // namespace sondrel::render
