// ProcessAudio allocates nothing: many blocks with parameter and model changes, counted
// by replacing the global allocation functions of this program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "harness.h"

namespace {

// Set only around the code being measured, so allocations by the test framework and the harness
// stay out of the count.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

// An alignment of 0 stands for the plain forms of operator new, which malloc already aligns well
// enough.
void* allocate(std::size_t size, std::size_t alignment) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  // malloc may return null for size 0, which would be taken for a failure below.
  if (size == 0) size = 1;
  // aligned_alloc wants a multiple of the alignment: 100 bytes at alignment 64 become 163 / 64 *
  // 64 = 128.
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                : std::malloc(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size, 0); }
void* operator new[](std::size_t size) { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) {
  return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return allocate(size, static_cast<std::size_t>(a));
}
// free accepts blocks from both malloc and aligned_alloc, so all forms of delete can share it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace sondrel::crossfeed {
namespace {

TEST(CrossfeedProcessAllocations, NoneWhileProcessing) {
  // The counter sees allocations at all.
  counting = true;
  auto probe = std::make_unique<int>(1);
  counting = false;
  ASSERT_EQ(allocations.load(), 1);

  for (bool retained : {false, true}) {
    testing::Harness h(retained, 44100);
    testing::Stereo buffer = testing::noise(4096, 50);
    // Input and output view the same buffers, so the blocks are processed in place.
    h.context->Input = {process::ChannelView(buffer.left), process::ChannelView(buffer.right)};
    h.context->Output = {process::ChannelView(buffer.left), process::ChannelView(buffer.right)};
    // Reset after the harness and buffers are built, since their allocations are allowed.
    allocations = 0;
    counting = true;
    for (int block = 0; block < 2000; ++block) {
      // Steps through 0 to 1 in sixths; block 3 gives 0.5.
      const double v = (block % 7) / 6.0;
      h.processor->AutomationParameterChanged(kEffectID, v);
      if (block % 3 == 0) h.processor->AutomationParameterChanged(kModelID, (block % 9) / 8.0);
      if (block % 5 == 0) h.processor->AutomationParameterChanged(kPolarityID, block % 2);
      // Block lengths vary between 1 and 4096, the size of the buffers: block 111 gives 1 + 4107 %
      // 4096 = 12.
      h.context->SetNumSamples(1 + (block * 37) % 4096);
      h.processor->ProcessAudio(*h.context);
    }
    // Counting stops before the check, which may itself allocate.
    counting = false;
    EXPECT_EQ(allocations.load(), 0) << "retained " << retained;
  }
}

}  // namespace
}  // namespace sondrel::crossfeed
