// After set-up, Process allocates nothing in the steady state: thousands of
// blocks with parameter changes, note events in and out, transport and
// sub-block splits, counted by replacing the global allocation functions.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "bridge/component.h"
#include "framework/bus/builder.h"
#include "framework/param/builder.h"
#include "framework/plugin/base_processor.h"
#include "host_fakes.h"

// Without sanitizers, which bring their own, the C allocator is replaced and
// counted too; operator new then counts through it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SONDREL_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SONDREL_SANITIZED 1
#endif

#if !defined(SONDREL_SANITIZED) && defined(__GLIBC__)
#define SONDREL_COUNT_MALLOC 1
// Here operator new reaches the replaced malloc below, so countedAlloc must not count as well, or
// each new would count twice.
constexpr bool kMallocCounted = true;
#else
constexpr bool kMallocCounted = false;
#endif

namespace {

// While this flag is on, an allocation on any thread adds to the one total; set-up and reporting
// run with it off and may allocate freely.
std::atomic<bool> counting{false};
std::atomic<std::int64_t> allocations{0};

// Backs the unaligned forms of operator new. A size of 0 is raised to 1 because malloc(0) may
// return null, which would then be thrown as bad_alloc.
void* countedAlloc(std::size_t size) {
  if (!kMallocCounted && counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// Counts without looking at kMallocCounted, because aligned_alloc is not among the replaced C
// functions and nothing else would count it.
void* countedAlignedAlloc(std::size_t size, std::align_val_t align) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  auto alignment = static_cast<std::size_t>(align);
  // Rounds the size up to a multiple of the alignment: 20 bytes at alignment 16 give (20 + 15) /
  // 16 * 16 = 32. Size 0 stays 0 here and becomes one alignment unit in the call.
  std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return countedAlloc(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return countedAlloc(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return countedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return countedAlignedAlloc(size, align);
}
// One release function serves all these forms, because memory from malloc and from aligned_alloc
// both goes back through free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#if defined(SONDREL_COUNT_MALLOC)
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);

// Forwards to glibc's own entry point, since calling malloc here would recurse without end. free
// needs no replacement, as the memory still comes from glibc's heap.
void* malloc(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  return __libc_realloc(p, size);
}
}
#endif

namespace sondrel::coretest {
namespace {

constexpr std::uint32_t kLevel = 1;
constexpr std::uint32_t kPan = 2;

// Copies input to output, queues two notes per sub-block and counts what it is told.
class NoteEchoProcessor : public plugin::BaseProcessor,
                          public plugin::AutomationParameterProcessor,
                          public plugin::HostCallObserver {
 public:
  NoteEchoProcessor()
      : BaseProcessor(bus::NewBuilder()
                          .WithStereoInput("In")
                          .WithStereoOutput("Out")
                          .WithEventInput("Notes In")
                          .WithEventOutput("Notes Out")
                          .MustBuild()) {
    Parameters().Add(param::New(kLevel, "Level").Default(0.5).Build());
    Parameters().Add(param::New(kPan, "Pan").Range(-1, 1).Default(0).Build());
  }

  void ProcessAudio(process::Context& ctx) override {
    ++subBlocks;
    for (std::size_t c = 0; c < ctx.Output.size() && c < ctx.Input.size(); ++c) {
      for (std::size_t i = 0; i < ctx.Output[c].size(); ++i) ctx.Output[c][i] = ctx.Input[c][i];
    }
    ctx.ForEachInputEvent([this](const midi::Event&) { ++eventsSeen; });
    std::int64_t n = ctx.NumSamples();
    // An empty sub-block sends no notes, as n = 0 would put the note-off at offset -1. With n = 1
    // both notes share offset 0, note-on first.
    if (n > 0) {
      midi::Event on = midi::NewNoteOn(1, 60, 100);
      on.Offset = 0;
      ctx.AddOutputEvent(on);
      midi::Event off = on;
      off.Type = midi::EventType::NoteOff;
      off.Offset = static_cast<std::int32_t>(n - 1);
      ctx.AddOutputEvent(off);
    }
  }
  void AutomationParameterChanged(std::uint32_t, double) override { ++automations; }
  void ObserveHostCall(const plugin::HostCall&) override { ++hostCalls; }

  std::int64_t subBlocks = 0;
  std::int64_t eventsSeen = 0;
  std::int64_t automations = 0;
  std::int64_t hostCalls = 0;
};

TEST(ProcessAllocations, NoneInTheSteadyState) {
  auto owned = std::make_unique<NoteEchoProcessor>();
  // Ownership moves into the component below; this raw pointer keeps the counters readable and
  // holds only while core lives.
  NoteEchoProcessor* proc = owned.get();
  std::unique_ptr<bridge::componentImpl> core = bridge::newComponent(std::move(owned));
  ASSERT_TRUE(core->Initialize(nullptr).ok());
  // The maximum block size, 512, equals the largest entry in sizes below, so Process is never
  // asked for more than set-up announced.
  vst3::ProcessSetup setup{0, 0, 512, 48000};
  ASSERT_TRUE(core->SetupProcessing(&setup).ok());
  ASSERT_TRUE(core->SetActive(true).ok());
  ASSERT_TRUE(core->SetProcessing(true).ok());

  HostBlock block(512);
  block.useTransport();
  block.transport.state =
      vst3::kPlaying | vst3::kTempoValid | vst3::kProjectTimeMusicValid | vst3::kContTimeValid;
  block.transport.tempo = 128;
  FakeParamQueue& level = block.changes.add(kLevel, {{0, 0.1}, {64, 0.2}, {64, 0.3}, {300, 0.4}});
  // Offsets -5 and 900 lie outside a 512-sample block, so points before the start and past the end
  // take part too.
  FakeParamQueue& pan = block.changes.add(kPan, {{-5, 0.5}, {64, 0.6}, {200, 0.7}, {900, 0.8}});
  block.changes.add(77, {{128, 0.5}});
  // Builds 12 on/off pairs, 20 samples apart from 0 to 460: i = 2 starts pitch 62 and i = 3 ends
  // it with 59 + 3 = 62. In the shorter blocks many offsets fall past the end.
  for (std::int32_t i = 0; i < 24; ++i) {
    block.inputEvents.events.push_back(i % 2 == 0 ? hostNoteOn(i * 20, 0, 60 + i, 0.8f)
                                                  : hostNoteOff(i * 20, 0, 59 + i, 0.0f));
  }
  // Growth of the fake host's event list would be charged to Process; reserving now, and clearing
  // per block, which keeps the capacity, avoids that.
  block.outputEvents.added.reserve(4096);

  // The counter sees an allocation made through either allocator.
  counting = true;
  // Without this check, replacements that failed to take effect would leave the count at 0 and the
  // test would pass for nothing.
  auto probe = std::make_unique<std::int64_t>(1);
  void* raw = std::malloc(16);
  counting = false;
  std::free(raw);
  probe.reset();
#if defined(SONDREL_COUNT_MALLOC)
  // One comes from make_unique by way of operator new and malloc, one from the direct malloc.
  // exchange also resets the total for the real run.
  ASSERT_EQ(allocations.exchange(0), 2);
#else
  ASSERT_EQ(allocations.exchange(0), 1);
#endif

  constexpr int kBlocks = 5000;
  const std::int32_t sizes[] = {512, 511, 256, 64, 0, 1, 512};
  std::int64_t eventsSent = 0;
  counting = true;
  for (int b = 0; b < kBlocks; ++b) {
    block.data.numSamples = sizes[b % 7];
    block.transport.projectTimeSamples = static_cast<std::int64_t>(b) * 512;
    block.transport.continousTimeSamples = static_cast<std::int64_t>(b) * 512;
    block.transport.projectTimeMusic = b * 0.5;
    // Moves this point through offsets 0 to 479, so the split changes from block to block; above
    // 64 it is later than the point after it and the queue is out of order.
    level.points[1].offset = b % 480;
    pan.points[2].value = (b % 100) / 100.0;
    block.outputEvents.added.clear();
    (void)core->Process(&block.data);
    eventsSent += static_cast<std::int64_t>(block.outputEvents.added.size());
  }
  counting = false;

  EXPECT_EQ(allocations.load(), 0);
  // The blocks did what they should: split, automated, and passed notes both ways.
  EXPECT_GT(proc->subBlocks, 3 * kBlocks);
  EXPECT_GT(proc->automations, 6 * kBlocks);
  EXPECT_GT(proc->eventsSeen, 3 * kBlocks);
  // Two notes leave each non-empty sub-block, so more than 4 per block means more than two such
  // sub-blocks on average.
  EXPECT_GT(eventsSent, 4 * kBlocks);
  EXPECT_GT(proc->hostCalls, kBlocks);
}

}  // namespace
}  // namespace sondrel::coretest
