// The render loop through the crossfeed, whose filters carry state from block
// to block: whatever the lengths of the audio, the blocks and the chunks, the
// output is bit for bit that of a plain block-by-block loop on one thread, and
// a failed read or write in the middle is reported as such.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "host/parameter_changes.h"
#include "session.h"

namespace sondrel::render {
namespace {

constexpr double kRate = 44100;

const zarnek::host::Module& sondrel() {
  static auto module = zarnek::host::Module::Open(SONDREL_BUNDLE);
  if (!module.Ok()) throw std::runtime_error(module.error.Message());
  return *module.value;
}

std::unique_ptr<PluginInstance> prepared(std::int32_t blockSize) {
  auto entry = sondrel().FindAudioClass("Sondrel");
  EXPECT_TRUE(entry.Ok());
  InstanceSettings settings;
  settings.blockSize = blockSize;
  settings.values = {{"Effect", "80"}};
  auto instance = PrepareInstance(sondrel(), *entry.value, settings, kRate);
  EXPECT_TRUE(instance.Ok()) << instance.error.Message();
  return std::move(instance.value);
}

std::vector<float> noise(std::int64_t frames) {
  std::vector<float> samples(2 * static_cast<size_t>(frames));
  unsigned x = 7;
  for (auto& s : samples) {
    x = x * 1664525u + 1013904223u;
    s = static_cast<float>((x >> 8) / 16777216.0 - 0.5);
  }
  return samples;
}

// The same audio and changes, block by block on this thread.
std::vector<float> renderedBlockByBlock(const std::vector<float>& input, std::int32_t blockSize,
                                        const std::vector<ScheduledChange>& schedule) {
  auto instance = prepared(blockSize);
  const auto frames = static_cast<std::int64_t>(input.size() / 2);
  std::vector<float> output(input.size());
  std::vector<float> inL(blockSize), inR(blockSize), outL(blockSize), outR(blockSize);
  zarnek::host::Ref<zarnek::host::ParameterChanges> changes;
  for (std::int64_t start = 0; start < frames; start += blockSize) {
    const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(blockSize, frames - start));
    for (std::int32_t i = 0; i < n; ++i) {
      inL[i] = input[2 * (start + i)];
      inR[i] = input[2 * (start + i) + 1];
    }
    changes->Clear();
    for (const auto& change : schedule) {
      if (change.frame >= start && change.frame < start + n) {
        changes->Add(change.id, static_cast<std::int32_t>(change.frame - start), change.value);
      }
    }
    EXPECT_FALSE(instance->Process(inL.data(), inR.data(), outL.data(), outR.data(), n, *changes));
    for (std::int32_t i = 0; i < n; ++i) {
      output[2 * (start + i)] = outL[i];
      output[2 * (start + i) + 1] = outR[i];
    }
  }
  return output;
}

AudioSource reading(const std::vector<float>& input, std::int64_t& at) {
  return [&input, &at](float* interleaved, std::int64_t n) -> zarnek::base::Result<std::int64_t> {
    const std::int64_t got = std::min(n, static_cast<std::int64_t>(input.size() / 2) - at);
    std::copy_n(input.begin() + 2 * at, 2 * got, interleaved);
    at += got;
    return got;
  };
}

TEST(RenderAudio, OutputIsThatOfAPlainBlockLoop) {
  struct Case {
    std::int32_t blockSize;
    std::int64_t frames;
  };
  const std::int64_t chunk = ChunkFrames(512);
  const Case cases[] = {
      {512, 100},                         // shorter than one chunk, and than one block
      {512, chunk},                       // exactly one chunk
      {512, 3 * chunk + 1},               // a last chunk of one frame
      {500, 4 * ChunkFrames(500) + 777},  // chunks of 65 blocks, a short last block
      {64, 10 * ChunkFrames(64) - 3},     // more chunks than the ring holds
      {40000, 100001},                    // blocks longer than the usual chunk
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "block " << c.blockSize << ", " << c.frames << " frames");
    const auto input = noise(c.frames);
    auto instance = prepared(c.blockSize);
    // Changes on both sides of each chunk boundary reach their frames.
    const std::int64_t step = ChunkFrames(c.blockSize);
    std::vector<AutomationPoint> points;
    for (std::int64_t edge = step; edge < c.frames; edge += step) {
      for (const std::int64_t frame : {edge - 1, edge, edge + 1}) {
        points.push_back(
            {static_cast<double>(frame) / kRate, "Effect", std::to_string(10 + frame % 90), 1});
      }
    }
    auto schedule = ScheduleAutomation(*instance, points, kRate, "points.txt");
    ASSERT_TRUE(schedule.Ok()) << schedule.error.Message();

    std::int64_t at = 0;
    std::vector<float> output;
    std::vector<std::int64_t> progress;
    auto stats = RenderAudio(
        *instance, reading(input, at),
        [&](float* interleaved, std::int64_t n) {
          output.insert(output.end(), interleaved, interleaved + 2 * n);
          return zarnek::base::Error();
        },
        schedule.value, c.blockSize, [&](std::int64_t done) { progress.push_back(done); });
    ASSERT_TRUE(stats.Ok()) << stats.error.Message();
    EXPECT_EQ(stats.value.frames, c.frames);

    const auto expected = renderedBlockByBlock(input, c.blockSize, schedule.value);
    ASSERT_EQ(output.size(), expected.size());
    for (size_t i = 0; i < output.size(); ++i) {
      // Bit for bit: the same floats, NaN or not.
      ASSERT_EQ(std::memcmp(&output[i], &expected[i], sizeof(float)), 0) << "sample " << i;
    }
    // One report per chunk, after it was written.
    std::vector<std::int64_t> chunkEnds;
    for (std::int64_t end = step; end < c.frames; end += step) chunkEnds.push_back(end);
    chunkEnds.push_back(c.frames);
    EXPECT_EQ(progress, chunkEnds);
  }
}

TEST(RenderAudio, AFailedReadOrWriteInTheMiddleIsReported) {
  const std::int64_t chunk = ChunkFrames(512);
  const auto input = noise(10 * chunk);
  struct Case {
    const char* what;
    int readFails, writeFails;  // the chunk, -1 for never
    const char* reported;
  };
  const Case cases[] = {
      {"read", 4, -1, "cannot read in.wav: bad sector"},
      {"write", -1, 4, "cannot write out.wav: no space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto instance = prepared(512);
    std::int64_t at = 0;
    int reads = 0, writes = 0;
    const auto read = reading(input, at);
    auto stats = RenderAudio(
        *instance,
        [&](float* interleaved, std::int64_t n) -> zarnek::base::Result<std::int64_t> {
          if (reads++ == c.readFails)
            return zarnek::base::Error::New("cannot read in.wav: bad sector");
          return read(interleaved, n);
        },
        [&](float*, std::int64_t) {
          if (writes++ == c.writeFails) {
            return zarnek::base::Error::New("cannot write out.wav: no space left on device");
          }
          return zarnek::base::Error();
        },
        {}, 512, nullptr);
    ASSERT_FALSE(stats.Ok());
    EXPECT_EQ(stats.error.Message(), c.reported);
    EXPECT_EQ(writes, c.readFails >= 0 ? c.readFails : c.writeFails + 1);
  }
}

}  // namespace
}  // namespace sondrel::render
