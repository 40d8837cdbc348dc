// The host objects the tool hands to plug-ins, called through their tables as
// a plug-in calls them.
#include "host_objects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "vst3/constants.h"
#include "vst3/iids.h"

namespace sondrel::render {
namespace {

using vst3::int32;
using vst3::int64;

// One stream is used from start to end, so each step begins with the bytes and the position the
// one before it left. The order of the steps is part of the test.
TEST(MemoryStream, ReadsWritesAndSeeksLikeAFile) {
  MemoryStream stream;
  vst3::IBStream* s = stream.Stream();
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
  // Rows build on each other. From 0 the position goes to 3, then to one before the end of 5
  // bytes, which is 4. Going back 5 would give -1 and is refused, and so is the unknown mode 7;
  // both leave it at 4. A position far past the end is allowed, but not one step beyond 1 << 61,
  // and the extreme values must fail without overflowing.
  const Seek seeks[] = {
      {0, vst3::kIBSeekSet, vst3::kResultOk, 0},
      {3, vst3::kIBSeekCur, vst3::kResultOk, 3},
      {-1, vst3::kIBSeekEnd, vst3::kResultOk, 4},
      {-5, vst3::kIBSeekCur, vst3::kResultFalse, 4},
      {0, 7, vst3::kInvalidArgument, 4},
      {int64{1} << 61, vst3::kIBSeekSet, vst3::kResultOk, int64{1} << 61},
      {1, vst3::kIBSeekCur, vst3::kResultFalse, int64{1} << 61},
      {INT64_MAX, vst3::kIBSeekCur, vst3::kResultFalse, int64{1} << 61},
      {INT64_MIN, vst3::kIBSeekEnd, vst3::kResultFalse, int64{1} << 61},
  };
  for (const auto& k : seeks) {
    int64 at = -1;
    EXPECT_EQ(s->lpVtbl->seek(s, k.pos, k.mode, &at), k.result) << k.pos << " mode " << k.mode;
    // Asked separately because a refused seek must leave the position alone; at is compared only
    // after a success.
    int64 told = -1;
    ASSERT_EQ(s->lpVtbl->tell(s, &told), vst3::kResultOk);
    EXPECT_EQ(told, k.position) << k.pos << " mode " << k.mode;
    if (k.result == vst3::kResultOk) {
      EXPECT_EQ(at, k.position);
    }
  }

  // Far past the end: reading gives nothing, writing refuses to grow that far.
  ASSERT_EQ(s->lpVtbl->read(s, hello, 5, &done), vst3::kResultOk);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(s->lpVtbl->write(s, hello, 5, &done), vst3::kResultFalse);
  EXPECT_EQ(done, 0);

  // Reading: what is there, then 0 bytes with success at the end.
  s->lpVtbl->seek(s, 1, vst3::kIBSeekSet, nullptr);
  char buffer[16] = {};
  ASSERT_EQ(s->lpVtbl->read(s, buffer, sizeof buffer, &done), vst3::kResultOk);
  EXPECT_EQ(done, 4);
  EXPECT_EQ(std::string(buffer, 4), "ello");
  // The end of the stream is not an error. The caller has to look at the byte count.
  ASSERT_EQ(s->lpVtbl->read(s, buffer, sizeof buffer, &done), vst3::kResultOk);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(s->lpVtbl->read(s, buffer, -1, &done), vst3::kInvalidArgument);

  // Writing past the end leaves zeros in the gap.
  s->lpVtbl->seek(s, 2, vst3::kIBSeekEnd, nullptr);
  ASSERT_EQ(s->lpVtbl->write(s, hello, 1, &done), vst3::kResultOk);
  // Two past the end of 5 is position 7, so bytes 5 and 6 are the gap and the new one makes 8.
  EXPECT_EQ(stream.bytes, (std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o', 0, 0, 'h'}));
}

TEST(MemoryStream, AnswersOnlyItsInterfaces) {
  MemoryStream stream;
  vst3::IBStream* s = stream.Stream();
  void* got = nullptr;
  EXPECT_EQ(s->lpVtbl->queryInterface(s, vst3::AsChar8(vst3::IID_IBStream), &got), vst3::kResultOk);
  EXPECT_EQ(got, s);
  // Gives back the reference that the successful query added.
  s->lpVtbl->release(s);
  EXPECT_EQ(s->lpVtbl->queryInterface(s, vst3::AsChar8(vst3::IID_IEventList), &got),
            vst3::kNoInterface);
  // got still held the stream from the first query, so null shows that the refusal cleared it.
  EXPECT_EQ(got, nullptr);
}

// Hands out `self` for FUnknown and `own`; nothing, and a cleared pointer, for anything else.
template <class Interface>
void expectAnswersOnly(Interface* self, const vst3::TUID& own) {
  for (const vst3::TUID* id : {&vst3::IID_FUnknown, &own}) {
    void* got = nullptr;
    EXPECT_EQ(self->lpVtbl->queryInterface(self, vst3::AsChar8(*id), &got), vst3::kResultOk);
    EXPECT_EQ(got, self);
  }
  for (const vst3::TUID* id : {&vst3::IID_IBStream, &vst3::IID_IComponentHandler2}) {
    // Starts out non-null, so that a null afterwards can only come from the call.
    void* got = self;
    EXPECT_EQ(self->lpVtbl->queryInterface(self, vst3::AsChar8(*id), &got), vst3::kNoInterface);
    EXPECT_EQ(got, nullptr);
  }
  void* got = self;
  // A null ID counts as an unknown interface, while a null place for the result is an invalid
  // argument.
  EXPECT_EQ(self->lpVtbl->queryInterface(self, nullptr, &got), vst3::kNoInterface);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(self->lpVtbl->queryInterface(self, vst3::AsChar8(own), nullptr),
            vst3::kInvalidArgument);
}

TEST(HostObjects, AnswerFUnknownAndTheirOwnInterfaceOnly) {
  ParameterChanges changes;
  // A queue exists only once a parameter has a point, and the queue at index 0 is queried below.
  changes.Add(3, 0, 0.5);
  vst3::IParameterChanges* c = changes.Changes();
  EventList events;
  HostApplication host;
  {
    SCOPED_TRACE("parameter changes");
    expectAnswersOnly(c, vst3::IID_IParameterChanges);
  }
  {
    SCOPED_TRACE("parameter value queue");
    expectAnswersOnly(c->lpVtbl->getParameterData(c, 0), vst3::IID_IParamValueQueue);
  }
  {
    SCOPED_TRACE("event list");
    expectAnswersOnly(events.List(), vst3::IID_IEventList);
  }
  {
    SCOPED_TRACE("host application");
    expectAnswersOnly(&host.iface, vst3::IID_IHostApplication);
  }
}

TEST(ParameterChanges, QueuesKeepPointsInOffsetOrder) {
  ParameterChanges changes;
  // Parameter 7 is added first and so gets queue 0; parameter 2 gets queue 1. The points of 7
  // arrive as 300, 100, 300, 100, 0 and must come out as 0, 100, 300.
  changes.Add(7, 300, 0.3);
  changes.Add(7, 100, 0.1);
  changes.Add(2, 0, 0.5);
  changes.Add(7, 300, 0.35);         // the later value at one offset wins
  changes.AddIfAbsent(7, 100, 0.9);  // an existing point stays
  // No point at offset 0 exists yet, so this one is added, in front of the others.
  changes.AddIfAbsent(7, 0, 0.0);

  vst3::IParameterChanges* c = changes.Changes();
  ASSERT_EQ(c->lpVtbl->getParameterCount(c), 2);
  vst3::IParamValueQueue* q = c->lpVtbl->getParameterData(c, 0);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->lpVtbl->getParameterId(q), 7u);
  const std::pair<int32, double> expected[] = {{0, 0.0}, {100, 0.1}, {300, 0.35}};
  ASSERT_EQ(q->lpVtbl->getPointCount(q), 3);
  for (int32 i = 0; i < 3; ++i) {
    int32 offset = -1;
    double value = -1;
    ASSERT_EQ(q->lpVtbl->getPoint(q, i, &offset, &value), vst3::kResultOk);
    EXPECT_EQ(offset, expected[i].first);
    // Values are handed through and not computed with, so an exact comparison is right.
    EXPECT_EQ(value, expected[i].second);
  }
  int32 offset = 0;
  double value = 0;
  // Index 3 is the first one past the three points.
  EXPECT_EQ(q->lpVtbl->getPoint(q, 3, &offset, &value), vst3::kResultFalse);
  EXPECT_EQ(c->lpVtbl->getParameterData(c, 2), nullptr);
  EXPECT_EQ(c->lpVtbl->getParameterData(c, -1), nullptr);

  // A plug-in adding to the same parameter gets the same queue back.
  const vst3::ParamID id = 2;
  int32 index = -1;
  EXPECT_EQ(c->lpVtbl->addParameterData(c, &id, &index), c->lpVtbl->getParameterData(c, 1));
  EXPECT_EQ(index, 1);

  // After clearing, a new parameter gets queue 0 with its one point only; nothing of parameter 7
  // may show through.
  changes.Clear();
  EXPECT_EQ(c->lpVtbl->getParameterCount(c), 0);
  changes.Add(9, 5, 1.0);
  q = c->lpVtbl->getParameterData(c, 0);
  EXPECT_EQ(q->lpVtbl->getParameterId(q), 9u);
  EXPECT_EQ(q->lpVtbl->getPointCount(q), 1);
}

}  // namespace
}  // namespace sondrel::render
