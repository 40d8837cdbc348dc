// The host accessors give their neutral answers for absent objects, tables
// and slots, and pass the host's answers through otherwise.
#include "bridge/support/host_calls.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "host_block.h"
#include "vst3/event_interfaces.h"

namespace zarnek::coretest {
namespace {

using namespace zarnek::bridge;

// Static tables whose slots are all null. They stand for a host object that has a table but
// implements no method.
const vst3::IParameterChangesVtbl kEmptyChanges{};
const vst3::IParamValueQueueVtbl kEmptyQueue{};
const vst3::IEventListVtbl kEmptyList{};

// The three objects are absent at three depths: no object, no table, no function in the slot. An
// accessor has to test them in that order, as each is reached through the one before.
TEST(HostAccess, ParameterAccessorsTolerateAbsentPieces) {
  vst3::IParameterChanges noTable{nullptr};
  vst3::IParameterChanges noSlots{&kEmptyChanges};
  for (vst3::IParameterChanges* c :
       {static_cast<vst3::IParameterChanges*>(nullptr), &noTable, &noSlots}) {
    EXPECT_EQ(GetParameterChangeCount(c), 0);
    EXPECT_EQ(GetParameterData(c, 0), nullptr);
  }
  vst3::IParamValueQueue qNoTable{nullptr};
  vst3::IParamValueQueue qNoSlots{&kEmptyQueue};
  for (vst3::IParamValueQueue* q :
       {static_cast<vst3::IParamValueQueue*>(nullptr), &qNoTable, &qNoSlots}) {
    // Starting values other than zero, so that a failed call that cleared them would be noticed.
    std::int32_t offset = 5;
    double value = 0.5;
    EXPECT_EQ(GetParameterId(q), 0u);
    EXPECT_EQ(GetPointCount(q), 0);
    EXPECT_EQ(GetPoint(q, 0, &offset, &value), vst3::kResultFalse);
    EXPECT_EQ(offset, 5);
    EXPECT_EQ(value, 0.5);
  }
}

TEST(HostAccess, GetPointCopiesTheValueOnlyOnSuccess) {
  host::Ref<host::ParameterChanges> changes;
  // The third member of the second point makes the host refuse it after writing its offset.
  host::ParamValueQueue& q = AddQueue(*changes, 9, {{12, 0.25}, {40, 0.75, true}});
  EXPECT_EQ(GetParameterChangeCount(changes->Get()), 1);
  ASSERT_EQ(GetParameterData(changes->Get(), 0), q.Get());
  // Index 1 is past the only queue; the host's own null answer comes through.
  EXPECT_EQ(GetParameterData(changes->Get(), 1), nullptr);
  EXPECT_EQ(GetParameterId(q.Get()), 9u);
  EXPECT_EQ(GetPointCount(q.Get()), 2);

  std::int32_t offset = 0;
  double value = 0;
  EXPECT_EQ(GetPoint(q.Get(), 0, &offset, &value), vst3::kResultOk);
  EXPECT_EQ(offset, 12);
  EXPECT_EQ(value, 0.25);
  EXPECT_EQ(GetPoint(q.Get(), 1, &offset, &value), vst3::kResultFalse);
  EXPECT_EQ(offset, 40) << "the host writes the offset itself";
  // Still the value of the first point: the refused 0.75 is not copied, although the offset has
  // already moved on to 40.
  EXPECT_EQ(value, 0.25);
  // Point 0 was read successfully above, so the null destination alone causes the failure.
  EXPECT_EQ(GetPoint(q.Get(), 0, nullptr, &value), vst3::kResultFalse);
  EXPECT_EQ(GetPoint(q.Get(), 0, &offset, nullptr), vst3::kResultFalse);
}

TEST(HostAccess, EventAccessorsTolerateAbsentPieces) {
  vst3::IEventList noTable{nullptr};
  vst3::IEventList noSlots{&kEmptyList};
  for (vst3::IEventList* l : {static_cast<vst3::IEventList*>(nullptr), &noTable, &noSlots}) {
    vst3::Event e{};
    EXPECT_EQ(GetEventCount(l), 0);
    EXPECT_EQ(GetEvent(l, 0, &e), vst3::kResultFalse);
    // There is no result to check; the call only has to return without using the absent slot.
    AddOutputNote(l, 0, 0, 60, 100, true);
  }
  host::Ref<host::EventList> list;
  list->Events() = {HostNoteOn(3, 0, 60, 1.0f)};
  EXPECT_EQ(GetEventCount(list->Get()), 1);
  EXPECT_EQ(GetEvent(list->Get(), 0, nullptr), vst3::kResultFalse);
  vst3::Event e{};
  EXPECT_EQ(GetEvent(list->Get(), 0, &e), vst3::kResultOk);
  EXPECT_EQ(e.sampleOffset, 3);
}

// A present bus gives back the host's own pointer array and not a copy, so samples written through
// it land in the host's buffers.
TEST(HostAccess, ChannelBuffersOfAnAbsentBusAreAbsent) {
  EXPECT_EQ(GetChannelBuffers32(nullptr), nullptr);
  float sample = 0;
  float* channels[1] = {&sample};
  vst3::AudioBusBuffers bus{};
  bus.numChannels = 1;
  bus.channelBuffers32 = channels;
  EXPECT_EQ(GetChannelBuffers32(&bus), channels);
}

TEST(HostAccess, AddOutputNoteBuildsTheHostRecord) {
  host::Ref<host::EventList> list;
  // The last argument chooses the kind: false builds a note-off and fills the noteOff part of the
  // record. Velocity 64 is sent as 64 / 127.
  AddOutputNote(list->Get(), 17, 2, 61, 64, false);
  ASSERT_EQ(list->Events().size(), 1u);
  const vst3::Event& e = list->Events()[0];
  EXPECT_EQ(e.type, vst3::kNoteOffEvent);
  EXPECT_EQ(e.sampleOffset, 17);
  EXPECT_EQ(e.noteOff.channel, 2);
  EXPECT_EQ(e.noteOff.pitch, 61);
  EXPECT_EQ(e.noteOff.velocity, 64.0f / 127.0f);
  EXPECT_EQ(e.noteOff.noteId, -1);
  EXPECT_EQ(e.noteOff.tuning, 0.0f);
}

}  // namespace
}  // namespace zarnek::coretest
