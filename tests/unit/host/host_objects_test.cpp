// The host objects of the kit, called through their tables as a plug-in
// calls them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/component_handler.h"
#include "host/event_list.h"
#include "host/host_application.h"
#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "vst3/base_interfaces.h"
#include "vst3/constants.h"
#include "vst3/controller_interfaces.h"
#include "vst3/event_interfaces.h"
#include "vst3/stream_interfaces.h"

namespace zarnek::host {
namespace {

using vst3::int32;
using vst3::int64;
using Bytes = std::vector<std::uint8_t>;

// Drives one stream through its function table, and each step depends on the position and data the
// step before it left. The initial write leaves five bytes and the position at 5.
TEST(MemoryStream, ReadsWritesAndSeeksLikeAFile) {
  MemoryStream stream;
  vst3::IBStream* s = stream.Get();
  int32 done = -1;
  char hello[] = "hello";
  ASSERT_EQ(s->lpVtbl->write(s, hello, 5, &done), vst3::kResultOk);
  EXPECT_EQ(done, 5);

  struct Seek {
    int64 pos;
    int32 mode;
    vst3::tresult result;
    int64 position;  // where the stream is afterwards
  };
  // The rows share one stream, so each starts where the last accepted one ended: 0, then 0 + 3 =
  // 3, then 5 - 1 = 4 from the end. From 4, -5 would give -1, so it is refused and 4 stays. From
  // 2^61, adding INT64_MAX would overflow, which must be refused rather than wrap round.
  const Seek seeks[] = {
      {0, vst3::kIBSeekSet, vst3::kResultOk, 0},
      {3, vst3::kIBSeekCur, vst3::kResultOk, 3},
      {-1, vst3::kIBSeekEnd, vst3::kResultOk, 4},
      {-5, vst3::kIBSeekCur, vst3::kInvalidArgument, 4},
      {0, 7, vst3::kInvalidArgument, 4},
      {int64{1} << 61, vst3::kIBSeekSet, vst3::kResultOk, int64{1} << 61},
      {INT64_MAX, vst3::kIBSeekCur, vst3::kInvalidArgument, int64{1} << 61},
      {INT64_MIN, vst3::kIBSeekEnd, vst3::kInvalidArgument, int64{1} << 61},
  };
  for (const auto& k : seeks) {
    int64 at = -1;
    EXPECT_EQ(s->lpVtbl->seek(s, k.pos, k.mode, &at), k.result) << k.pos << " mode " << k.mode;
    // tell is asked after refused seeks too, since a refusal must leave the position alone; the
    // seek's own output is compared only after success.
    int64 told = -1;
    ASSERT_EQ(s->lpVtbl->tell(s, &told), vst3::kResultOk);
    EXPECT_EQ(told, k.position) << k.pos << " mode " << k.mode;
    if (k.result == vst3::kResultOk) {
      EXPECT_EQ(at, k.position);
    }
  }

  // Far past the end: reading gives nothing, writing refuses to grow that far
  // and leaves the data as it was.
  ASSERT_EQ(s->lpVtbl->read(s, hello, 5, &done), vst3::kResultOk);
  // The last accepted seek left the position at 2^61, far beyond the five bytes, and this read
  // does not count as a failure.
  EXPECT_EQ(done, 0);
  EXPECT_EQ(s->lpVtbl->write(s, hello, 5, &done), vst3::kOutOfMemory);
  EXPECT_EQ(Bytes(stream.Bytes().begin(), stream.Bytes().end()), (Bytes{'h', 'e', 'l', 'l', 'o'}));

  // Reading: what is there, then 0 bytes with success at the end.
  s->lpVtbl->seek(s, 1, vst3::kIBSeekSet, nullptr);
  // The buffer is larger than what remains: from position 1 of 5 bytes, a request for 16 yields 4,
  // and done is how the caller learns of the short read.
  char buffer[16] = {};
  ASSERT_EQ(s->lpVtbl->read(s, buffer, sizeof buffer, &done), vst3::kResultOk);
  EXPECT_EQ(done, 4);
  EXPECT_EQ(std::string(buffer, 4), "ello");
  ASSERT_EQ(s->lpVtbl->read(s, buffer, sizeof buffer, &done), vst3::kResultOk);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(s->lpVtbl->read(s, buffer, -1, &done), vst3::kInvalidArgument);

  // Writing past the end leaves zeros in the gap.
  s->lpVtbl->seek(s, 2, vst3::kIBSeekEnd, nullptr);
  // Two past the end of 5 is position 7, so a single byte written there makes the size 8, with
  // indexes 5 and 6 as the gap.
  ASSERT_EQ(s->lpVtbl->write(s, hello, 1, &done), vst3::kResultOk);
  EXPECT_EQ(Bytes(stream.Bytes().begin(), stream.Bytes().end()),
            (Bytes{'h', 'e', 'l', 'l', 'o', 0, 0, 'h'}));
}

// Hands out `self` for FUnknown and `own` with one more reference each time;
// nothing, and a cleared pointer, for anything else.
template <class Interface>
void expectAnswersOnly(Interface* self, const vst3::TUID& own) {
  // The object must come in with exactly one reference. Each successful query raises the count to
  // 2 and the release brings it back to 1, so a caller holding an extra reference would make these
  // checks fail.
  for (const vst3::TUID* id : {&vst3::IID_FUnknown, &own}) {
    void* got = nullptr;
    EXPECT_EQ(self->lpVtbl->queryInterface(self, vst3::AsChar8(*id), &got), vst3::kResultOk);
    EXPECT_EQ(got, self);
    EXPECT_EQ(self->lpVtbl->release(self), 1u) << "the query took one reference";
  }
  // These two stand for interfaces the object does not offer. The skip below keeps the helper
  // usable for an object whose own interface is one of them.
  for (const vst3::TUID* id : {&vst3::IID_IBStream, &vst3::IID_IComponentHandler2}) {
    if (*id == own) continue;
    // The pointer starts out non-null so that the null check afterwards proves the failed query
    // cleared it.
    void* got = self;
    EXPECT_EQ(self->lpVtbl->queryInterface(self, vst3::AsChar8(*id), &got), vst3::kNoInterface);
    EXPECT_EQ(got, nullptr);
  }
  void* got = self;
  EXPECT_EQ(self->lpVtbl->queryInterface(self, nullptr, &got), vst3::kNoInterface);
  EXPECT_EQ(got, nullptr);
  // A null output pointer is an invalid argument even when the interface asked for is supported,
  // and it must not take a reference: the addRef below still has to return 2.
  EXPECT_EQ(self->lpVtbl->queryInterface(self, vst3::AsChar8(own), nullptr),
            vst3::kInvalidArgument);
  EXPECT_EQ(self->lpVtbl->addRef(self), 2u);
  EXPECT_EQ(self->lpVtbl->release(self), 1u);
}

TEST(HostObjects, AnswerFUnknownAndTheirOwnInterfaceOnly) {
  Ref<ParameterChanges> changes;
  // One point is added so that a queue exists at index 0 for the queue check below.
  changes->Add(3, 0, 0.5);
  vst3::IParameterChanges* c = changes->Get();
  Ref<EventList> events;
  Ref<HostApplication> host("kit");
  // Passing false makes the handler refuse IComponentHandler2, which the helper uses as one of its
  // unsupported interfaces.
  Ref<ComponentHandler> handler(false);
  {
    SCOPED_TRACE("parameter changes");
    expectAnswersOnly(c, vst3::IID_IParameterChanges);
  }
  {
    SCOPED_TRACE("parameter value queue");
    // The queue reports the same count of 1 as a freshly made object, which also shows that
    // getParameterData hands out the pointer without adding a reference.
    expectAnswersOnly(c->lpVtbl->getParameterData(c, 0), vst3::IID_IParamValueQueue);
  }
  {
    SCOPED_TRACE("event list");
    expectAnswersOnly(events->Get(), vst3::IID_IEventList);
  }
  {
    SCOPED_TRACE("host application");
    expectAnswersOnly(host->Get(), vst3::IID_IHostApplication);
  }
  {
    SCOPED_TRACE("component handler without IComponentHandler2");
    expectAnswersOnly(handler->Get(), vst3::IID_IComponentHandler);
  }
}

// One object behind both handler interfaces: FUnknown from either is the
// first, and every reference counts on the same object.
TEST(ComponentHandler, OffersBothInterfacesAsOneObject) {
  Ref<ComponentHandler> handler;
  vst3::IComponentHandler* h = handler->Get();
  void* got = nullptr;
  ASSERT_EQ(h->lpVtbl->queryInterface(h, vst3::AsChar8(vst3::IID_IComponentHandler2), &got),
            vst3::kResultOk);
  auto* h2 = static_cast<vst3::IComponentHandler2*>(got);
  // The two interfaces have different addresses, so comparing the pointers cannot tell that they
  // belong together; asking for FUnknown can.
  ASSERT_NE(static_cast<void*>(h2), static_cast<void*>(h));
  void* identity = nullptr;
  ASSERT_EQ(h2->lpVtbl->queryInterface(h2, vst3::AsChar8(vst3::IID_FUnknown), &identity),
            vst3::kResultOk);
  EXPECT_EQ(identity, h);
  // One reference belongs to the Ref and one to each of the two queries, 1 + 2 = 3. The releases
  // below give back the two queried ones through different interfaces, leaving the Ref its own.
  EXPECT_EQ(handler->RefCount(), 3u);
  EXPECT_EQ(h2->lpVtbl->release(h2), 2u);
  EXPECT_EQ(h->lpVtbl->release(h), 1u);

  h->lpVtbl->performEdit(h, 3, 0.25);
  h2->lpVtbl->setDirty(h2, 1);
  EXPECT_EQ(h2->lpVtbl->requestOpenEditor(h2, "editor"), vst3::kResultFalse);
  h2->lpVtbl->startGroupEdit(h2);
  h->lpVtbl->restartComponent(h, 8);
  // Calls through both interfaces land in one log in the order they were made. A request answered
  // with kResultFalse is recorded as well.
  EXPECT_EQ(handler->Calls(), (std::vector<std::string>{"performEdit 3 0.25", "setDirty 1",
                                                        "requestOpenEditor editor",
                                                        "startGroupEdit", "restartComponent 8"}));
}

// A plug-in may keep a host object beyond its creator: the object lives until
// the plug-in's release (AddressSanitizer sees a use after free otherwise).
TEST(HostObjects, LiveUntilThePlugInReleasesThem) {
  vst3::IEventList* events = nullptr;
  vst3::IParamValueQueue* queue = nullptr;
  {
    Ref<EventList> list;
    list->Events().push_back(vst3::Event{});
    events = list->Get();
    // The reference has to be taken before the block ends, because the Ref gives up its own there
    // and would otherwise free the list.
    events->lpVtbl->addRef(events);
    Ref<ParameterChanges> changes;
    queue = changes->Queue(4).Get();
    queue->lpVtbl->addRef(queue);  // keeps the whole block's changes
  }
  EXPECT_EQ(events->lpVtbl->getEventCount(events), 1);
  EXPECT_EQ(queue->lpVtbl->getParameterId(queue), 4u);
  // A return of 0 means this was the last reference, so the pointer must not be used after it. The
  // same holds for the queue below, whose release frees the changes it belongs to.
  EXPECT_EQ(events->lpVtbl->release(events), 0u);
  EXPECT_EQ(queue->lpVtbl->release(queue), 0u);
}

// Queues are listed in the order their parameters were first added, while points within a queue
// are sorted by offset. Hence parameter 7 is at index 0 and parameter 2 at index 1.
TEST(ParameterChanges, QueuesKeepPointsInOffsetOrder) {
  Ref<ParameterChanges> changes;
  changes->Add(7, 300, 0.3);
  changes->Add(7, 100, 0.1);
  changes->Add(2, 0, 0.5);
  changes->Add(7, 300, 0.35);  // the later value at one offset wins
  EXPECT_TRUE(changes->Queue(7).HasPointAt(100));
  EXPECT_FALSE(changes->Queue(7).HasPointAt(0));
  changes->Add(7, 0, 0.0);

  vst3::IParameterChanges* c = changes->Get();
  ASSERT_EQ(c->lpVtbl->getParameterCount(c), 2);
  vst3::IParamValueQueue* q = c->lpVtbl->getParameterData(c, 0);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->lpVtbl->getParameterId(q), 7u);
  // Five adds end up as three points here: one went to parameter 2, and the second add at offset
  // 300 replaced 0.3 with 0.35 instead of making a further point.
  const std::pair<int32, double> expected[] = {{0, 0.0}, {100, 0.1}, {300, 0.35}};
  ASSERT_EQ(q->lpVtbl->getPointCount(q), 3);
  for (int32 i = 0; i < 3; ++i) {
    int32 offset = -1;
    double value = -1;
    ASSERT_EQ(q->lpVtbl->getPoint(q, i, &offset, &value), vst3::kResultOk);
    EXPECT_EQ(offset, expected[i].first);
    EXPECT_EQ(value, expected[i].second);
  }
  int32 offset = 0;
  double value = 0;
  // Index 3 equals the count and is the first one out of range. Points report this with a result
  // code, queues below with a null pointer.
  EXPECT_EQ(q->lpVtbl->getPoint(q, 3, &offset, &value), vst3::kResultFalse);
  EXPECT_EQ(c->lpVtbl->getParameterData(c, 2), nullptr);
  EXPECT_EQ(c->lpVtbl->getParameterData(c, -1), nullptr);

  // A plug-in adding to the same parameter gets the same queue back, and a
  // point at an offset it has already gets the new value.
  const vst3::ParamID id = 2;
  int32 index = -1;
  vst3::IParamValueQueue* two = c->lpVtbl->addParameterData(c, &id, &index);
  EXPECT_EQ(two, c->lpVtbl->getParameterData(c, 1));
  EXPECT_EQ(index, 1);
  // Parameter 2 already has a point at offset 0, so the new value takes over index 0 and the count
  // stays at 1.
  EXPECT_EQ(two->lpVtbl->addPoint(two, 0, 0.75, &index), vst3::kResultOk);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(two->lpVtbl->getPointCount(two), 1);

  changes->Clear();
  EXPECT_EQ(c->lpVtbl->getParameterCount(c), 0);
  changes->Add(9, 5, 1.0);
  // The queue is fetched again after Clear. Its single point shows that none of the three points
  // held at this index before were carried over.
  q = c->lpVtbl->getParameterData(c, 0);
  EXPECT_EQ(q->lpVtbl->getParameterId(q), 9u);
  EXPECT_EQ(q->lpVtbl->getPointCount(q), 1);
}

// What a careless or faulty host hands a plug-in, for tests of how it copes.
TEST(ParameterChanges, CarelessHostEntriesAreHandedOutAsGiven) {
  // The Append functions bypass the tidying that Add does: queues with the same id are not merged
  // and points are not sorted. This builds three entries, a null one followed by two separate
  // queues for parameter 5.
  Ref<ParameterChanges> changes;
  changes->AppendMissingQueue();
  ParamValueQueue& first = changes->AppendQueue(5);
  first.Append(40, 0.4);
  first.Append(10, 0.1);
  first.RefusePoint(1);
  changes->AppendQueue(5).Append(0, 0.9);

  vst3::IParameterChanges* c = changes->Get();
  ASSERT_EQ(c->lpVtbl->getParameterCount(c), 3);
  EXPECT_EQ(c->lpVtbl->getParameterData(c, 0), nullptr);
  EXPECT_EQ(changes->At(0), nullptr);
  vst3::IParamValueQueue* q = c->lpVtbl->getParameterData(c, 1);
  int32 offset = -1;
  double value = -1;
  ASSERT_EQ(q->lpVtbl->getPoint(q, 0, &offset, &value), vst3::kResultOk);
  EXPECT_EQ(offset, 40);
  EXPECT_EQ(value, 0.4);
  EXPECT_EQ(q->lpVtbl->getPoint(q, 1, &offset, &value), vst3::kResultFalse);
  EXPECT_EQ(offset, 10) << "the refused point still tells its offset";
  // The value is still the one from the previous call, so a refused point writes the offset but
  // leaves the value output untouched.
  EXPECT_EQ(value, 0.4);
  vst3::IParamValueQueue* second = c->lpVtbl->getParameterData(c, 2);
  EXPECT_NE(second, q);
  EXPECT_EQ(second->lpVtbl->getParameterId(second), 5u);
}

TEST(EventList, HandsOutItsEventsAndTakesThePlugInsOwnUntilFull) {
  // The 3 is the most events the list takes. Two are placed directly through Events(), which
  // leaves room for one addEvent.
  Ref<EventList> list(3);
  vst3::Event e{};
  e.sampleOffset = 3;
  list->Events() = {e, e};
  // A refused event still counts: getEventCount reports 2 although reading index 1 fails.
  list->RefuseEvent(1);
  vst3::IEventList* l = list->Get();
  ASSERT_EQ(l->lpVtbl->getEventCount(l), 2);
  vst3::Event got{};
  EXPECT_EQ(l->lpVtbl->getEvent(l, 0, &got), vst3::kResultOk);
  EXPECT_EQ(got.sampleOffset, 3);
  EXPECT_EQ(l->lpVtbl->getEvent(l, 1, &got), vst3::kResultFalse);
  EXPECT_EQ(l->lpVtbl->getEvent(l, 2, &got), vst3::kResultFalse);
  EXPECT_EQ(l->lpVtbl->getEvent(l, 0, nullptr), vst3::kInvalidArgument);
  // Offset 9 differs from the 3 of the existing events, so the check further down can tell that
  // the new event was appended last.
  e.sampleOffset = 9;
  EXPECT_EQ(l->lpVtbl->addEvent(l, &e), vst3::kResultOk);
  EXPECT_EQ(l->lpVtbl->addEvent(l, nullptr), vst3::kInvalidArgument);
  ASSERT_EQ(list->Events().size(), 3u);
  EXPECT_EQ(list->Events()[2].sampleOffset, 9);
  // Full: refused, as a host's fixed-size list refuses, and nothing grows.
  EXPECT_EQ(l->lpVtbl->addEvent(l, &e), vst3::kResultFalse);
  EXPECT_EQ(list->Events().size(), 3u);
  // An unchanged capacity shows that the refused call did not reallocate the storage either.
  EXPECT_EQ(list->Events().capacity(), 3u);
}

}  // namespace
}  // namespace zarnek::host
