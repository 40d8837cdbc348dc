// Real-time safety of process() through the binary interface: while blocks
// with parameter changes (in range, out of range, NaN, unknown IDs, unsorted
// offsets), note events in and out, empty lists, buffers that stay and
// buffers that move, programs that report what they changed and a running
// transport go through the loaded module, the audio thread allocates nothing,
// frees nothing, takes no lock and never waits. On Linux every allocation of
// this process (the module's included) is counted, and the lock, wait, yield
// and sleep functions of the C library are replaced by counting ones; on
// Windows the calls of the program and the modules into the system's heap,
// lock, wait and sleep functions are counted (rt_intercept.h).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "host/event_list.h"
#include "host/parameter_changes.h"
#include "module_host.h"
#include "rt_intercept.h"
#include "stereo_block.h"
#include "vst3/constants.h"
#include "vst3/controller_interfaces.h"

namespace zarnek::testhost {
namespace {

using testsupport::allocations;
using testsupport::counting;
using testsupport::deallocations;

// What the watched thread did between start and stop.
struct Watched {
  std::int64_t allocations = 0;
  std::int64_t deallocations = 0;
  long locks = 0;
  long waits = 0;
  long heapCalls = 0;
  std::string first;
};

class WatchScope {
 public:
  WatchScope() {
    allocations = 0;
    deallocations = 0;
    sondrel_rt_watch(1);
    counting = true;
  }
  Watched Stop() {
    counting = false;
    sondrel_rt_watch(0);
    const char* first = sondrel_rt_first_call();
    return {allocations.load(),      deallocations.load(),    sondrel_rt_lock_calls(),
            sondrel_rt_wait_calls(), sondrel_rt_heap_calls(), first != nullptr ? first : ""};
  }
};

struct RtCase {
  const char* module;
  const char* className;
  const char* name;
};

// The IDs the controller lists, as a host would learn them.
std::vector<vst3::ParamID> parameterIds(vst3::IEditController* controller) {
  std::vector<vst3::ParamID> ids;
  vst3::int32 count = controller->lpVtbl->getParameterCount(controller);
  for (vst3::int32 i = 0; i < count; ++i) {
    vst3::ParameterInfo info{};
    if (controller->lpVtbl->getParameterInfo(controller, i, &info) == vst3::kResultOk) {
      ids.push_back(info.id);
    }
  }
  return ids;
}

// The program-change parameter of a class with factory programs, if any.
std::optional<vst3::ParamID> programParameter(vst3::IEditController* controller) {
  vst3::int32 count = controller->lpVtbl->getParameterCount(controller);
  for (vst3::int32 i = 0; i < count; ++i) {
    vst3::ParameterInfo info{};
    if (controller->lpVtbl->getParameterInfo(controller, i, &info) == vst3::kResultOk &&
        (info.flags & vst3::kIsProgramChange) != 0) {
      return info.id;
    }
  }
  return std::nullopt;
}

void PrintTo(const RtCase& c, std::ostream* os) { *os << c.name; }

class ProcessRealTime : public ::testing::TestWithParam<RtCase> {};

TEST_P(ProcessRealTime, NoAllocationLockOrWaitAfterSetUp) {
  const RtCase& c = GetParam();
  const SharedModule& module = SharedModule::Load(c.module);
  ASSERT_NE(module.Factory(), nullptr) << module.Error();
  auto cid = module.ClassId(c.className);
  ASSERT_TRUE(cid.has_value());
  HostInstance h(module.Factory(), *cid);
  ASSERT_TRUE(h);
  ASSERT_TRUE(h.Start(48000, 512));
  const std::vector<vst3::ParamID> ids = parameterIds(h.controller);
  const std::optional<vst3::ParamID> program = programParameter(h.controller);
  if (std::string(c.className).rfind("Sondrel", 0) == 0) {
    ASSERT_EQ(ids.size(), 3u);
  }

  // Two buffer sets taking turns every five rounds, and rounds with a second
  // block of the same length and buffers: the channel views are both kept
  // and mapped afresh.
  StereoBlock blocks[2] = {StereoBlock(512), StereoBlock(512)};
  host::Ref<host::ParameterChanges> changes(16, 64);
  host::Ref<host::EventList> inputEvents(64);
  // Hosts pass empty lists rather than none.
  host::Ref<host::EventList> noEvents(64);
  host::Ref<host::EventList> outputEvents(4096);
  // Where a program applied in a block reports the values it changed.
  host::Ref<host::ParameterChanges> outputChanges(16, 64);
  vst3::ProcessContext transport{};
  transport.state = vst3::kPlaying | vst3::kTempoValid | vst3::kProjectTimeMusicValid |
                    vst3::kContTimeValid | vst3::kTimeSigValid | vst3::kBarPositionValid;
  transport.sampleRate = 48000;
  transport.tempo = 128;
  transport.timeSigNumerator = 4;
  transport.timeSigDenominator = 4;
  for (StereoBlock& block : blocks) {
    for (std::size_t i = 0; i < 512; ++i) {
      block.in[0][i] = float(i % 17) / 17.0f - 0.5f;
      block.in[1][i] = float(i % 23) / 23.0f - 0.5f;
    }
  }
  for (vst3::int32 i = 0; i < 24; ++i) {
    inputEvents->Events().push_back(
        host::NoteEvent(i % 2 == 0, (i * 53) % 530 - 8, 0, static_cast<vst3::int16>(48 + i), 0.8f));
  }
  // `empty`: the block brings empty lists (and no program choice), with the
  // length and buffers of the round's other block.
  auto run = [&](int round, bool empty) {
    changes->Clear();
    for (std::size_t k = 0; k < ids.size() && !empty; ++k) {
      changes->Append(ids[k], (round * 7 + static_cast<int>(k) * 31) % 600, (round % 100) / 99.0);
      changes->Append(ids[k], round % 512, (round % 3) / 2.0);
      if (round % 5 == 0) changes->Append(ids[k], 100, std::numeric_limits<double>::quiet_NaN());
      if (round % 7 == 0) changes->Append(ids[k], -4, 1.5);
    }
    if (!empty) changes->Append(0xDEAD, 255, 0.5);
    // A program chosen on the controller while processing is applied by the
    // audio thread at the start of the block.
    if (program && round % 4 == 0 && !empty) {
      h.controller->lpVtbl->setParamNormalized(h.controller, *program, (round % 3) / 2.0);
    }
    vst3::int32 frames = round % 11 == 0 ? 0 : 1 + (round * 37) % 512;
    vst3::ProcessData* data = blocks[(round / 5) % 2].Prepare(frames, changes->Get());
    data->inputEvents = empty ? noEvents->Get() : inputEvents->Get();
    data->outputEvents = outputEvents->Get();
    data->outputParameterChanges = outputChanges->Get();
    data->processContext = &transport;
    transport.projectTimeSamples = static_cast<vst3::int64>(round) * 512;
    transport.continousTimeSamples = transport.projectTimeSamples;
    transport.projectTimeMusic = round * 0.5;
    outputEvents->Events().clear();
    outputChanges->Clear();
    return h.processor->lpVtbl->process(h.processor, data);
  };
  // Warm-up blocks outside the watch.
  for (int round = 0; round < 4; ++round) ASSERT_EQ(run(round, false), vst3::kResultOk);

  std::size_t notesOut = 0;
  std::size_t changesOut = 0;
  int failures = 0;
  WatchScope watch;
  for (int round = 0; round < 600; ++round) {
    if (run(round, false) != vst3::kResultOk) ++failures;
    notesOut += outputEvents->Events().size();
    changesOut += static_cast<std::size_t>(outputChanges->Count());
    if (round % 3 == 0 && run(round, true) != vst3::kResultOk) ++failures;
  }
  Watched seen = watch.Stop();

  EXPECT_EQ(failures, 0);
  EXPECT_EQ(seen.allocations, 0) << "first call seen: " << seen.first;
  EXPECT_EQ(seen.deallocations, 0);
  EXPECT_EQ(seen.heapCalls, 0) << "first call seen: " << seen.first;
  EXPECT_EQ(seen.locks, 0) << "first call seen: " << seen.first;
  EXPECT_EQ(seen.waits, 0) << "first call seen: " << seen.first;
  if (std::string(c.className) == "Note Echo") {
    EXPECT_GT(notesOut, 600u * 10) << "the event path ran both ways";
  }
  if (std::string(c.className) == "Example Programs") {
    EXPECT_GT(changesOut, 100u) << "programs reported what they changed";
  }
  h.Stop();
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ProcessRealTime,
    ::testing::Values(RtCase{ZARNEK_TEST_MODULE_PATH, "Rounding Probe", "RoundingProbe"},
                      RtCase{ZARNEK_TEST_MODULE_PATH, "Note Echo", "NoteEcho"},
                      RtCase{ZARNEK_TEST_MODULE_PATH, "Idle", "Idle"},
                      RtCase{ZARNEK_EXAMPLES_MODULE_PATH, "Example Programs", "ExamplePrograms"},
                      RtCase{ZARNEK_EXAMPLES_MODULE_PATH, "Example MIDI Mapping",
                             "ExampleMidiMapping"},
                      RtCase{SONDREL_MODULE_PATH, "Sondrel", "Sondrel"},
                      RtCase{SONDREL_MODULE_PATH, "Sondrel (Retained)", "SondrelRetained"}),
    [](const ::testing::TestParamInfo<RtCase>& info) { return info.param.name; });

// The watch sees what it should: allocations of the test and of the module,
// and a lock taken or a yield made on the watched thread only.
TEST(RealTimeWatch, SeesAllocationsLocksAndWaits) {
  counting = true;
  std::string* grown = new std::string(100, 'x');
  counting = false;
  delete grown;
  EXPECT_GE(allocations.exchange(0), 1);

  const SharedModule& module = SharedModule::Load(ZARNEK_TEST_MODULE_PATH);
  ASSERT_NE(module.Factory(), nullptr) << module.Error();
  auto cid = module.ClassId("Rounding Probe");
  ASSERT_TRUE(cid.has_value());
  WatchScope building;
  {
    HostInstance h(module.Factory(), *cid);
    EXPECT_TRUE(h);
  }
  Watched built = building.Stop();
  EXPECT_GE(built.allocations + built.heapCalls, 1) << "an instance is built on the module's heap";

  WatchScope watch;
  const char* lock = sondrel_rt_take_a_lock();
  Watched seen = watch.Stop();
  EXPECT_EQ(seen.locks, 1);
  EXPECT_EQ(seen.first, lock);
  sondrel_rt_take_a_lock();
  EXPECT_EQ(sondrel_rt_lock_calls(), 1) << "nothing is counted once the watch stopped";
}

}  // namespace
}  // namespace zarnek::testhost
