// Sondrel.lv2 driven as an LV2 host drives it: descriptors, control ports,
// block lengths and the state extension.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "lv2_host.h"

namespace zarnek::lv2test {
namespace {

// Runs instances over seeded noise and mostly compares two of them, so no expected sample values
// are written down. HostFeatures comes first, as instantiation takes its list; Start then sizes
// the buffers and connects the ports, and only after it do controls and noise have an effect. The
// constants index `controls`, whose entry 0 is port 4. For state, a StoredProperty plays the
// host's storage: storeProperty fills it during save, and retrieveProperty reads it back during
// restore. URIDs agree between the two because they come from the same map.
constexpr std::uint32_t kEffect = 0, kModel = 1, kPolarity = 2;  // after the four audio ports

// Null both for an index past the last class and for a module that cannot be loaded.
const LV2_Descriptor* sondrel(std::uint32_t index) {
  return DescriptorAt(SONDREL_LV2_MODULE_PATH, index);
}

// One seed gives the same noise each time, which is what makes two instances comparable. Both
// channels draw from one generator, so left and right differ. Before Start the inputs are empty
// and nothing would be filled.
void fillNoise(StereoInstance& instance, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> noise(-0.8f, 0.8f);
  for (auto& channel : instance.in) {
    for (float& sample : channel) sample = noise(random);
  }
}

TEST(Lv2Descriptors, ListTheCrossfeedClassesUnderTheirClassIDs) {
  const struct {
    std::uint32_t index;
    const char* uri;  // null: no descriptor
  } cases[] = {{0, "urn:zarnek:96A7C7234B6B4A829E8BEE289F869ACC"},
               {1, "urn:zarnek:5167D8BE9F2D4F8AB95951F798CF23E4"},
               {2, nullptr}};
  for (const auto& c : cases) {
    const LV2_Descriptor* descriptor = sondrel(c.index);
    // Index 2 is one past the last class; a null descriptor there is how an LV2 host learns that
    // the list has ended.
    if (c.uri == nullptr) {
      EXPECT_EQ(descriptor, nullptr) << c.index;
    } else {
      ASSERT_NE(descriptor, nullptr) << c.index;
      EXPECT_STREQ(descriptor->URI, c.uri);
    }
  }
}

TEST(Lv2Instance, RefusesARateTheClassCannotRunAt) {
  HostFeatures features(true, 512);
  StereoInstance refused(sondrel(0), 4000, features, 3);
  EXPECT_FALSE(refused.Ok());
  StereoInstance accepted(sondrel(0), 8000, features, 3);
  EXPECT_TRUE(accepted.Ok());
}

TEST(Lv2Run, AControlChangeTakesEffectFromTheStartOfTheRunThatBringsIt) {
  HostFeatures features(true, 256);
  StereoInstance changed(sondrel(0), 48000, features, 3);
  StereoInstance kept(sondrel(0), 48000, features, 3);
  ASSERT_TRUE(changed.Ok() && kept.Ok());
  for (StereoInstance* instance : {&changed, &kept}) {
    instance->Start(256);
    // The ports point into this vector. Assigning three values to the three it already holds
    // reuses its storage, so the ports see them; a longer list could move the storage and leave
    // the ports pointing at freed memory.
    instance->controls = {50, 1, 0};
    fillNoise(*instance, 1);
    instance->Run(256);
  }
  // Equal output up to here means that the one control changed next accounts for any later
  // difference.
  EXPECT_EQ(changed.out[0], kept.out[0]);

  changed.controls[kEffect] = 90;
  for (StereoInstance* instance : {&changed, &kept}) {
    fillNoise(*instance, 2);
    instance->Run(256);
  }
  // Sample 0 is compared because a change taken up only later in the run, or in the next one,
  // would leave it equal.
  EXPECT_NE(changed.out[0][0], kept.out[0][0]);
  EXPECT_NE(changed.out[1][0], kept.out[1][0]);
}

TEST(Lv2Run, RunsLongerThanTheMaximumBlockLengthSoundTheSame) {
  // Split at 64, a run of 1000 frames makes 15 full slices and one of 40. The other instance gets
  // neither a map nor options, so no maximum is stated to it.
  HostFeatures small(true, 64), unstated(false, 0);
  StereoInstance sliced(sondrel(1), 44100, small, 3);
  StereoInstance whole(sondrel(1), 44100, unstated, 3);
  ASSERT_TRUE(sliced.Ok() && whole.Ok());
  for (StereoInstance* instance : {&sliced, &whole}) {
    instance->Start(1000);
    instance->controls = {70, 2, 1};
    fillNoise(*instance, 3);
    instance->Run(1000);
  }
  // The comparison is exact, so a slice boundary may not alter a single sample.
  EXPECT_EQ(sliced.out[0], whole.out[0]);
  EXPECT_EQ(sliced.out[1], whole.out[1]);
}

// Room for one property: a second store call would overwrite the first.
struct StoredProperty {
  LV2_URID key = 0;
  LV2_URID type = 0;
  std::vector<std::uint8_t> bytes;
};

LV2_State_Status storeProperty(LV2_State_Handle handle, uint32_t key, const void* value,
                               size_t size, uint32_t type, uint32_t) {
  auto& stored = *static_cast<StoredProperty*>(handle);
  stored.key = key;
  stored.type = type;
  const auto* bytes = static_cast<const std::uint8_t*>(value);
  // The bytes are copied, so they outlast both the save call and the saved instance's own buffer.
  stored.bytes.assign(bytes, bytes + size);
  return LV2_STATE_SUCCESS;
}

const void* retrieveProperty(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                             uint32_t* flags) {
  auto& stored = *static_cast<StoredProperty*>(handle);
  // Null tells the plugin that the key is not stored; size, type and flags are then left unset.
  if (key != stored.key) return nullptr;
  *size = stored.bytes.size();
  *type = stored.type;
  *flags = LV2_STATE_IS_POD;
  // Points into the property itself, which must therefore stay unchanged while restore reads it.
  return stored.bytes.data();
}

TEST(Lv2State, ASavedStateBringsBackTheValuesThePortsAndTheSound) {
  HostFeatures features(true, 512);
  StereoInstance saved(sondrel(0), 96000, features, 3);
  ASSERT_TRUE(saved.Ok());
  saved.Start(512);
  saved.controls = {30, 2, 1};
  fillNoise(saved, 4);
  saved.Run(512);
  StoredProperty property;
  ASSERT_EQ(saved.State()->save(saved.Handle(), storeProperty, &property, 0, features.Get()),
            LV2_STATE_SUCCESS);
  EXPECT_EQ(property.type, features.map.Map(LV2_ATOM__Chunk));
  // Ends the test on a short blob, before memcmp reads six bytes of it.
  ASSERT_GE(property.bytes.size(), 6u);
  EXPECT_EQ(std::memcmp(property.bytes.data(), "ZARNEK", 6), 0);

  // Restored into a fresh instance, the ports report the session's values and
  // nothing is applied twice; it sounds as one set to them through its ports.
  StereoInstance restored(sondrel(0), 96000, features, 3);
  StereoInstance set(sondrel(0), 96000, features, 3);
  ASSERT_TRUE(restored.Ok() && set.Ok());
  // Connected before the restore, since the restore reports its values through the control ports:
  // they are read below with no run in between.
  restored.Start(512);
  set.Start(512);
  ASSERT_EQ(
      restored.State()->restore(restored.Handle(), retrieveProperty, &property, 0, features.Get()),
      LV2_STATE_SUCCESS);
  EXPECT_FLOAT_EQ(restored.controls[kEffect], 30);
  EXPECT_EQ(restored.controls[kModel], 2);
  EXPECT_EQ(restored.controls[kPolarity], 1);
  // This instance gets through its ports what the other got from the state; with the same noise
  // both must then sound alike.
  set.controls = {30, 2, 1};
  fillNoise(restored, 5);
  fillNoise(set, 5);
  restored.Run(512);
  set.Run(512);
  EXPECT_EQ(restored.out[0], set.out[0]);
  EXPECT_EQ(restored.out[1], set.out[1]);
}

TEST(Lv2State, ARestoreThatFailsChangesNothing) {
  HostFeatures features(true, 512);
  StereoInstance instance(sondrel(0), 48000, features, 3);
  ASSERT_TRUE(instance.Ok());
  instance.Start(512);
  instance.controls = {20, 1, 0};
  // One run lets the instance take up these values before the restores are tried.
  instance.Run(64);
  const LV2_URID key = features.map.Map("urn:zarnek:lv2:state");
  // Each case gets one check further than the last: the first has another key, so retrieveProperty
  // returns null; the second has the right key but a string's type; the third has key and type
  // right but bytes that do not begin with "ZARNEK".
  const struct {
    const char* what;
    StoredProperty property;
    LV2_State_Status expected;
  } cases[] = {
      {"no property", {features.map.Map("urn:other"), 1, {1, 2}}, LV2_STATE_ERR_NO_PROPERTY},
      {"not a chunk", {key, features.map.Map(LV2_ATOM__String), {1, 2}}, LV2_STATE_ERR_BAD_TYPE},
      {"not a state blob",
       {key, features.map.Map(LV2_ATOM__Chunk), {'N', 'O', 'P', 'E', 0, 0, 0}},
       LV2_STATE_ERR_UNKNOWN},
  };
  for (const auto& c : cases) {
    StoredProperty property = c.property;
    EXPECT_EQ(instance.State()->restore(instance.Handle(), retrieveProperty, &property, 0,
                                        features.Get()),
              c.expected)
        << c.what;
    EXPECT_EQ(instance.controls, (std::vector<float>{20, 1, 0})) << c.what;
  }
}

TEST(Lv2State, WithoutAUridMapTheInstanceRunsButKeepsNoState) {
  HostFeatures none(false, 0);
  StereoInstance instance(sondrel(0), 44100, none, 3);
  ASSERT_TRUE(instance.Ok());
  instance.Start(128);
  instance.controls = {0, 0, 0};
  fillNoise(instance, 6);
  instance.Run(128);
  // With all three controls at 0 the left input comes out exactly as it went in, which also shows
  // that the instance ran.
  EXPECT_EQ(instance.out[0], instance.in[0]);
  StoredProperty property;
  EXPECT_EQ(instance.State()->save(instance.Handle(), storeProperty, &property, 0, none.Get()),
            LV2_STATE_ERR_NO_FEATURE);
}

}  // namespace
}  // namespace zarnek::lv2test
