// The examples bundle as a host uses it: the program example's presets change
// its gain (through the controller, through process() and through a saved
// state), and the MIDI example's mapped controllers reach its gain and balance.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/memory_stream.h"
#include "host/parameter_changes.h"
#include "module_host.h"
#include "program_host.h"
#include "stereo_block.h"
#include "vst3/controller_interfaces.h"

namespace zarnek::testhost {
namespace {

// Frames per block. Start, the buffers and the expected vectors share this one value, so they have
// to change together.
constexpr vst3::int32 kBlock = 64;

HostInstance example(const char* className) {
  return InstanceOf(ZARNEK_EXAMPLES_MODULE_PATH, className);
}

// Runs one block of constant input 1.0 and returns the output channel.
std::vector<float> render(HostInstance& h, StereoBlock& block, int channel,
                          host::ParameterChanges* changes = nullptr) {
  // With an input of 1.0 each output sample is the gain itself: 0.5 for Half, 0.0 for Silent.
  for (auto& in : block.in) std::fill(in.begin(), in.end(), 1.0f);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_EQ(h.processor->lpVtbl->process(h.processor,
                                         block.Prepare(kBlock, changes ? changes->Get() : nullptr)),
            vst3::kResultOk);
  return std::vector<float>(block.out[channel].begin(), block.out[channel].begin() + kBlock);
}

// Expected output: `first` frames of a, then b to the block's end. steps(16, 0.5f, 0.0f) is 16
// frames at 0.5 and 48 at 0.0; with `first` 0 only b counts. `first` must not exceed kBlock, or
// the fill runs past the vector.
std::vector<float> steps(std::size_t first, float a, float b) {
  std::vector<float> v(kBlock, b);
  std::fill_n(v.begin(), first, a);
  return v;
}

TEST(ExamplePrograms, ThreePresetsAroundTheGain) {
  HostInstance h = example("Example Programs");
  ASSERT_TRUE(h);
  Held<vst3::IUnitInfo> unit(h.component, vst3::IID_IUnitInfo);
  ASSERT_TRUE(unit);
  vst3::ProgramListInfo list{};
  ASSERT_EQ(unit->getProgramListInfo(unit.Get(), 0, &list), vst3::kResultOk);
  ASSERT_EQ(list.programCount, 3);
  std::vector<std::string> names;
  for (vst3::int32 i = 0; i < list.programCount; ++i) {
    vst3::char16 name[128] = {};
    ASSERT_EQ(unit->getProgramName(unit.Get(), list.id, i, name), vst3::kResultOk);
    // The names are collected first and compared as one list, so their order is checked along with
    // their spelling.
    names.push_back(Text(name));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Unity", "Half", "Silent"}));

  vst3::ParameterInfo program{};
  ASSERT_EQ(h.controller->lpVtbl->getParameterCount(h.controller), 2);
  ASSERT_EQ(h.controller->lpVtbl->getParameterInfo(h.controller, 1, &program), vst3::kResultOk);
  EXPECT_EQ(program.flags, 0x8009);
  // Three programs are two steps apart from end to end, so program index 1, Half, lies at 1/2 =
  // 0.5 on the normalized scale.
  EXPECT_EQ(program.stepCount, 2);
  EXPECT_EQ(program.defaultNormalizedValue, 0.5) << "Half";
  EXPECT_EQ(PlainValue(h, 0), 0.5) << "the gain starts where Half puts it";
}

TEST(ExamplePrograms, EveryWayOfChoosingAPresetIsHeard) {
  HostInstance h = example("Example Programs");
  ASSERT_TRUE(h);
  ASSERT_TRUE(h.Start(48000, kBlock));
  StereoBlock block(kBlock);
  host::Ref<host::ParameterChanges> changes;
  EXPECT_EQ(render(h, block, 1), steps(0, 0.5f, 0.5f));
  // 1.0 is the last of the three programs. The change sits at frame 16, so frames 0 to 15 still
  // have Half's gain and the other 48 are silent.
  changes->Add(1, 16, 1.0);  // Silent, from the host's automation
  EXPECT_EQ(render(h, block, 1, &*changes), steps(16, 0.5f, 0.0f));
  // The controller's call carries no sample position, so the whole next block plays Unity. That
  // block is rendered without `changes`, which still holds the Silent change.
  ASSERT_EQ(h.controller->lpVtbl->setParamNormalized(h.controller, 1, 0.0), vst3::kResultOk);
  EXPECT_EQ(render(h, block, 0), steps(0, 1.0f, 1.0f)) << "Unity from the next block on";

  host::MemoryStream saved;
  ASSERT_EQ(h.component->lpVtbl->getState(h.component, saved.Get()), vst3::kResultOk);
  HostInstance restored = example("Example Programs");
  ASSERT_TRUE(restored);
  // A separate stream built from the saved bytes does the loading, so those bytes are all that the
  // second instance gets from the first.
  host::MemoryStream load(saved.Bytes());
  ASSERT_EQ(restored.component->lpVtbl->setState(restored.component, load.Get()), vst3::kResultOk);
  // Only the component was given the state. The controller of the same instance must show the
  // program with no setComponentState call.
  EXPECT_EQ(restored.controller->lpVtbl->getParamNormalized(restored.controller, 1), 0.0);
  ASSERT_TRUE(restored.Start(48000, kBlock));
  StereoBlock other(kBlock);
  EXPECT_EQ(render(restored, other, 0), steps(0, 1.0f, 1.0f));
  restored.Stop();
  h.Stop();
}

TEST(ExampleMIDIMapping, VolumeAndPitchBendOnTheFirstChannel) {
  HostInstance h = example("Example MIDI Mapping");
  ASSERT_TRUE(h);
  EXPECT_EQ(h.component->lpVtbl->getBusCount(h.component, 1, 0), 1) << "one event input";
  Held<vst3::IMidiMapping> mapping(h.component, vst3::IID_IMidiMapping);
  ASSERT_TRUE(mapping);
  // Only bus 0, channel 0 with controller 7 or 129 is mapped, to parameters 0 and 1. Each other
  // row changes one of the three inputs to an unmapped value.
  struct {
    vst3::int32 bus;
    vst3::int16 channel;
    vst3::int16 controller;
    vst3::tresult result;
    vst3::ParamID id;
  } cases[] = {
      {0, 0, 7, vst3::kResultOk, 0},     {0, 0, 129, vst3::kResultOk, 1},
      {0, 1, 7, vst3::kResultFalse, 99}, {0, 0, 1, vst3::kResultFalse, 99},
      {1, 0, 7, vst3::kResultFalse, 99}, {0, 0, 128, vst3::kResultFalse, 99},
  };
  for (const auto& tc : cases) {
    // 99 is no parameter of the example: a refused lookup has to leave it as it is, which the
    // refusing rows check by expecting 99 back.
    vst3::ParamID id = 99;
    EXPECT_EQ(
        mapping->getMidiControllerAssignment(mapping.Get(), tc.bus, tc.channel, tc.controller, &id),
        tc.result)
        << tc.channel << "/" << tc.controller;
    EXPECT_EQ(id, tc.id) << tc.channel << "/" << tc.controller;
  }
}

TEST(ExampleMIDIMapping, MappedChangesApplyAtTheirPositions) {
  HostInstance h = example("Example MIDI Mapping");
  ASSERT_TRUE(h);
  ASSERT_TRUE(h.Start(48000, kBlock));
  StereoBlock block(kBlock);
  host::Ref<host::ParameterChanges> changes;
  EXPECT_EQ(render(h, block, 0), steps(0, 1.0f, 1.0f));
  changes->Add(0, 32, 0.25);  // controller 7 as the host turns it into a gain change
  changes->Add(1, 48, 1.0);   // pitch bend fully up: balance to the right
  // Left channel: frames 0 to 31 at gain 1.0, 32 to 47 at 0.25, and silence from 48 on, where the
  // balance is fully to the right.
  EXPECT_EQ(render(h, block, 0, &*changes), [] {
    std::vector<float> v = steps(32, 1.0f, 0.25f);
    std::fill(v.begin() + 48, v.end(), 0.0f);
    return v;
  }());
  changes->Clear();
  // With the queued changes cleared, both values must persist into this block. The right channel
  // has the plain gain of 0.25, since a balance to the right takes nothing from it.
  EXPECT_EQ(render(h, block, 1, &*changes), steps(0, 0.25f, 0.25f));
  h.Stop();
}

}  // namespace
}  // namespace zarnek::testhost
