// Reference counts of host objects under concurrent addRef/release, as a
// plug-in may share a host object between threads (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "host/event_list.h"
#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "vst3/event_interfaces.h"

namespace zarnek::host {
namespace {

using namespace vst3;

TEST(MemStreamThreads, ReferenceCountIsAtomic) {
  MemStream* s = MemStreamNew(1);
  ASSERT_NE(s, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([s] {
      for (int i = 0; i < 20000; ++i) {
        MemStreamAddRef(&s->stream);
        MemStreamRelease(&s->stream);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(s->refCount.Load(), 1u);

  // The last of several concurrent releases frees the stream exactly once.
  for (int t = 0; t < 3; ++t) MemStreamAddRef(&s->stream);
  threads.clear();
  for (int t = 0; t < 4; ++t) threads.emplace_back([s] { MemStreamRelease(&s->stream); });
  for (auto& t : threads) t.join();
}

// The plug-in's last release on another thread frees the object after its
// creator let go: the count is shared by every interface and queue of it.
TEST(HostObjectThreads, LastReleaseOnAnyThreadFrees) {
  vst3::IParamValueQueue* queue = nullptr;
  vst3::IEventList* events = nullptr;
  {
    Ref<ParameterChanges> changes;
    changes->Add(1, 0, 0.5);
    queue = changes->Queue(1).Get();
    Ref<EventList> list;
    events = list->Get();
    for (int t = 0; t < 4; ++t) {
      queue->lpVtbl->addRef(queue);
      events->lpVtbl->addRef(events);
    }
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([queue, events] {
      for (int i = 0; i < 20000; ++i) {
        queue->lpVtbl->addRef(queue);
        queue->lpVtbl->release(queue);
      }
      EXPECT_EQ(queue->lpVtbl->getPointCount(queue), 1);
      queue->lpVtbl->release(queue);
      events->lpVtbl->release(events);
    });
  }
  for (auto& t : threads) t.join();
}

}  // namespace
}  // namespace zarnek::host
