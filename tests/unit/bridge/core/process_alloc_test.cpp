// After set-up, Process allocates nothing in the steady state: thousands of
// blocks with parameter changes, note events in and out, transport and
// sub-block splits, counted by replacing the global allocation functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "alloc_count.h"
#include "bridge/core/component.h"
#include "framework/bus/builder.h"
#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "host_block.h"

namespace zarnek::coretest {
namespace {

using testsupport::allocations;
using testsupport::counting;
using testsupport::kMallocCounted;

constexpr std::uint32_t kLevel = 1;
constexpr std::uint32_t kPan = 2;

// Copies input to output, queues two notes per sub-block and counts what it is told.
class NoteEchoProcessor : public plugin::BaseProcessor,
                          public plugin::AutomationParameterProcessor,
                          public plugin::HostCallObserver {
 public:
  // Audio and event buses in both directions let a single Process call exercise channel mapping,
  // incoming notes and outgoing notes together.
  NoteEchoProcessor()
      : BaseProcessor(bus::NewBuilder()
                          .WithStereoInput("In")
                          .WithStereoOutput("Out")
                          .WithEventInput("Notes In")
                          .WithEventOutput("Notes Out")
                          .BuildOrThrow()) {
    Parameters().Add(param::New(kLevel, "Level").Default(0.5).Build());
    Parameters().Add(param::New(kPan, "Pan").Range(-1, 1).Default(0).Build());
  }

  void ProcessAudio(process::Context& ctx) override {
    ++subBlocks;
    // Both channel counts bound the loop, so if either side has no mapped channels nothing is
    // copied and nothing is read out of range.
    for (std::size_t c = 0; c < ctx.output.size() && c < ctx.input.size(); ++c) {
      for (std::size_t i = 0; i < ctx.output[c].size(); ++i) ctx.output[c][i] = ctx.input[c][i];
    }
    ctx.ForEachInputEvent([this](const midi::Event&) { ++eventsSeen; });
    std::int64_t n = ctx.NumSamples();
    // The host also sends blocks of 0 samples. There is no last sample then, and the note-off
    // offset n - 1 would become -1.
    if (n > 0) {
      midi::Event on = midi::NewNoteOn(1, 60, 100);
      on.offset = 0;
      ctx.AddOutputEvent(on);
      midi::Event off = on;
      off.type = midi::EventType::NoteOff;
      // The offset counts within the current sub-block: 64 samples put the note-off at 63, and a
      // single sample puts both notes at 0.
      off.offset = static_cast<std::int32_t>(n - 1);
      ctx.AddOutputEvent(off);
    }
  }
  // The callbacks run while allocations are being counted, so they do no more than increment an
  // integer.
  void AutomationParameterChanged(std::uint32_t, double) override { ++automations; }
  void ObserveHostCall(const plugin::HostCall&) override { ++hostCalls; }

  std::int64_t subBlocks = 0;
  std::int64_t eventsSeen = 0;
  std::int64_t automations = 0;
  std::int64_t hostCalls = 0;
};

TEST(ProcessAllocations, NoneInTheSteadyState) {
  auto owned = std::make_unique<NoteEchoProcessor>();
  // Ownership moves into the component on the next line; this pointer stays usable for reading the
  // counters as long as the component lives.
  NoteEchoProcessor* proc = owned.get();
  std::unique_ptr<bridge::ComponentImpl> core = bridge::NewComponent(std::move(owned));
  ASSERT_TRUE(core->Initialize(nullptr).Ok());
  // 512 is the largest block announced, and no size used in the loop below exceeds it.
  vst3::ProcessSetup setup{0, 0, 512, 48000};
  ASSERT_TRUE(core->SetupProcessing(&setup).Ok());
  ASSERT_TRUE(core->SetActive(true).Ok());
  ASSERT_TRUE(core->SetProcessing(true).Ok());

  HostBlock block(512);
  block.UseTransport();
  block.transport.state =
      vst3::kPlaying | vst3::kTempoValid | vst3::kProjectTimeMusicValid | vst3::kContTimeValid;
  block.transport.tempo = 128;
  // The references to both queues let the loop edit points in place. The offsets include a
  // repeated 64, a negative one, and 900, which lies past the end of the longest block.
  host::ParamValueQueue& level =
      AddQueue(*block.changes, kLevel, {{0, 0.1}, {64, 0.2}, {64, 0.3}, {300, 0.4}});
  host::ParamValueQueue& pan =
      AddQueue(*block.changes, kPan, {{-5, 0.5}, {64, 0.6}, {200, 0.7}, {900, 0.8}});
  // 77 is not a registered ID.
  AddQueue(*block.changes, 77, {{128, 0.5}});
  // Each odd event releases the pitch of the even one before it: event 2 starts note 62 and event
  // 3 ends it. The offsets run from 0 to 460.
  for (std::int32_t i = 0; i < 24; ++i) {
    block.inputEvents->Events().push_back(i % 2 == 0 ? HostNoteOn(i * 20, 0, 60 + i, 0.8f)
                                                     : HostNoteOff(i * 20, 0, 59 + i, 0.0f));
  }
  // Clearing a vector keeps its capacity, so with this reserve the host's own event list does not
  // grow, and so does not allocate, while counting is on.
  block.outputEvents->Events().reserve(4096);

  // The counter sees an allocation made through either allocator.
  counting = true;
  auto probe = std::make_unique<std::int64_t>(1);
  // Held in a volatile, so the compiler cannot drop the unused malloc/free pair.
  void* volatile raw = std::malloc(16);
  counting = false;
  std::free(raw);
  probe.reset();
  // Reading with an exchange also resets the counter, so the two probe allocations do not leak
  // into the measured run.
  ASSERT_EQ(allocations.exchange(0), kMallocCounted ? 2 : 1);

  constexpr int kBlocks = 5000;
  // Lengths change from block to block and include 0 and 1, so the edge cases count as steady
  // state too.
  const std::int32_t sizes[] = {512, 511, 256, 64, 0, 1, 512};
  std::int64_t eventsSent = 0;
  counting = true;
  for (int b = 0; b < kBlocks; ++b) {
    block.data.numSamples = sizes[b % 7];
    block.transport.projectTimeSamples = static_cast<std::int64_t>(b) * 512;
    block.transport.continousTimeSamples = static_cast<std::int64_t>(b) * 512;
    block.transport.projectTimeMusic = b * 0.5;
    // The moving offset shifts one cut through the block and often puts the queue out of order: at
    // b = 100 this point comes before the one at 64.
    level.Points()[1].offset = b % 480;
    pan.Points()[2].value = (b % 100) / 100.0;
    block.outputEvents->Events().clear();
    (void)core->Process(&block.data);
    eventsSent += static_cast<std::int64_t>(block.outputEvents->Events().size());
  }
  counting = false;

  EXPECT_EQ(allocations.load(), 0);
  // The blocks did what they should: split, automated, and passed notes both ways.
  EXPECT_GT(proc->subBlocks, 3 * kBlocks);
  // Each block carries eight points for registered IDs, so a bound of six per block leaves a
  // margin while still proving that the changes were applied.
  EXPECT_GT(proc->automations, 6 * kBlocks);
  EXPECT_GT(proc->eventsSeen, 3 * kBlocks);
  EXPECT_GT(eventsSent, 4 * kBlocks);
  EXPECT_GT(proc->hostCalls, kBlocks);
}

}  // namespace
}  // namespace zarnek::coretest
