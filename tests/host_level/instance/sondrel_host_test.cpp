// The Sondrel module as a host drives it: the standard call sequence for both
// classes and the crossfeed's audio checked against expectations worked out
// here from the filter and delay rules, not from numbers the plug-in prints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/utf.h"
#include "host/component_handler.h"
#include "host/parameter_changes.h"
#include "module_host.h"
#include "stereo_block.h"
#include "vst3/constants.h"
#include "vst3/controller_interfaces.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace zarnek::testhost {
namespace {

// Renders known signals through both classes of the module and compares the samples exactly. Each
// test builds a Sondrel, which holds one instance and one block buffer, brings it up with Start,
// or with initialize, Setup and Resume, changes parameters through the controller or a change
// list, and reads what Process copies out. Expected figures come from expectedDelay and
// directGain, and a table of literal delays guards the first of these. A new rate is offered only
// while the instance is not active. Tests that leave Effect alone rely on its default of 0.5,
// which is 50 plain.
constexpr vst3::ParamID kEffect = 0;
constexpr vst3::ParamID kModel = 1;
constexpr vst3::ParamID kPolarity = 2;
// The largest block announced at set-up and also the size of the buffer in Sondrel, so a test
// signal may hold at most 1024 frames.
constexpr vst3::int32 kMaxBlock = 1024;

// The delay in frames: rate times the model's distance (a 32-bit float,
// widened) over the speed of sound, rounded half to even, at least 1.
int expectedDelay(bool retained, int model, double rate) {
  const float standard[3] = {0.12f, 0.11f, 0.10f};
  // The last two distances are equal here, so the retained class gives models 1 and 2 the same
  // delay, while the standard class tells them apart: 15 and 14 frames at 48000 Hz.
  const float kept[3] = {0.12f, 0.11f, 0.11f};
  // The distance is rounded to 32 bits before it is widened, so the product carries the float's
  // value. Model 0 at 48000 Hz gives about 5760 / 344 = 16.74, which becomes 17 frames.
  double d = (rate * static_cast<double>(retained ? kept[model] : standard[model])) / 344;
  double n = std::nearbyint(d);  // the default rounding mode rounds halves to even
  return n > 1 ? static_cast<int>(n) : 1;
}

// The direct gain for Effect e (plain), rounded as the processor rounds it.
float directGain(double effect) {
  // The effect is narrowed to float, the arithmetic runs in double and the result is narrowed
  // once; another order could change the last bit, and the tests compare exactly. Effect 50 gives
  // 1.0 - 0.1 = 0.9.
  return static_cast<float>(1.0 - 0.002 * static_cast<double>(static_cast<float>(effect)));
}

struct Output {
  std::vector<float> ch[2];
};

class Sondrel {
 public:
  // A class name the module does not know becomes an empty id rather than a read of an empty
  // optional. Tests must check Ok before any other call.
  explicit Sondrel(bool retained)
      : module_(SharedModule::Load(SONDREL_MODULE_PATH)),
        instance_(
            module_.Factory(),
            module_.ClassId(retained ? "Sondrel (Retained)" : "Sondrel").value_or(vst3::TUID{})),
        block_(kMaxBlock) {}

  bool Ok() const { return static_cast<bool>(instance_); }
  HostInstance& Host() { return instance_; }

  bool Start(double rate) { return instance_.Start(rate, kMaxBlock); }
  // Hands back the raw result so that a test can expect a refusal. It does not change the active
  // state; callers pair it with Pause before and Resume after.
  vst3::tresult Setup(double rate) {
    vst3::ProcessSetup setup{0, 0, kMaxBlock, rate};
    return instance_.processor->lpVtbl->setupProcessing(instance_.processor, &setup);
  }
  // Processing stops before the component is deactivated, and Resume mirrors this by activating
  // first.
  void Pause() {
    instance_.processor->lpVtbl->setProcessing(instance_.processor, 0);
    instance_.component->lpVtbl->setActive(instance_.component, 0);
  }
  void Resume() {
    instance_.component->lpVtbl->setActive(instance_.component, 1);
    instance_.processor->lpVtbl->setProcessing(instance_.processor, 1);
  }
  // The assertion returns from Set alone: a refused value marks the test as failed, but the caller
  // runs on.
  void Set(vst3::ParamID id, double normalized) {
    ASSERT_EQ(
        instance_.controller->lpVtbl->setParamNormalized(instance_.controller, id, normalized),
        vst3::kResultOk);
  }
  // Renders one block whose length is taken from in0, so in1 must be equally long and neither may
  // exceed kMaxBlock. The result is checked with EXPECT because a fatal assertion cannot be used
  // in a function that returns a value.
  Output Process(const std::vector<float>& in0, const std::vector<float>& in1,
                 host::ParameterChanges* changes = nullptr) {
    auto frames = static_cast<vst3::int32>(in0.size());
    std::copy(in0.begin(), in0.end(), block_.in[0].begin());
    std::copy(in1.begin(), in1.end(), block_.in[1].begin());
    EXPECT_EQ(instance_.processor->lpVtbl->process(
                  instance_.processor, block_.Prepare(frames, changes ? changes->Get() : nullptr)),
              vst3::kResultOk);
    Output out;
    // The samples are copied out, so an Output keeps its values when a later call reuses block_.
    for (int c = 0; c < 2; ++c)
      out.ch[c].assign(block_.out[c].begin(), block_.out[c].begin() + frames);
    return out;
  }
  Output Silence(std::size_t frames) {
    std::vector<float> zero(frames, 0.0f);
    return Process(zero, zero);
  }

 private:
  // Members are initialised in declaration order, so module_ has to stand before instance_, which
  // is created from its factory.
  const SharedModule& module_;
  HostInstance instance_;
  StereoBlock block_;
};

std::vector<float> impulse(std::size_t frames) {
  std::vector<float> v(frames, 0.0f);
  v[0] = 1.0f;
  return v;
}

// Repeatable noise: the same seed gives the same samples, and unsigned arithmetic wraps without
// undefined behaviour.
std::vector<float> noise(std::size_t frames, unsigned seed) {
  std::vector<float> v(frames);
  unsigned x = seed * 2654435761u + 1;
  for (float& s : v) {
    x = x * 1664525u + 1013904223u;
    // The top 24 bits, 0 to 16777215, are shifted to -8388608 to 8388607 and divided by 2^24.
    // Samples therefore lie from -0.5 up to but not including 0.5, and each is exact in a float.
    s = static_cast<float>(static_cast<int>(x >> 8) - (1 << 23)) / float(1 << 24);
  }
  return v;
}

// Index of the first frame where the two differ, or -1.
long firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // Bytes are compared, not values, so 0.0 and -0.0 count as different and a NaN equals an
    // identical NaN. Frames beyond the shorter vector are not looked at.
    if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<long>(i);
  }
  return -1;
}

long firstNonZero(const std::vector<float>& a) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Compared by value, so -0.0 counts as silence here, unlike in firstDifference.
    if (a[i] != 0.0f) return static_cast<long>(i);
  }
  return -1;
}

class BothClasses : public ::testing::TestWithParam<bool> {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a module that did not load is
  // reported with its own error text.
  void SetUp() override {
    ASSERT_NE(SharedModule::Load(SONDREL_MODULE_PATH).Factory(), nullptr)
        << SharedModule::Load(SONDREL_MODULE_PATH).Error();
  }
};

TEST_P(BothClasses, StandardCallSequence) {
  bool retained = GetParam();
  host::Ref<host::ComponentHandler> handler;
  {
    // The inner scope destroys the instance before the last check, which needs the plug-in's
    // reference to the handler to be gone.
    Sondrel s(retained);
    ASSERT_TRUE(s.Ok());
    HostInstance& h = s.Host();
    ASSERT_EQ(h.component->lpVtbl->initialize(h.component, nullptr), vst3::kResultOk);
    ASSERT_EQ(h.controller->lpVtbl->setComponentHandler(h.controller, handler->Get()),
              vst3::kResultOk);
    EXPECT_EQ(h.component->lpVtbl->getBusCount(h.component, vst3::kAudio, vst3::kInput), 1);
    EXPECT_EQ(h.component->lpVtbl->getBusCount(h.component, vst3::kAudio, vst3::kOutput), 1);
    EXPECT_EQ(h.component->lpVtbl->getBusCount(h.component, vst3::kEvent, vst3::kInput), 0);
    vst3::BusInfo bus{};
    ASSERT_EQ(h.component->lpVtbl->getBusInfo(h.component, vst3::kAudio, vst3::kOutput, 0, &bus),
              vst3::kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.direction, vst3::kOutput);
    EXPECT_EQ(h.component->lpVtbl->getBusInfo(h.component, vst3::kAudio, vst3::kOutput, 1, &bus),
              vst3::kResultFalse);
    vst3::SpeakerArrangement stereo[1] = {vst3::SpeakerArr::kStereo};
    EXPECT_EQ(h.processor->lpVtbl->setBusArrangements(h.processor, stereo, 1, stereo, 1),
              vst3::kResultOk);
    EXPECT_EQ(h.processor->lpVtbl->canProcessSampleSize(h.processor, vst3::kSample32),
              vst3::kResultOk);
    EXPECT_EQ(h.processor->lpVtbl->canProcessSampleSize(h.processor, vst3::kSample64),
              vst3::kResultFalse);
    for (double rate : {44100.0, 48000.0, 96000.0}) {
      ASSERT_EQ(s.Setup(rate), vst3::kResultOk) << rate;
      s.Resume();
      host::Ref<host::ParameterChanges> changes;
      // The offsets rise within the block, and a model change sits between two effect changes, so
      // one call has to deal with both kinds.
      changes->Append(kEffect, 10, 0.3);
      changes->Append(kModel, 100, 1.0);
      changes->Append(kEffect, 200, 0.7);
      Output out = s.Process(noise(512, 1), noise(512, 2), &*changes);
      for (float v : out.ch[0]) ASSERT_TRUE(std::isfinite(v));
      s.Pause();
    }
    EXPECT_EQ(h.processor->lpVtbl->getLatencySamples(h.processor), 0u);
    EXPECT_EQ(h.processor->lpVtbl->getTailSamples(h.processor), 0u);
    EXPECT_EQ(h.component->lpVtbl->terminate(h.component), vst3::kResultOk);
    // One reference belongs to the test and one to the controller: terminate does not give the
    // handler back, only the destruction of the instance does.
    EXPECT_EQ(handler->RefCount(), 2u);
  }
  EXPECT_EQ(handler->RefCount(), 1u) << "the final release drops the host's handler";
}

TEST_P(BothClasses, ParameterInfoAndTextRoundTrips) {
  Sondrel s(GetParam());
  ASSERT_TRUE(s.Ok());
  vst3::IEditController* e = s.Host().controller;
  ASSERT_EQ(e->lpVtbl->getParameterCount(e), 3);
  struct Expect {
    const char* title;
    const char* units;
    vst3::int32 steps;
    double defaultValue;
  } expect[3] = {{"Effect", "%", 0, 0.5}, {"Model", "", 2, 0.0}, {"Polarity", "", 1, 0.0}};
  for (vst3::int32 i = 0; i < 3; ++i) {
    vst3::ParameterInfo info{};
    ASSERT_EQ(e->lpVtbl->getParameterInfo(e, i, &info), vst3::kResultOk);
    EXPECT_EQ(info.id, static_cast<vst3::ParamID>(i));
    EXPECT_EQ(base::TakeUTF16(info.title, 128), expect[i].title);
    EXPECT_EQ(base::TakeUTF16(info.shortTitle, 128), expect[i].title);
    EXPECT_EQ(base::TakeUTF16(info.units, 128), expect[i].units);
    EXPECT_EQ(info.stepCount, expect[i].steps);
    EXPECT_EQ(info.defaultNormalizedValue, expect[i].defaultValue);
    EXPECT_EQ(info.flags, vst3::kCanAutomate);
  }
  vst3::ParameterInfo info{};
  // Valid indexes are 0 to 2, so 3 and -1 probe both sides of the range.
  EXPECT_EQ(e->lpVtbl->getParameterInfo(e, 3, &info), vst3::kResultFalse);
  EXPECT_EQ(e->lpVtbl->getParameterInfo(e, -1, &info), vst3::kResultFalse);

  struct TextCase {
    vst3::ParamID id;
    double value;
    const char* text;
  } texts[] = {{kEffect, 0.5, "50.00"},        {kEffect, 0.0, "0.00"},
               {kModel, 0.0, "handcrafted"},   {kModel, 0.5, "matched IRCAM"},
               {kModel, 1.0, "matched HDPHX"}, {kPolarity, 0.0, "+"},
               {kPolarity, 1.0, "-"}};
  for (const TextCase& t : texts) {
    vst3::char16 field[128];
    ASSERT_EQ(e->lpVtbl->getParamStringByValue(e, t.id, t.value, field), vst3::kResultOk);
    EXPECT_EQ(base::TakeUTF16(field, 128), t.text);
  }
  vst3::char16 field[128];
  base::PutUTF16(field, 128, "25");
  double value = -1;
  // Text is read as a plain value and returned normalized: "25" percent becomes 0.25.
  ASSERT_EQ(e->lpVtbl->getParamValueByString(e, kEffect, field, &value), vst3::kResultOk);
  EXPECT_EQ(value, 0.25);
  base::PutUTF16(field, 128, "abc");
  EXPECT_EQ(e->lpVtbl->getParamValueByString(e, kEffect, field, &value), vst3::kResultFalse);
  // A text that cannot be parsed leaves the caller's value as the previous call wrote it.
  EXPECT_EQ(value, 0.25);
  EXPECT_EQ(e->lpVtbl->getParamStringByValue(e, 9, 0.5, field), vst3::kResultFalse);
  EXPECT_EQ(e->lpVtbl->normalizedParamToPlain(e, kEffect, 0.25), 25.0);
  // An unknown id has no range to convert with, and the value comes back as it went in.
  EXPECT_EQ(e->lpVtbl->normalizedParamToPlain(e, 9, 0.25), 0.25);
  // Model has two steps, hence three plain values 0, 1 and 2, and plain 1 is 1 / 2 = 0.5
  // normalized.
  EXPECT_EQ(e->lpVtbl->plainParamToNormalized(e, kModel, 1.0), 0.5);
  s.Set(kEffect, 0.25);
  EXPECT_EQ(e->lpVtbl->getParamNormalized(e, kEffect), 0.25);
  // A value above the range is accepted and clamped to 1.0 rather than refused.
  s.Set(kEffect, 1.7);
  EXPECT_EQ(e->lpVtbl->getParamNormalized(e, kEffect), 1.0);
}

TEST_P(BothClasses, EffectZeroPassesTheInputUnchanged) {
  bool retained = GetParam();
  Sondrel s(retained);
  ASSERT_TRUE(s.Ok());
  ASSERT_TRUE(s.Start(48000));
  s.Set(kEffect, 0.0);
  std::vector<float> in0 = noise(777, 3);
  std::vector<float> in1 = noise(777, 4);
  Output out = s.Process(in0, in1);
  // At effect 0 the direct gain is exactly 1 and no crossfeed is added, so equality can be exact.
  // The retained class feeds both outputs from input 1, which is why its output 0 matches in1.
  EXPECT_EQ(out.ch[0], retained ? in1 : in0);
  EXPECT_EQ(out.ch[1], in1);
}

struct DelayCase {
  bool retained;
  int model;
  double rate;
};

class CrossfeedDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(CrossfeedDelay, TheCrossfeedOfAnImpulseStartsAtTheTableDelay) {
  const DelayCase& c = GetParam();
  Sondrel s(c.retained);
  ASSERT_TRUE(s.Ok());
  // The standard class takes a model's delay at the next rate change, the
  // retained one at the model change itself: select the model at another
  // rate, then set up at the rate under test.
  ASSERT_TRUE(s.Start(c.rate == 44100 ? 48000 : 44100));
  // Model is normalized over two steps, so models 0, 1 and 2 are sent as 0, 0.5 and 1.
  s.Set(kModel, c.model / 2.0);
  // Renders a block at the old rate with the new model, so the change has been processed before
  // the rate moves.
  s.Silence(64);
  s.Pause();
  ASSERT_EQ(s.Setup(c.rate), vst3::kResultOk);
  s.Resume();
  s.Silence(64);

  const int delay = expectedDelay(c.retained, c.model, c.rate);
  const float gd = directGain(50);
  std::vector<float> zero(512, 0.0f);
  // With input 0 silent, whatever the standard class puts on output 0 can only be crossfeed from
  // input 1.
  Output out = s.Process(zero, impulse(512));
  if (c.retained) {
    EXPECT_EQ(out.ch[0], out.ch[1]);
    EXPECT_EQ(out.ch[0][0], gd);
    // In the retained class the direct impulse shares the output with the crossfeed, so frame 0 is
    // cut off and 1 is added back. A delay of 17 is found at index 16. If there is no crossfeed,
    // -1 + 1 gives 0, which no expected delay can equal.
    std::vector<float> cross(out.ch[0].begin() + 1, out.ch[0].end());
    EXPECT_EQ(firstNonZero(cross) + 1, delay);
  } else {
    EXPECT_EQ(firstNonZero(out.ch[0]), delay) << "crossfeed of input 1 into output 0";
    EXPECT_EQ(out.ch[1][0], gd);
    // Input 0 is silent, so nothing may cross into output 1 after the direct impulse.
    for (std::size_t i = 1; i < out.ch[1].size(); ++i) ASSERT_EQ(out.ch[1][i], 0.0f) << i;
  }
}

std::vector<DelayCase> delayCases() {
  std::vector<DelayCase> cases;
  for (bool retained : {false, true}) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
      // Two classes, three rates and three models make 18 cases.
      for (int model = 0; model < 3; ++model) cases.push_back({retained, model, rate});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(RatesAndModels, CrossfeedDelay, ::testing::ValuesIn(delayCases()),
                         [](const ::testing::TestParamInfo<DelayCase>& info) {
                           // Test names must be unique and may not contain a dot, so the rate is
                           // cast to int first, giving names such as RetainedModel2At96000.
                           return std::string(info.param.retained ? "Retained" : "Standard") +
                                  "Model" + std::to_string(info.param.model) + "At" +
                                  std::to_string(static_cast<int>(info.param.rate));
                         });

TEST(Sondrel, TheTableDelaysThemselves) {
  // The rule reproduces the published delay table.
  struct Row {
    double rate;
    int standard[3];
    int retained[3];
  } rows[] = {{8000, {3, 3, 2}, {3, 3, 3}},         {44100, {15, 14, 13}, {15, 14, 14}},
              {48000, {17, 15, 14}, {17, 15, 15}},  {96000, {33, 31, 28}, {33, 31, 31}},
              {192000, {67, 61, 56}, {67, 61, 61}}, {384000, {134, 123, 112}, {134, 123, 123}}};
  for (const Row& r : rows) {
    for (int m = 0; m < 3; ++m) {
      EXPECT_EQ(expectedDelay(false, m, r.rate), r.standard[m]) << r.rate << " " << m;
      EXPECT_EQ(expectedDelay(true, m, r.rate), r.retained[m]) << r.rate << " " << m;
    }
  }
}

// Two fresh instances get the same input 1 but different input 0; any leak from input 0 would make
// their outputs differ.
TEST(SondrelRetained, InputZeroHasNoInfluenceAndBothOutputsAreEqual) {
  Sondrel a(true);
  Sondrel b(true);
  ASSERT_TRUE(a.Ok() && b.Ok());
  ASSERT_TRUE(a.Start(48000) && b.Start(48000));
  std::vector<float> in1 = noise(600, 5);
  Output withLeft = a.Process(noise(600, 6), in1);
  Output silentLeft = b.Process(std::vector<float>(600, 0.0f), in1);
  EXPECT_EQ(withLeft.ch[0], silentLeft.ch[0]);
  EXPECT_EQ(withLeft.ch[1], silentLeft.ch[1]);
  EXPECT_EQ(withLeft.ch[0], withLeft.ch[1]);
}

TEST(SondrelStandard, NegativePolarityNegatesOnlyTheCrossfeed) {
  Sondrel plus(false);
  Sondrel minus(false);
  ASSERT_TRUE(plus.Ok() && minus.Ok());
  ASSERT_TRUE(plus.Start(48000) && minus.Start(48000));
  minus.Set(kPolarity, 1.0);
  // Input 0 silent: output 0 is the crossfeed alone, output 1 the direct part alone.
  std::vector<float> zero(800, 0.0f);
  std::vector<float> in1 = noise(800, 7);
  Output p = plus.Process(zero, in1);
  Output m = minus.Process(zero, in1);
  // Without this check a silent crossfeed would pass, because 0.0 equals -0.0.
  ASSERT_NE(firstNonZero(p.ch[0]), -1);
  for (std::size_t i = 0; i < 800; ++i) {
    ASSERT_EQ(m.ch[0][i], -p.ch[0][i]) << i;
    ASSERT_EQ(m.ch[1][i], p.ch[1][i]) << i;
    // The product of two widened floats is exact in double, so the sample is rounded only once, in
    // the final cast.
    ASSERT_EQ(p.ch[1][i], static_cast<float>(double(in1[i]) * double(directGain(50)))) << i;
  }
}

TEST(SondrelStandard, ChangesAtAMidBlockOffsetTakeEffectAtThatSample) {
  constexpr vst3::int32 kOffset = 300;
  const int delay = expectedDelay(false, 0, 48000);
  std::vector<float> in0 = noise(700, 8);
  std::vector<float> in1 = noise(700, 9);
  // Every run uses a fresh instance and the same input, so outputs can differ only through the one
  // change. With change false the list is passed empty.
  auto run = [&](vst3::ParamID id, double value, bool change) {
    Sondrel s(false);
    EXPECT_TRUE(s.Ok() && s.Start(48000));
    host::Ref<host::ParameterChanges> changes;
    if (change) changes->Append(id, kOffset, value);
    return s.Process(in0, in1, &*changes);
  };
  Output base = run(kEffect, 0, false);
  // Effect changes the direct gain from the change's own frame on.
  Output effect = run(kEffect, 0.8, true);
  // Effect goes from 50 to 80, so the direct gain drops from 0.9 to 0.84 at frame 300 itself.
  EXPECT_EQ(firstDifference(base.ch[0], effect.ch[0]), kOffset);
  EXPECT_EQ(firstDifference(base.ch[1], effect.ch[1]), kOffset);
  // Model redesigns the filters from that frame on; their output leaves the
  // delay line `delay` frames later.
  Output model = run(kModel, 1.0, true);
  // The delay is 17 frames here, so the first difference is expected at 317. The standard class
  // keeps its delay on a model change, which makes the old delay the right one to add.
  EXPECT_EQ(firstDifference(base.ch[0], model.ch[0]), kOffset + delay);
  EXPECT_EQ(firstDifference(base.ch[1], model.ch[1]), kOffset + delay);
}

// The instance is set up at 96000 Hz, where model 0 is delayed by 33 frames, so a refused rate
// that still altered the delay would show in the impulse.
TEST_P(BothClasses, ARateOutsideTheRangeFailsSetUpAndTheOldContextStays) {
  bool retained = GetParam();
  Sondrel s(retained);
  ASSERT_TRUE(s.Ok());
  ASSERT_TRUE(s.Start(96000));
  s.Pause();
  for (double bad : {7999.0, 384001.0, 0.0, std::nan("")}) {
    EXPECT_EQ(s.Setup(bad), vst3::kResultFalse) << bad;
  }
  s.Resume();
  std::vector<float> zero(512, 0.0f);
  Output out = s.Process(zero, impulse(512));
  // As in the delay test, the retained class needs frame 0 removed and counted back in.
  EXPECT_EQ(firstNonZero(retained ? std::vector<float>(out.ch[0].begin() + 1, out.ch[0].end())
                                  : out.ch[0]) +
                (retained ? 1 : 0),
            expectedDelay(retained, 0, 96000));
}

#if defined(__x86_64__) || defined(__i386__)
TEST_P(BothClasses, TheSameOutputWhateverFloatingPointModeTheHostSet) {
  bool retained = GetParam();
  std::vector<float> in0 = noise(1024, 10);
  std::vector<float> in1 = noise(1024, 11);
  // Tiny signals drive the filter states through the subnormal range.
  for (std::size_t i = 512; i < 1024; ++i) {
    // The loud first half charges the filters, which then decay under tiny input. In the second
    // half of in1 many samples are subnormal from the start, being below about 1.18e-38.
    in0[i] *= 1e-36f;
    in1[i] *= 1e-37f;
  }
  auto run = [&](std::uint32_t csr) {
    Sondrel s(retained);
    EXPECT_TRUE(s.Ok() && s.Start(44100));
    s.Set(kModel, 1.0);
    // The host's mode is in force only around the render and is restored before any assertion
    // runs.
    std::uint32_t saved = _mm_getcsr();
    _mm_setcsr(csr);
    Output out = s.Process(in0, in1);
    std::uint32_t after = _mm_getcsr();
    _mm_setcsr(saved);
    // The whole register is compared, so exception flags raised while rendering must not remain in
    // it either.
    EXPECT_EQ(after, csr);
    return out;
  };
  Output reference = run(0x1F80);
  // On top of the default 0x1F80 these set flush-to-zero with denormals-are-zero, rounding toward
  // zero, and the first pair together with rounding down.
  for (std::uint32_t host : {0x1F80u | 0x8040u, 0x1F80u | 0x6000u, 0x1F80u | 0x8040u | 0x2000u}) {
    Output got = run(host);
    // The comparison is bitwise, so even a zero whose sign depends on the rounding mode would be
    // caught.
    EXPECT_EQ(firstDifference(reference.ch[0], got.ch[0]), -1) << std::hex << host;
    EXPECT_EQ(firstDifference(reference.ch[1], got.ch[1]), -1) << std::hex << host;
  }
}
#endif

// False selects the standard class and true the retained one, matching the constructor argument of
// Sondrel.
INSTANTIATE_TEST_SUITE_P(Classes, BothClasses, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Retained" : "Standard";
                         });

}  // namespace
}  // namespace zarnek::testhost
