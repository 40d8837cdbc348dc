// Reading, processing and writing of a render at the same time: a reader
// thread fills chunk buffers from the source, the calling thread processes
// them in order, and a writer thread hands them to the sink. The buffers form
// a small ring allocated before the run, so memory stays bounded whatever the
// length of the audio. Runs whose cores are busy anyway do the three in turn
// on the calling thread instead (RunChunkLoop).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/error.h"

namespace sondrel::render {

// Fills n interleaved stereo frames, fewer only at the end; returns the
// count, 0 at the end.
using AudioSource = std::function<zarnek::base::Result<std::int64_t>(float*, std::int64_t)>;
// Takes n interleaved stereo frames (and may change them in place).
using AudioSink = std::function<zarnek::base::Error(float*, std::int64_t)>;
// Changes n interleaved stereo frames in place.
using ChunkStep = std::function<zarnek::base::Error(float*, std::int64_t)>;

// Moves the source's audio in chunks of `chunkFrames` through `step` (on the
// calling thread) into the sink (on a writer thread), each chunk in order and
// exactly as a loop of read, step and write would. The result is also the
// same as that loop's: the first failure in that order, after every chunk
// before it has been written; a failed write stops the other two promptly.
// An exception thrown by any of the three reaches the caller once both
// threads have ended.
zarnek::base::Error RunChunkPipeline(std::int64_t chunkFrames, const AudioSource& source,
                                     const ChunkStep& step, const AudioSink& sink);

class StageThreads;

// The chunk buffers and the reader and writer threads of pipelines run one after another:
// a batch job keeps them from file to file, so that each run finds its memory allocated and
// touched and its threads started, instead of asking the kernel for fresh pages and threads
// and giving them back at the end.
class ChunkBuffers {
 public:
  // Chunks in flight: one being read, one processed, one written, and one spare so that a
  // stage that is briefly slower does not stall the others.
  static constexpr std::size_t kDepth = 4;

  ChunkBuffers();
  ChunkBuffers(const ChunkBuffers&) = delete;
  ChunkBuffers& operator=(const ChunkBuffers&) = delete;
  ~ChunkBuffers();

  // Buffer `slot` (below kDepth), with room for `chunkFrames` interleaved stereo frames.
  float* Slot(std::size_t slot, std::int64_t chunkFrames);
  // The reader and writer threads, started by the first pipeline that asks.
  StageThreads& Threads();

 private:
  std::array<std::vector<float>, kDepth> slots_;
  std::unique_ptr<StageThreads> threads_;
};

// As above, with the chunks in `buffers`.
zarnek::base::Error RunChunkPipeline(std::int64_t chunkFrames, const AudioSource& source,
                                     const ChunkStep& step, const AudioSink& sink,
                                     ChunkBuffers& buffers);

// The same loop of read, step and write on the calling thread alone, with the result and
// the chunks RunChunkPipeline would give. For runs that already keep every core busy (a
// batch with a job per core), where the two extra threads only add hand-overs of each
// chunk between threads and cores.
zarnek::base::Error RunChunkLoop(std::int64_t chunkFrames, const AudioSource& source,
                                 const ChunkStep& step, const AudioSink& sink,
                                 ChunkBuffers& buffers);

// Where a run's chunks live and how they move: the buffers of a batch job, kept from file
// to file (none: the run's own), and whether reading and writing get threads of their own.
struct ChunkPlan {
  ChunkBuffers* buffers = nullptr;
  bool overlapStages = true;
};

// RunChunkPipeline or RunChunkLoop, as `plan` says.
zarnek::base::Error RunChunks(std::int64_t chunkFrames, const AudioSource& source,
                              const ChunkStep& step, const AudioSink& sink, const ChunkPlan& plan);

}  // namespace sondrel::render
