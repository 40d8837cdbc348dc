// The splitter: where a block is cut, which changes apply between the
// stretches, what each stretch (and each group applied after it) sees, and
// that the context is whole again on every way out.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "alloc_count.h"
#include "framework/bus/builder.h"
#include "framework/process/context.h"
#include "framework/process/context_control.h"
#include "framework/process/multibus.h"
#include "framework/process/splitter.h"

namespace zarnek::process {
namespace {

constexpr std::int64_t kBlock = 8;
constexpr std::int64_t kBlockStart = 1000;
constexpr double kBlockMusic = 3.25;  // quarter notes; 24000 samples each at 120 bpm

struct Change {
  std::uint32_t id;
  std::int64_t offset;
};

// A stereo block of kBlock samples, playing at 120 bpm, laid out both flat and
// per bus as the core lays it out.
class SplitterTest : public ::testing::Test {
 protected:
  SplitterTest() : ctx_(64, nullptr), layout_(bus::EffectStereo()) {
    core_.NewMultiBusContext(&layout_);
    for (bus::Direction d : {bus::DirectionInput, bus::DirectionOutput}) {
      BusBuffers view;
      view.busInfo = *layout_.GetBusInfo(bus::MediaTypeAudio, d, 0);
      (d == bus::DirectionInput ? core_.InputBuses() : core_.OutputBuses()).push_back(view);
    }
    core_.Input().reserve(2);
    core_.Output().reserve(2);
    splitter_.Reserve(ctx_);
    for (std::size_t c = 0; c < 2; ++c) {
      core_.Input().emplace_back(in_[c].data(), kBlock);
      core_.Output().emplace_back(out_[c].data(), kBlock);
    }
    core_.InputBuses()[0].channels = ctx_.input;
    core_.OutputBuses()[0].channels = ctx_.output;
    core_.SetNumSamples(kBlock);
    core_.SetSampleRate(48000);
    TransportInfo& t = core_.Transport();
    t.isPlaying = true;
    t.projectTimeSamples = kBlockStart;
    t.hasContinuousTime = true;
    t.continuousTimeSamples = kBlockStart + 5;
    t.hasTempo = true;
    t.tempo = 120;
    t.hasMusicalTime = true;
    t.projectTimeMusic = kBlockMusic;
  }

  void Add(const std::vector<Change>& changes) {
    for (const Change& c : changes) core_.AddParameterChange(c.id, 0.5, c.offset);
  }

  // Every view (flat and per bus) is [start, end) of the block's buffers, and
  // the sample count and transport belong to that stretch.
  void ExpectNarrowedTo(std::int64_t start, std::int64_t end) const {
    const auto length = static_cast<std::size_t>(end - start);
    EXPECT_EQ(ctx_.NumSamples(), end - start);
    EXPECT_EQ(ctx_.transport.projectTimeSamples, kBlockStart + start);
    EXPECT_EQ(ctx_.transport.continuousTimeSamples, kBlockStart + 5 + start);
    EXPECT_EQ(ctx_.transport.projectTimeMusic,
              start > 0 ? kBlockMusic + static_cast<double>(start) / 24000.0 : kBlockMusic);
    struct Views {
      const ChannelList& views;
      const std::vector<float>* buffers;
    };
    for (const Views& v :
         {Views{ctx_.input, in_}, Views{ctx_.buses->inputBuses[0].channels, in_},
          Views{ctx_.output, out_}, Views{ctx_.buses->outputBuses[0].channels, out_}}) {
      ASSERT_EQ(v.views.size(), 2u);
      for (std::size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(v.views[c].data(), v.buffers[c].data() + start) << start << ".." << end;
        EXPECT_EQ(v.views[c].size(), length) << start << ".." << end;
      }
    }
  }

  void ExpectWhole() const { ExpectNarrowedTo(0, kBlock); }

  // The splitter's calls as text: "R2-5" renders [2, 5), "A5:1,2" applies
  // the changes of parameters 1 and 2 at offset 5. A group sees the stretch
  // rendered before it, or the whole block before the first.
  std::string Run() {
    std::string log;
    std::int64_t shownStart = 0;
    std::int64_t shownEnd = ctx_.NumSamples();
    splitter_.Run(
        ctx_,
        [&](std::int64_t start, std::int64_t end) {
          log += "R" + std::to_string(start) + "-" + std::to_string(end) + " ";
          ExpectNarrowedTo(start, end);
          shownStart = start;
          shownEnd = end;
        },
        [&](std::span<const ParameterChange> group) {
          log += "A" + std::to_string(group.front().sampleOffset) + ":";
          for (const ParameterChange& c : group) {
            EXPECT_EQ(c.sampleOffset, group.front().sampleOffset);
            log += std::to_string(c.paramID) + (&c == &group.back() ? " " : ",");
          }
          ExpectNarrowedTo(shownStart, shownEnd);
        });
    if (!log.empty()) log.pop_back();
    return log;
  }

  std::vector<float> in_[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
  std::vector<float> out_[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
  Context ctx_;
  ContextControl core_{ctx_};
  bus::Configuration layout_;
  Splitter splitter_;
};

TEST_F(SplitterTest, CutsAtTheChangesAndAppliesEachOffsetsGroupBetweenTheStretches) {
  struct Case {
    const char* name;
    std::vector<Change> changes;
    const char* calls;
  };
  const Case cases[] = {
      {"no changes", {}, "R0-8"},
      {"at the first sample", {{1, 0}}, "A0:1 R0-8"},
      {"before the block", {{1, -3}}, "A-3:1 R0-8"},
      {"inside", {{1, 3}}, "R0-3 A3:1 R3-8"},
      {"at the last sample", {{1, kBlock - 1}}, "R0-7 A7:1 R7-8"},
      {"at the end", {{1, kBlock}}, "R0-8 A8:1"},
      {"beyond the block", {{1, 5}, {2, 12}, {3, 40}}, "R0-5 A5:1 R5-8 A12:2 A40:3"},
      {"several at one offset", {{1, 4}, {2, 4}, {3, 4}}, "R0-4 A4:1,2,3 R4-8"},
      {"one per sample", {{1, 1}, {1, 2}, {1, 3}}, "R0-1 A1:1 R1-2 A2:1 R2-3 A3:1 R3-8"},
      // Queue by queue, as hosts send them: merged by offset, earlier queue first.
      {"unsorted, merged stably",
       {{1, 2}, {1, 6}, {2, 2}, {2, 5}, {3, 0}},
       "A0:3 R0-2 A2:1,2 R2-5 A5:2 R5-6 A6:1 R6-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core_.ResetParameterChanges();
    Add(c.changes);
    EXPECT_EQ(Run(), c.calls);
    ExpectWhole();
  }
}

TEST_F(SplitterTest, WithoutChangesRendersTheContextAsItIs) {
  // Even an empty block is rendered once, with the context untouched.
  core_.SetNumSamples(0);
  std::vector<std::int64_t> calls;
  splitter_.Run(
      ctx_,
      [&](std::int64_t start, std::int64_t end) {
        calls.push_back(start);
        calls.push_back(end);
        EXPECT_EQ(ctx_.input[0].size(), static_cast<std::size_t>(kBlock));
      },
      [&](std::span<const ParameterChange>) { ADD_FAILURE() << "nothing to apply"; });
  EXPECT_EQ(calls, (std::vector<std::int64_t>{0, 0}));
}

TEST_F(SplitterTest, ShortViewsLoseTheirChannelsInLaterStretches) {
  // A channel shorter than the block has nothing in a stretch past its end.
  core_.Input()[1] = ctx_.input[1].first(3);
  core_.InputBuses()[0].channels[1] = ctx_.input[1];
  Add({{1, 5}});
  std::vector<std::size_t> inputs;
  splitter_.Run(
      ctx_,
      [&](std::int64_t, std::int64_t) {
        inputs.push_back(ctx_.input.size());
        inputs.push_back(ctx_.buses->inputBuses[0].channels.size());
        inputs.push_back(ctx_.input.back().size());
      },
      [](std::span<const ParameterChange>) {});
  EXPECT_EQ(inputs, (std::vector<std::size_t>{2, 2, 3, 1, 1, 3}));
  EXPECT_EQ(ctx_.input[1].size(), 3u);
  EXPECT_EQ(ctx_.buses->inputBuses[0].channels.size(), 2u);

  // The next block with full-length views gets every channel in every stretch again.
  core_.Input()[1] = ChannelView(in_[1].data(), kBlock);
  core_.InputBuses()[0].channels[1] = ctx_.input[1];
  core_.ResetParameterChanges();
  Add({{1, 2}, {2, 6}});
  EXPECT_EQ(Run(), "R0-2 A2:1 R2-6 A6:2 R6-8");
}

TEST_F(SplitterTest, BusViewsThatDifferFromTheFlatOnesAreNarrowedOnTheirOwn) {
  // The input bus lists its channels the other way round, the output bus has
  // one view of its own: each is cut where it sits, the flat lists as usual.
  std::vector<float> own(kBlock);
  core_.InputBuses()[0].channels = {ctx_.input[1], ctx_.input[0]};
  core_.OutputBuses()[0].channels[1] = ChannelView(own.data(), kBlock);
  Add({{1, 3}});
  using Seen = std::pair<const float*, std::size_t>;
  std::vector<Seen> seen;
  splitter_.Run(
      ctx_,
      [&](std::int64_t, std::int64_t) {
        const ChannelList& in = ctx_.buses->inputBuses[0].channels;
        const ChannelList& out = ctx_.buses->outputBuses[0].channels;
        for (const ChannelView* v : {&in[0], &in[1], &out[0], &out[1], &ctx_.input[0]}) {
          seen.emplace_back(v->data(), v->size());
        }
      },
      [](std::span<const ParameterChange>) {});
  EXPECT_EQ(seen, (std::vector<Seen>{{in_[1].data(), 3},
                                     {in_[0].data(), 3},
                                     {out_[0].data(), 3},
                                     {own.data(), 3},
                                     {in_[0].data(), 3},
                                     {in_[1].data() + 3, 5},
                                     {in_[0].data() + 3, 5},
                                     {out_[0].data() + 3, 5},
                                     {own.data() + 3, 5},
                                     {in_[0].data() + 3, 5}}));
  EXPECT_EQ(ctx_.buses->inputBuses[0].channels[0].data(), in_[1].data());
  EXPECT_EQ(ctx_.buses->outputBuses[0].channels[1].size(), static_cast<std::size_t>(kBlock));
}

// The splitter keeps what it noted of a block's views while the next block
// brings the same ones; any other view, list length or block length is
// noted afresh, so every stretch is cut from the block's own views.
TEST_F(SplitterTest, EachBlockIsCutFromItsOwnViews) {
  std::vector<float> other(kBlock);
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"the same views", [] {}},
      {"another output buffer, flat and per bus",
       [&] {
         core_.Output()[0] = ChannelView(other.data(), kBlock);
         core_.OutputBuses()[0].channels[0] = ctx_.output[0];
       }},
      {"the output back",
       [&] {
         core_.Output()[0] = ChannelView(out_[0].data(), kBlock);
         core_.OutputBuses()[0].channels[0] = ctx_.output[0];
       }},
      {"a bus view of its own", [&] { core_.InputBuses()[0].channels[1] = ChannelView(other); }},
      {"the bus view back", [&] { core_.InputBuses()[0].channels[1] = ctx_.input[1]; }},
      {"one output channel fewer",
       [&] {
         core_.Output().pop_back();
         core_.OutputBuses()[0].channels.pop_back();
       }},
      {"a shorter block", [&] { core_.SetNumSamples(kBlock - 2); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.change();
    const std::int64_t n = ctx_.NumSamples();
    // What each view of the block is, to compare each stretch with.
    std::vector<ChannelView> block(ctx_.input.begin(), ctx_.input.end());
    block.insert(block.end(), ctx_.output.begin(), ctx_.output.end());
    for (const auto* list : {&ctx_.buses->inputBuses, &ctx_.buses->outputBuses}) {
      block.insert(block.end(), (*list)[0].channels.begin(), (*list)[0].channels.end());
    }
    core_.ResetParameterChanges();
    Add({{1, 3}});
    std::vector<std::int64_t> starts;
    splitter_.Run(
        ctx_,
        [&](std::int64_t start, std::int64_t end) {
          starts.push_back(start);
          std::vector<ChannelView> seen(ctx_.input.begin(), ctx_.input.end());
          seen.insert(seen.end(), ctx_.output.begin(), ctx_.output.end());
          for (const auto* list : {&ctx_.buses->inputBuses, &ctx_.buses->outputBuses}) {
            seen.insert(seen.end(), (*list)[0].channels.begin(), (*list)[0].channels.end());
          }
          ASSERT_EQ(seen.size(), block.size());
          for (std::size_t v = 0; v < seen.size(); ++v) {
            EXPECT_EQ(seen[v].data(), block[v].data() + start) << v << " from " << start;
            EXPECT_EQ(seen[v].size(), static_cast<std::size_t>(end - start)) << v;
          }
        },
        [](std::span<const ParameterChange>) {});
    EXPECT_EQ(starts, (std::vector<std::int64_t>{0, 3}));
    EXPECT_EQ(ctx_.NumSamples(), n);
  }
}

TEST_F(SplitterTest, AThrowingCallLeavesTheContextWhole) {
  struct Case {
    const char* name;
    int throwingRender;  // 0-based; -1: none
    int throwingApply;
    const char* callsBeforeThrow;
  };
  const Case cases[] = {
      {"first stretch", 0, -1, "R0-2"},
      {"middle stretch", 1, -1, "R0-2 A2:1 R2-5"},
      {"last stretch", 2, -1, "R0-2 A2:1 R2-5 A5:2 R5-8"},
      {"a group", -1, 1, "R0-2 A2:1 R2-5 A5:2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core_.ResetParameterChanges();
    Add({{1, 2}, {2, 5}});
    std::string log;
    int renders = 0;
    int applies = 0;
    EXPECT_THROW(splitter_.Run(
                     ctx_,
                     [&](std::int64_t start, std::int64_t end) {
                       log += "R" + std::to_string(start) + "-" + std::to_string(end) + " ";
                       if (renders++ == c.throwingRender) throw std::runtime_error("render");
                     },
                     [&](std::span<const ParameterChange> group) {
                       log += "A" + std::to_string(group.front().sampleOffset) + ":" +
                              std::to_string(group.front().paramID) + " ";
                       if (applies++ == c.throwingApply) throw std::runtime_error("apply");
                     }),
                 std::runtime_error);
    log.pop_back();
    EXPECT_EQ(log, c.callsBeforeThrow);
    ExpectWhole();
  }
  // And the next block splits as usual.
  core_.ResetParameterChanges();
  Add({{1, 4}});
  EXPECT_EQ(Run(), "R0-4 A4:1 R4-8");
}

TEST_F(SplitterTest, RunDoesNotAllocateOnceReserved) {
  std::int64_t rendered = 0;
  testsupport::counting = true;
  const long before = testsupport::allocations.load();
  for (int block = 0; block < 50; ++block) {
    core_.ResetParameterChanges();
    for (std::int64_t k = 0; k < kBlock; ++k) core_.AddParameterChange(k % 3, 0.5, kBlock - 1 - k);
    splitter_.Run(
        ctx_, [&](std::int64_t start, std::int64_t end) { rendered += end - start; },
        [](std::span<const ParameterChange>) {});
  }
  testsupport::counting = false;
  EXPECT_EQ(testsupport::allocations.load() - before, 0);
  EXPECT_EQ(rendered, 50 * kBlock);
}

}  // namespace
}  // namespace zarnek::process
