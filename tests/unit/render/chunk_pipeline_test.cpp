// The render's reading, processing and writing, on three threads or in turn on one: every
// chunk arrives once and in order whatever the lengths and whichever stage is slow, and a
// failure anywhere is the one a plain read-process-write loop reports.
#include "chunk_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace sondrel::render {
namespace {

constexpr std::int64_t kChunk = 8;

// Both ways of moving the chunks, which must not differ in anything a caller sees.
struct Runner {
  const char* name;
  bool overlapStages;
};
constexpr Runner kRunners[] = {{"three threads", true}, {"one thread", false}};

zarnek::base::Error run(const Runner& runner, const AudioSource& source, const ChunkStep& step,
                        const AudioSink& sink) {
  return RunChunks(kChunk, source, step, sink, ChunkPlan{nullptr, runner.overlapStages});
}

// Frames 0, 1, 2 ... whose samples are 2 * frame and 2 * frame + 1; fails
// at chunk `failAt` when that is given.
struct CountingSource {
  std::int64_t frames = 0;
  std::int64_t failAt = -1;
  std::atomic<std::int64_t> calls{0};
  std::int64_t next = 0;
  std::chrono::microseconds pause{0};

  AudioSource Get() {
    return [this](float* interleaved, std::int64_t n) -> zarnek::base::Result<std::int64_t> {
      if (calls++ == failAt) return zarnek::base::Error::New("cannot read in.wav: bad block");
      std::this_thread::sleep_for(pause);
      const std::int64_t got = std::min(n, frames - next);
      for (std::int64_t i = 0; i < 2 * got; ++i) interleaved[i] = static_cast<float>(2 * next + i);
      next += got;
      return got;
    };
  }
};

// Keeps what it is given; fails at chunk `failAt` when that is given.
struct KeepingSink {
  std::int64_t failAt = -1;
  std::vector<float> samples;
  std::vector<std::int64_t> sizes;
  std::chrono::microseconds pause{0};

  AudioSink Get() {
    return [this](float* interleaved, std::int64_t n) -> zarnek::base::Error {
      if (static_cast<std::int64_t>(sizes.size()) == failAt) {
        return zarnek::base::Error::New("cannot write out.wav: no space left on device");
      }
      std::this_thread::sleep_for(pause);
      samples.insert(samples.end(), interleaved, interleaved + 2 * n);
      sizes.push_back(n);
      return {};
    };
  }
};

// Negates every sample, so that the sink shows which chunks went through it.
ChunkStep negating(std::int64_t failAt = -1, std::chrono::microseconds pause = {}) {
  auto calls = std::make_shared<std::int64_t>(0);
  return [=](float* interleaved, std::int64_t n) -> zarnek::base::Error {
    if ((*calls)++ == failAt) return zarnek::base::Error::New("the plug-in failed");
    std::this_thread::sleep_for(pause);
    for (std::int64_t i = 0; i < 2 * n; ++i) interleaved[i] = -interleaved[i];
    return {};
  };
}

TEST(ChunkPipeline, EveryChunkArrivesOnceAndInOrder) {
  using std::chrono::microseconds;
  struct Case {
    std::int64_t frames;
    microseconds slowRead, slowStep, slowWrite;
  };
  const microseconds none{0}, slow{300};
  const Case cases[] = {
      {0, none, none, none},
      {1, none, none, none},
      {kChunk - 1, none, none, none},
      {kChunk, none, none, none},
      {kChunk + 1, none, none, none},
      {2 * kChunk, none, none, none},
      {40 * kChunk + 3, none, none, none},
      // The reader waits for room in the ring, or the others wait for it.
      {12 * kChunk + 5, none, none, slow},
      {12 * kChunk + 5, none, slow, none},
      {12 * kChunk + 5, slow, none, none},
  };
  for (const auto& runner : kRunners) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << runner.name << ", " << c.frames << " frames, pauses " << c.slowRead.count()
                   << "/" << c.slowStep.count() << "/" << c.slowWrite.count());
      CountingSource source;
      source.frames = c.frames;
      source.pause = c.slowRead;
      KeepingSink sink;
      sink.pause = c.slowWrite;
      ASSERT_FALSE(run(runner, source.Get(), negating(-1, c.slowStep), sink.Get()));

      ASSERT_EQ(sink.samples.size(), static_cast<size_t>(2 * c.frames));
      for (size_t i = 0; i < sink.samples.size(); ++i) {
        ASSERT_EQ(sink.samples[i], -static_cast<float>(i)) << "sample " << i;
      }
      const std::int64_t chunks = (c.frames + kChunk - 1) / kChunk;
      ASSERT_EQ(static_cast<std::int64_t>(sink.sizes.size()), chunks);
      for (std::int64_t k = 0; k + 1 < chunks; ++k) EXPECT_EQ(sink.sizes[k], kChunk);
      // The source is asked once more, for the end.
      EXPECT_EQ(source.calls, chunks + 1);
    }
  }
}

TEST(ChunkPipeline, AFailureIsTheOneASequentialLoopReports) {
  struct Case {
    const char* what;
    std::int64_t readFails, stepFails, writeFails;  // the chunk, -1 for never
    const char* reported;
    std::int64_t chunksWritten;
  };
  const char* const kRead = "cannot read in.wav: bad block";
  const char* const kStep = "the plug-in failed";
  const char* const kWrite = "cannot write out.wav: no space left on device";
  const Case cases[] = {
      {"read", 5, -1, -1, kRead, 5},
      {"first read", 0, -1, -1, kRead, 0},
      {"step", -1, 5, -1, kStep, 5},
      {"write", -1, -1, 5, kWrite, 5},
      {"first write", -1, -1, 0, kWrite, 0},
      // Both fail: the chunks before the later failure are written first.
      {"read after a write", 4, -1, 3, kWrite, 3},
      {"step after a write", -1, 4, 3, kWrite, 3},
      {"read after a step", 4, 3, -1, kStep, 3},
  };
  for (const auto& runner : kRunners) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(runner.name) + ", " + c.what);
      CountingSource source;
      source.frames = 30 * kChunk;
      source.failAt = c.readFails;
      KeepingSink sink;
      sink.failAt = c.writeFails;
      const auto err = run(runner, source.Get(), negating(c.stepFails), sink.Get());
      EXPECT_EQ(err.Message(), c.reported);
      EXPECT_EQ(static_cast<std::int64_t>(sink.sizes.size()), c.chunksWritten);
    }
  }
}

TEST(ChunkPipeline, AFailedWriteStopsTheReadingPromptly) {
  for (const auto& runner : kRunners) {
    SCOPED_TRACE(runner.name);
    CountingSource source;
    source.frames = 1000 * kChunk;
    KeepingSink sink;
    sink.failAt = 2;
    const auto err = run(runner, source.Get(), negating(), sink.Get());
    EXPECT_TRUE(err);
    // The ring holds a few chunks; the reader goes no further than that.
    EXPECT_LT(source.calls, 10);
  }
}

// A batch job's buffers serve one run after another: each run, whatever the one before it
// ended with, gets all its own chunks and its own result, read on the thread the first
// run started.
TEST(ChunkPipeline, BuffersKeptFromRunToRunServeEachRunAlone) {
  ChunkBuffers buffers;
  std::vector<std::thread::id> readers;
  const auto runOnce = [&](std::int64_t frames, std::int64_t readFails, std::int64_t writeFails,
                           bool stepThrows) {
    CountingSource source;
    source.frames = frames;
    source.failAt = readFails;
    const AudioSource reading = [&, inner = source.Get()](float* interleaved, std::int64_t n) {
      readers.push_back(std::this_thread::get_id());
      return inner(interleaved, n);
    };
    KeepingSink sink;
    sink.failAt = writeFails;
    const ChunkStep negate = negating();
    const ChunkStep step = [&](float* interleaved, std::int64_t n) {
      if (stepThrows) throw std::runtime_error("the plug-in threw");
      return negate(interleaved, n);
    };
    zarnek::base::Error err;
    try {
      err = RunChunkPipeline(kChunk, reading, step, sink.Get(), buffers);
    } catch (const std::runtime_error& e) {
      err = zarnek::base::Error::New(e.what());
    }
    return std::make_pair(err.Message(), sink.samples);
  };
  const auto countingDown = [](std::int64_t frames) {
    std::vector<float> samples;
    for (std::int64_t i = 0; i < 2 * frames; ++i) samples.push_back(-static_cast<float>(i));
    return samples;
  };
  struct Case {
    const char* what;
    std::int64_t frames, readFails, writeFails;
    bool stepThrows;
    const char* reported;
  };
  const Case cases[] = {
      {"a long run", 40 * kChunk + 3, -1, -1, false, ""},
      {"a failed read", 30 * kChunk, 4, -1, false, "cannot read in.wav: bad block"},
      {"a short run", kChunk - 1, -1, -1, false, ""},
      {"a failed write", 30 * kChunk, -1, 2, false,
       "cannot write out.wav: no space left on device"},
      {"a step that throws", 30 * kChunk, -1, -1, true, "the plug-in threw"},
      {"a run after all that", 7 * kChunk, -1, -1, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [reported, samples] = runOnce(c.frames, c.readFails, c.writeFails, c.stepThrows);
    EXPECT_EQ(reported, c.reported);
    if (*c.reported == '\0') {
      EXPECT_EQ(samples, countingDown(c.frames));
    }
  }
  ASSERT_FALSE(readers.empty());
  for (const auto& reader : readers) EXPECT_EQ(reader, readers.front());
}

TEST(ChunkPipeline, AnExceptionInAnyStageReachesTheCaller) {
  const auto throwing = [](int stage, int at) {
    return [=](int self, std::int64_t call) {
      if (self == stage && call == at) throw std::runtime_error("stage " + std::to_string(stage));
    };
  };
  for (const auto& runner : kRunners) {
    for (int stage = 0; stage < 3; ++stage) {
      SCOPED_TRACE(::testing::Message() << runner.name << ", stage " << stage);
      const auto maybeThrow = throwing(stage, 2);
      std::int64_t reads = 0, steps = 0, writes = 0;
      std::int64_t left = 20 * kChunk;
      const AudioSource source = [&](float*, std::int64_t n) -> zarnek::base::Result<std::int64_t> {
        maybeThrow(0, reads++);
        const std::int64_t got = std::min(n, left);
        left -= got;
        return got;
      };
      const ChunkStep step = [&](float*, std::int64_t) {
        maybeThrow(1, steps++);
        return zarnek::base::Error();
      };
      const AudioSink sink = [&](float*, std::int64_t) {
        maybeThrow(2, writes++);
        return zarnek::base::Error();
      };
      try {
        (void)run(runner, source, step, sink);
        ADD_FAILURE() << "nothing was thrown";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "stage " + std::to_string(stage));
      }
    }
  }
}

}  // namespace
}  // namespace sondrel::render
