// The memory stream's reference count under concurrent addRef/release, as a
// host may share a stream object between threads (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "vst3/mem_stream.h"

namespace sondrel::vst3 {
namespace {

TEST(MemStreamThreads, ReferenceCountIsAtomic) {
  MemStream* s = memStreamNew(1);
  ASSERT_NE(s, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([s] {
      for (int i = 0; i < 20000; ++i) {
        memStreamAddRef(&s->stream);
        memStreamRelease(&s->stream);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(s->refCount.load(), 1);

  // The last of several concurrent releases frees the stream exactly once.
  for (int t = 0; t < 3; ++t) memStreamAddRef(&s->stream);
  threads.clear();
  for (int t = 0; t < 4; ++t) threads.emplace_back([s] { memStreamRelease(&s->stream); });
  for (auto& t : threads) t.join();
}

}  // namespace
}  // namespace sondrel::vst3
