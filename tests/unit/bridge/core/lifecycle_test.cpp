// Creation, lifecycle, bus queries and processing set-up of the core.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/utf.h"
#include "core_fixture.h"
#include "framework/bus/errors.h"
#include "host_block.h"
#include "vst3/records.h"
#include "vst3/types.h"

namespace zarnek::coretest {
namespace {

using bridge::ComponentImpl;

// Bus counts come straight from the processor, but activation needs the layout that Initialize
// sets up. Until then even an existing bus is reported as not found, and the message carries no
// address.
TEST(CoreBuses, BeforeInitializeCountsTheProcessorsLayoutButCannotActivate) {
  Core c;
  EXPECT_EQ(c.core->GetBusCount(bus::MediaTypeAudio, bus::DirectionInput), 1);
  EXPECT_EQ(c.core->GetBusCount(bus::MediaTypeAudio, bus::DirectionOutput), 1);
  EXPECT_EQ(c.core->GetBusCount(bus::MediaTypeEvent, bus::DirectionOutput), 0);
  // A media type that is neither audio nor event has no buses; the count is 0 and not an error.
  EXPECT_EQ(c.core->GetBusCount(2, bus::DirectionInput), 0);
  base::Error err = c.core->ActivateBus(bus::MediaTypeAudio, bus::DirectionInput, 0, false);
  EXPECT_TRUE(base::Is(err, bus::ErrBusNotFound));
  EXPECT_EQ(err.Message(), "bus not found");
}

TEST(CoreBuses, ActivateBusAfterInitializeReportsTheAddressOfAMissingBus) {
  Core c;
  ASSERT_TRUE(c.core->Initialize(nullptr).Ok());
  EXPECT_TRUE(c.core->ActivateBus(bus::MediaTypeAudio, bus::DirectionInput, 0, false).Ok());
  // Output 3 does not exist. With a layout in place the message names media type, direction and
  // index.
  base::Error err = c.core->ActivateBus(bus::MediaTypeAudio, bus::DirectionOutput, 3, true);
  EXPECT_TRUE(base::Is(err, bus::ErrBusNotFound));
  EXPECT_EQ(err.Message(), "bus not found: mediaType=0, direction=1, index=3");
}

TEST(CoreBuses, GetBusInfoWritesTheBusIntoTheHostRecord) {
  Core c(StereoWithNotesOut());
  ASSERT_TRUE(c.core->Initialize(nullptr).Ok());
  vst3::BusInfo out{};
  ASSERT_TRUE(c.core->GetBusInfo(bus::MediaTypeAudio, bus::DirectionOutput, 0, out).Ok());
  EXPECT_EQ(out.mediaType, 0);
  EXPECT_EQ(out.direction, 1);
  EXPECT_EQ(out.channelCount, 2);
  EXPECT_EQ(base::TakeUTF16(out.name, 128), "Stereo Out");
  EXPECT_EQ(out.busType, 0);
  // Bit 0 of the flags marks a bus as active by default.
  EXPECT_EQ(out.flags, 1u);

  vst3::BusInfo notes{};
  ASSERT_TRUE(c.core->GetBusInfo(bus::MediaTypeEvent, bus::DirectionOutput, 0, notes).Ok());
  EXPECT_EQ(base::TakeUTF16(notes.name, 128), "Notes Out");

  // Deactivating a bus does not change its default.
  ASSERT_TRUE(c.core->ActivateBus(bus::MediaTypeAudio, bus::DirectionOutput, 0, false).Ok());
  vst3::BusInfo again{};
  ASSERT_TRUE(c.core->GetBusInfo(bus::MediaTypeAudio, bus::DirectionOutput, 0, again).Ok());
  EXPECT_EQ(again.flags, 1u);

  // A bus that is not there leaves the record as it was.
  vst3::BusInfo untouched;
  // The pattern makes a stray write visible. The memcmp below covers the whole record, so a partly
  // filled one fails as well.
  std::memset(&untouched, 0xAB, sizeof untouched);
  const vst3::BusInfo copy = untouched;
  // A missing index and an unknown direction both give ErrNotImplemented here, unlike ActivateBus,
  // which answers ErrBusNotFound.
  EXPECT_TRUE(base::Is(c.core->GetBusInfo(bus::MediaTypeAudio, bus::DirectionOutput, 1, untouched),
                       vst3::ErrNotImplemented));
  EXPECT_TRUE(
      base::Is(c.core->GetBusInfo(bus::MediaTypeAudio, 5, 0, untouched), vst3::ErrNotImplemented));
  EXPECT_EQ(std::memcmp(&untouched, &copy, sizeof copy), 0);
}

// Both lists must match the layout in length and in value. 0x3 is left plus right and 0x80000 is
// the separate mono bit, so a mono request for the stereo input is refused, not adapted. All rows
// share one core, since no call may change its layout.
TEST(CoreBuses, SetBusArrangementsAcceptsOnlyTheCurrentArrangements) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> inputs;
    std::vector<std::uint64_t> outputs;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"stereo both", {0x3}, {0x3}, true},
      {"no outputs", {0x3}, {}, false},
      {"mono input", {0x80000}, {0x3}, false},
      {"nothing", {}, {}, false},
      {"one input too many", {0x3, 0x3}, {0x3}, false},
  };
  Core c;
  for (const Case& k : cases) {
    base::Error err = c.core->SetBusArrangements(k.inputs, k.outputs);
    EXPECT_EQ(err.Ok(), k.ok) << k.name;
    if (!k.ok) {
      EXPECT_TRUE(base::Is(err, vst3::ErrInvalidArgument)) << k.name;
    }
  }
}

// An arrangement has one bit per speaker, so it must hold as many set bits as the bus has
// channels. Mono has its own bit and is not the left one. Four channels leave out the centre: 1 +
// 2 + 16 + 32 = 51. The rows for 16 and 32 channels set that many of the lowest bits.
TEST(CoreBuses, GetBusArrangementMapsTheChannelCount) {
  constexpr std::uint64_t kL = 1, kR = 2, kC = 4, kLfe = 8, kLs = 16, kRs = 32, kSl = 512,
                          kSr = 1024, kM = 524288;
  struct Case {
    std::int32_t channels;
    std::uint64_t arrangement;
  };
  const std::vector<Case> cases = {
      {1, kM},
      {2, kL | kR},
      {3, 0x7},
      {4, kL | kR | kLs | kRs},
      {5, kL | kR | kC | kLs | kRs},
      {6, kL | kR | kC | kLfe | kLs | kRs},
      {7, kL | kR | kC | kLs | kRs | kSl | kSr},
      {8, kL | kR | kC | kLfe | kLs | kRs | kSl | kSr},
      {16, 0xFFFF},
      {32, 0xFFFFFFFF},
  };
  for (const Case& k : cases) {
    Core c(bus::NewBuilder().WithAudioOutput("Out", k.channels).BuildOrThrow());
    base::Result<std::uint64_t> got = c.core->GetBusArrangement(bus::DirectionOutput, 0);
    ASSERT_TRUE(got.Ok()) << k.channels;
    EXPECT_EQ(got.value, k.arrangement) << k.channels << " channels";
  }
  Core c;
  // The default layout has one audio output, so index 1 is the first one missing.
  base::Result<std::uint64_t> missing = c.core->GetBusArrangement(bus::DirectionOutput, 1);
  EXPECT_EQ(missing.error.Message(), "bus not found");
  EXPECT_TRUE(base::Is(missing.error, bus::ErrBusNotFound));
}

TEST(CoreQueries, SampleSizesLatencyTailAndControllerClass) {
  Core c;
  EXPECT_TRUE(c.core->CanProcessSampleSize(0).Ok());
  // Size 0 means 32-bit samples, the only kind accepted; 1 means 64-bit.
  EXPECT_TRUE(base::Is(c.core->CanProcessSampleSize(1), vst3::ErrNotImplemented));
  EXPECT_TRUE(base::Is(c.core->CanProcessSampleSize(-1), vst3::ErrNotImplemented));
  EXPECT_TRUE(c.core->SetIOMode(2).Ok());

  c.proc->latency = -1;
  c.proc->tail = 4410;
  // The processor's signed latency is passed on as an unsigned 32-bit number, so -1 becomes
  // 0xFFFFFFFF and is not clamped to 0.
  EXPECT_EQ(c.core->GetLatencySamples(), 0xFFFFFFFFu);
  EXPECT_EQ(c.core->GetTailSamples(), 4410u);

  vst3::TUID id = c.core->GetControllerClassID();
  for (std::uint8_t b : id.bytes) EXPECT_EQ(b, 0);
}

TEST(CoreInitialize, InitializesTheProcessorAt48000AndTheCurrentBlockSize) {
  Core c;
  ASSERT_TRUE(c.core->Initialize(nullptr).Ok());
  // No set-up has announced a rate or a block size yet, so the processor gets the defaults 48000
  // and 8192.
  EXPECT_EQ(c.proc->trace, std::vector<std::string>{"initialize 48000 8192"});
}

TEST(CoreInitialize, AFailureIsReturnedUnchangedAndKeepsNoLayout) {
  Core c;
  // Above the 48000 that Initialize uses, so the processor refuses it. The message has no prefix
  // here, while a failure during set-up adds one.
  c.proc->minRate = 96000;
  base::Error err = c.core->Initialize(nullptr);
  EXPECT_EQ(err.Message(), "sample rate out of range");
  // This bus can be activated after a successful Initialize; not finding it shows that the failed
  // one left no layout behind.
  EXPECT_TRUE(base::Is(c.core->ActivateBus(bus::MediaTypeAudio, bus::DirectionInput, 0, true),
                       bus::ErrBusNotFound));
}

// A block size of zero or less falls back to 8192. The capacity of the change queue follows the
// block size but stays within 128 and 16384: 64 gives 128, 1000 stays 1000, and 100000 gives 16384
// although the processor still sees 100000.
TEST(CoreSetup, BlockSizeDecidesTheChangeQueue) {
  struct Case {
    std::int32_t maxBlock;
    std::int32_t processorSees;
    std::int64_t capacity;
  };
  const std::vector<Case> cases = {
      {0, 8192, 8192}, {-5, 8192, 8192}, {64, 64, 128}, {1000, 1000, 1000}, {100000, 100000, 16384},
  };
  for (const Case& k : cases) {
    Core c;
    vst3::ProcessSetup s = SetupRecord(k.maxBlock, 44100);
    ASSERT_TRUE(c.core->SetupProcessing(&s).Ok()) << k.maxBlock;
    EXPECT_EQ(c.proc->trace.back(), "initialize 44100 " + std::to_string(k.processorSees));
    EXPECT_EQ(c.core->MaxBlockSize(), k.processorSees);
    EXPECT_EQ(c.core->CurrentContext().ParameterChangeCapacity(), k.capacity) << k.maxBlock;
    EXPECT_EQ(c.core->SampleRate(), 44100);
  }
}

TEST(CoreSetup, NullSetupIsAnError) {
  Core c;
  EXPECT_EQ(c.core->SetupProcessing(nullptr).Message(), "setup processing: nil process setup");
  // The null check comes before any call to the processor.
  EXPECT_TRUE(c.proc->trace.empty());
}

// A rejected rate keeps the previous set-up whole: context, rate and block
// size, so the next block runs exactly as before.
TEST(CoreSetup, ARejectedRateKeepsThePreviousSetUp) {
  Core c;
  c.Start(256, 44100);
  // The address is kept to prove that the old context is still in use, and not an equal new one.
  process::Context* before = &c.core->CurrentContext();

  // Raised only after Start, so the first set-up succeeds and the second is refused by the
  // processor itself, after the core has accepted its arguments.
  c.proc->minRate = 200000;
  vst3::ProcessSetup s = SetupRecord(1024, 96000);
  base::Error err = c.core->SetupProcessing(&s);
  EXPECT_EQ(err.Message(), "setup processing: initialize processor: sample rate out of range");
  EXPECT_EQ(&c.core->CurrentContext(), before);
  EXPECT_EQ(c.core->SampleRate(), 44100);
  EXPECT_EQ(c.core->MaxBlockSize(), 256);

  HostBlock block(256);
  ASSERT_TRUE(c.Process(block).Ok());
  ASSERT_EQ(c.proc->blocks.size(), 1u);
  EXPECT_EQ(c.proc->blocks[0].sampleRate, 44100);
  // The last sample of the second channel passes through, so the whole block of 256 was rendered.
  EXPECT_EQ(block.Out(0, 1)[255], block.In(0, 1)[255]);
}

TEST(CoreSetup, AHugeAnnouncedBlockSizeNeedsNoHugeStorage) {
  Core c;
  // Storage sized by 2147483647 samples could not be had on most machines. The announced size is
  // reported back as it is, while the queue stops at 16384.
  c.Start(std::numeric_limits<std::int32_t>::max(), 48000);
  EXPECT_EQ(c.core->MaxBlockSize(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(c.core->CurrentContext().ParameterChangeCapacity(), 16384);
  HostBlock block(64);
  ASSERT_TRUE(c.Process(block).Ok());
  EXPECT_EQ(block.Out(0, 0), block.In(0, 0));
}

// Initialize or an activation without a set-up builds no block storage (only
// set-up does, sized for what it announces); a block after them is answered
// as one before processing starts: silenced, and the processor is not called.
TEST(CoreSetup, BeforeSetUpABlockIsSilenced) {
  struct Case {
    const char* name;
    bool initialize;
    bool activate;
  };
  for (const Case& k : {Case{"initialized", true, false}, Case{"activated", false, true},
                        Case{"both", true, true}}) {
    SCOPED_TRACE(k.name);
    Core c;
    if (k.initialize) {
      ASSERT_TRUE(c.core->Initialize(nullptr).Ok());
    }
    if (k.activate) {
      ASSERT_TRUE(c.core->SetActive(true).Ok());
    }
    // Processing is switched on, so the silence below is due to the missing storage and not to the
    // processing flag.
    ASSERT_TRUE(c.core->SetProcessing(true).Ok());
    EXPECT_FALSE(c.core->HasBlockStorage());
    HostBlock block(32);
    ASSERT_TRUE(c.Process(block).Ok());
    EXPECT_TRUE(c.proc->blocks.empty());
    EXPECT_EQ(block.Out(0, 0)[0], 0.0f);
    EXPECT_EQ(block.Out(0, 1)[31], 0.0f);
  }
}

// Creation reserves no block storage: a block that arrives before
// Initialize, set-up and activation is not rendered, and is silenced.
TEST(CoreSetup, BeforeInitializeSetUpAndActivationABlockIsSilenced) {
  Core c;
  // Deactivating must not count as set-up. Unlike the blocks in the test above, this one also
  // returns an error, yet its outputs are still cleared.
  ASSERT_TRUE(c.core->SetActive(false).Ok());
  ASSERT_TRUE(c.core->SetProcessing(true).Ok());
  HostBlock block(32);
  EXPECT_TRUE(base::Is(c.Process(block), bridge::ErrNoProcessConfig));
  EXPECT_TRUE(c.proc->blocks.empty());
  for (float s : block.Out(0, 0)) ASSERT_EQ(s, 0.0f);
  for (float s : block.Out(0, 1)) ASSERT_EQ(s, 0.0f);
}

// Fills the change queue past its capacity of 128 so that the context counts
// coalesced and dropped changes.
void overfill(Core& c) {
  HostBlock block(64);
  std::vector<host::ParamValueQueue::Point> points;
  // With a capacity of 128, 130 points for one parameter are two too many, and these are coalesced
  // with changes already queued. The kMix change then finds the queue full and is dropped, which
  // gives the counts 2 and 1. The core must have been started with a block size of 64, which is
  // what yields this capacity.
  for (std::int32_t i = 0; i < 130; ++i) points.push_back({i % 64, 0.25});
  AddQueue(*block.changes, kGain, points);
  AddQueue(*block.changes, kMix, {{3, 0.5}});
  ASSERT_TRUE(c.Process(block).Ok());
}

TEST(CoreActivation, DeactivationClearsTheChangeCountsAndActivationKeepsThem) {
  Core c;
  c.Start(64);
  overfill(c);
  // The reference stays in use across the SetActive calls below, as they reset the context in
  // place and do not replace it.
  process::Context& ctx = c.core->CurrentContext();
  ASSERT_EQ(ctx.CoalescedParameterChanges(), 2);
  ASSERT_EQ(ctx.DroppedParameterChanges(), 1);

  // The core is already active, so this is a repeated activation.
  ASSERT_TRUE(c.core->SetActive(true).Ok());
  EXPECT_EQ(ctx.CoalescedParameterChanges(), 2);
  EXPECT_EQ(ctx.DroppedParameterChanges(), 1);

  // Puts one event in each queue, so that the empty queues after deactivation are a result and not
  // the state they were in before.
  process::ContextControl(ctx).AddInputEvent(midi::NewNoteOn(0, 60, 100));
  ctx.AddOutputEvent(midi::NewNoteOn(0, 61, 100));
  ASSERT_TRUE(c.core->SetActive(false).Ok());
  EXPECT_EQ(ctx.CoalescedParameterChanges(), 0);
  EXPECT_EQ(ctx.DroppedParameterChanges(), 0);
  EXPECT_FALSE(ctx.HasParameterChanges());
  EXPECT_TRUE(ctx.Events().Input().IsEmpty());
  EXPECT_TRUE(ctx.Events().Output().IsEmpty());
}

// The core clears its own state whatever the processor answers, and then hands on the error. The
// dropped count is back at 0 although the call failed.
TEST(CoreActivation, TheProcessorsErrorIsReturnedAfterTheCoreActed) {
  Core c;
  c.Start(64);
  overfill(c);
  c.proc->failSetActive = true;
  EXPECT_EQ(c.core->SetActive(false).Message(), "set active refused");
  EXPECT_EQ(c.core->CurrentContext().DroppedParameterChanges(), 0);
  EXPECT_EQ(c.proc->trace.back(), "setActive 0");
}

// The first call fails and leaves the core not terminated, so the second reaches the processor
// again. The third succeeds without reaching it, which is why the trace holds two entries for
// three calls.
TEST(CoreTerminate, TerminatesOnceAndRetriesAfterAFailure) {
  Core c;
  c.proc->terminateFailures = 1;
  EXPECT_EQ(c.core->Terminate().Message(), "terminate refused");
  EXPECT_TRUE(c.core->Terminate().Ok());
  EXPECT_TRUE(c.core->Terminate().Ok());
  EXPECT_EQ(c.proc->trace, (std::vector<std::string>{"terminate", "terminate"}));
}

// This processor offers no terminate step, and its absence counts as success.
TEST(CoreTerminate, AProcessorWithoutTerminateSucceeds) {
  auto p = std::make_unique<PlainProcessor>();
  std::unique_ptr<ComponentImpl> core = bridge::NewComponent(std::move(p));
  EXPECT_TRUE(core->Terminate().Ok());
}

// The processor is asked before the flag changes. When it refuses, the next block is still
// rendered; after an accepted switch the count of blocks stays at 1.
TEST(CoreProcessing, ARefusedSwitchLeavesTheFlag) {
  Core c;
  c.Start(64);
  c.proc->failSetProcessing = true;
  EXPECT_EQ(c.core->SetProcessing(false).Message(), "processing refused");
  HostBlock block(64);
  ASSERT_TRUE(c.Process(block).Ok());
  EXPECT_EQ(c.proc->blocks.size(), 1u) << "processing stayed on";

  c.proc->failSetProcessing = false;
  ASSERT_TRUE(c.core->SetProcessing(false).Ok());
  ASSERT_TRUE(c.Process(block).Ok());
  EXPECT_EQ(c.proc->blocks.size(), 1u) << "processing is off";
}

// Every operation tells the observer its label and arguments before it is served.
TEST(CoreHostCalls, EachOperationReportsItself) {
  struct Case {
    const char* method;
    std::function<void(ComponentImpl&)> call;
    // Up to three integer arguments in call order, with unused places zero.
    std::array<std::int64_t, 3> ints;
    // The sample rate for setupProcessing; activateBus reports its on or off state here, because
    // its three integers are taken.
    double real;
  };
  const std::vector<Case> cases = {
      {"IComponent.initialize", [](ComponentImpl& c) { (void)c.Initialize(nullptr); }, {}, 0},
      {"IComponent.terminate", [](ComponentImpl& c) { (void)c.Terminate(); }, {}, 0},
      {"IComponent.getControllerClassId",
       [](ComponentImpl& c) { (void)c.GetControllerClassID(); },
       {},
       0},
      {"IComponent.setIoMode", [](ComponentImpl& c) { (void)c.SetIOMode(2); }, {2, 0, 0}, 0},
      {"IComponent.getBusCount", [](ComponentImpl& c) { (void)c.GetBusCount(1, 0); }, {1, 0, 0}, 0},
      {"IComponent.getBusInfo",
       [](ComponentImpl& c) {
         vst3::BusInfo info{};
         (void)c.GetBusInfo(0, 1, 0, info);
       },
       {0, 1, 0},
       0},
      {"IComponent.activateBus",
       [](ComponentImpl& c) { (void)c.ActivateBus(0, 1, 4, true); },
       {0, 1, 4},
       1},
      {"IComponent.setActive", [](ComponentImpl& c) { (void)c.SetActive(true); }, {1, 0, 0}, 0},
      {"IAudioProcessor.setBusArrangements",
       [](ComponentImpl& c) {
         // The lists are reported by their lengths, here 1 and 2, and not by their content.
         std::vector<std::uint64_t> in{3};
         std::vector<std::uint64_t> out{3, 3};
         (void)c.SetBusArrangements(in, out);
       },
       {1, 2, 0},
       0},
      {"IAudioProcessor.getBusArrangement",
       [](ComponentImpl& c) { (void)c.GetBusArrangement(1, 0); },
       {1, 0, 0},
       0},
      {"IAudioProcessor.canProcessSampleSize",
       [](ComponentImpl& c) { (void)c.CanProcessSampleSize(1); },
       {1, 0, 0},
       0},
      {"IAudioProcessor.getLatencySamples",
       [](ComponentImpl& c) { (void)c.GetLatencySamples(); },
       {},
       0},
      {"IAudioProcessor.setupProcessing",
       [](ComponentImpl& c) {
         vst3::ProcessSetup s = SetupRecord(512, 44100);
         // Set to a value other than zero so that the second reported integer can be told from an
         // unused one.
         s.processMode = 2;
         (void)c.SetupProcessing(&s);
       },
       {512, 2, 0},
       44100},
      {"IAudioProcessor.setProcessing",
       [](ComponentImpl& c) { (void)c.SetProcessing(false); },
       {0, 0, 0},
       0},
      {"IAudioProcessor.getTailSamples", [](ComponentImpl& c) { (void)c.GetTailSamples(); }, {}, 0},
  };
  for (const Case& k : cases) {
    Core c;
    k.call(*c.core);
    ASSERT_FALSE(c.proc->calls.empty()) << k.method;
    const plugin::HostCall& first = c.proc->calls.front();
    EXPECT_EQ(first.method, k.method);
    EXPECT_EQ(first.ints, k.ints) << k.method;
    EXPECT_EQ(first.real, k.real) << k.method;
    // One report per host call: work that an operation does internally must not show up as further
    // calls.
    EXPECT_EQ(c.proc->calls.size(), 1u) << k.method;
  }
}

}  // namespace
}  // namespace zarnek::coretest

namespace zarnek::coretest {
namespace {

// A recording processor that also states how many output events it needs room for. It keeps the
// block sizes it was asked about, so a test can see whether and with what the core asked.
class CapacityProcessor : public RecordingProcessor, public plugin::OutputEventCapacityProvider {
 public:
  using RecordingProcessor::RecordingProcessor;
  std::int32_t OutputEventCapacity(std::int32_t maxBlockSize) override {
    asked.push_back(maxBlockSize);
    return capacity;
  }
  std::int32_t capacity = 0;
  std::vector<std::int32_t> asked;
};

// Like Core, but proc has the derived type so that tests can reach capacity and asked. The same
// rule applies: the pointer is valid only while core owns the processor.
struct CapacityCore {
  explicit CapacityCore(std::optional<bus::Configuration> buses) {
    auto p = std::make_unique<CapacityProcessor>(std::move(buses));
    proc = p.get();
    core = bridge::NewComponent(std::move(p));
  }
  CapacityProcessor* proc = nullptr;
  std::unique_ptr<bridge::ComponentImpl> core;
};

TEST(CoreSetup, OutputEventRoomFollowsTheProcessorsCapacity) {
  CapacityCore c(StereoWithNotesOut());
  c.proc->capacity = 5000;
  vst3::ProcessSetup s = SetupRecord(300, 48000);
  ASSERT_TRUE(c.core->SetupProcessing(&s).Ok());
  EXPECT_EQ(c.proc->asked, std::vector<std::int32_t>{300});
  // At least, not exactly: a container may reserve more than it was asked for.
  EXPECT_GE(c.core->CurrentContext().Events().Output().Capacity(), 5000u);

  // The default layout has no event output, so there is no queue to size and the processor must
  // not be asked.
  CapacityCore noNotes(std::nullopt);
  ASSERT_TRUE(noNotes.core->SetupProcessing(&s).Ok());
  EXPECT_TRUE(noNotes.proc->asked.empty()) << "asked only with an event output bus";
}

// Storage the machine cannot give makes the set-up fail and keeps the
// previous one, with the processor not re-initialised.
TEST(CoreSetup, StorageThatCannotBeHadFailsTheSetUp) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizer allocators abort instead of failing";
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  // The first test covers compilers that define sanitizer macros, this one those that answer
  // __has_feature. The check is nested because a compiler without __has_feature could not parse it
  // in one condition.
  GTEST_SKIP() << "sanitizer allocators abort instead of failing";
#endif
#endif
  // Linux only: the file's first character is the overcommit mode, and in mode 1 the huge request
  // below would be granted. Where the file cannot be opened the test goes on.
  if (std::FILE* f = std::fopen("/proc/sys/vm/overcommit_memory", "r")) {
    int mode = std::fgetc(f);
    std::fclose(f);
    if (mode == '1') GTEST_SKIP() << "the kernel grants any allocation";
  }
  CapacityCore c(StereoWithNotesOut());
  vst3::ProcessSetup first = SetupRecord(128, 44100);
  ASSERT_TRUE(c.core->SetupProcessing(&first).Ok());
  process::Context* before = &c.core->CurrentContext();
  // Removes the entry of the successful set-up, so any entry found at the end comes from the
  // second one.
  c.proc->trace.clear();

  // Asks for room for 2147483647 events, which the allocation is expected to refuse.
  c.proc->capacity = std::numeric_limits<std::int32_t>::max();
  vst3::ProcessSetup second = SetupRecord(256, 48000);
  base::Error err = c.core->SetupProcessing(&second);
  // An error converts to true when there is one, the opposite sense of Ok().
  ASSERT_TRUE(err);
  // rfind with position 0 tests for a prefix; the rest of the message is left open.
  EXPECT_EQ(err.Message().rfind("setup processing: ", 0), 0u) << err.Message();
  EXPECT_EQ(&c.core->CurrentContext(), before);
  EXPECT_EQ(c.core->SampleRate(), 44100);
  EXPECT_EQ(c.core->MaxBlockSize(), 128);
  // The storage is obtained before the processor is initialised. In the other order a failure here
  // would leave the processor at 48000 while the core still reports 44100.
  EXPECT_TRUE(c.proc->trace.empty()) << "the processor was not re-initialised";
#endif
}

TEST(CoreSetup, ASampleSizeItCannotProcessIsRefusedAndTheSetUpStays) {
  Core c;
  c.Start(64, 48000);
  const process::Context* before = &c.core->CurrentContext();
  for (std::int32_t size : {1, 2, -1}) {
    // Rate and block size are acceptable and differ from the current ones, so the sample size
    // alone causes the refusal, and a partial change would show in the checks after the loop.
    vst3::ProcessSetup s = SetupRecord(1024, 96000);
    s.symbolicSampleSize = size;
    EXPECT_EQ(c.core->SetupProcessing(&s).Message(), "setup processing: unsupported sample size");
  }
  EXPECT_EQ(&c.core->CurrentContext(), before);
  EXPECT_EQ(c.core->SampleRate(), 48000);
  EXPECT_EQ(c.core->MaxBlockSize(), 64);
}

}  // namespace
}  // namespace zarnek::coretest
