// The program state on its own: creation and its errors, the selection word
// through its states, and the rule that a thread arriving while another is
// inside ApplyFactoryProgram leaves its program pending instead of entering.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bridge/core/programs.h"
#include "framework/param/builder.h"
#include "framework/param/registry.h"
#include "vst3/types.h"

namespace zarnek::bridge {
namespace {

// Drives the program state through its calls and checks the selection word, the programs the
// provider was asked to apply and the parameter changes reported. The word holds a processing bit,
// an applying bit and the waiting program as index plus one, with 0 for none. While processing is
// on, a controller choice waits there for ApplyPending or for processing to stop; while idle it is
// applied at once. Concurrency is played out on a single thread, by making calls from inside
// ApplyFactoryProgram or a state load, so the outcomes are repeatable.
constexpr std::uint32_t kProgramID = 9;

// A provider that logs its applications and can run a step from inside one,
// standing in for another thread that arrives at that moment.
class FakeProvider final : public plugin::FactoryProgramProvider {
 public:
  // The processor side is inert. The parameters can be null here because the registry is handed to
  // NewFactoryPrograms separately.
  bus::Configuration* GetBuses() override { return nullptr; }
  std::int32_t GetLatencySamples() override { return 0; }
  param::Registry* GetParameters() override { return nullptr; }
  std::int32_t GetTailSamples() override { return 0; }
  base::Error Initialize(double, std::int32_t) override { return {}; }
  void ProcessAudio(process::Context&) override {}
  base::Error SetActive(bool) override { return {}; }

  plugin::FactoryProgramList FactoryPrograms() override { return list; }
  // A nested call would raise maxDepth to 2. The index is logged before anything can throw, so a
  // failed application also appears in applied.
  void ApplyFactoryProgram(std::int32_t programIndex) override {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    applied.push_back(programIndex);
    if (effect) effect(programIndex);
    // The hook is taken out before it runs, so it fires once and a following application does not
    // run it again.
    if (during) std::exchange(during, nullptr)();
    // Lowered before the throw below, so a failed application does not count as still inside.
    --depth;
    if (failNext) {
      failNext = false;
      throw std::runtime_error("apply failed");
    }
  }

  // With three programs, normalized 0, 0.5 and 1 pick index 0, 1 and 2. The last field must be one
  // of these indices too.
  plugin::FactoryProgramList list{0, "List", kProgramID, {"A", "B", "C"}, 1};
  std::vector<std::int32_t> applied;
  std::function<void()> during;
  // What every application does to the processor's parameters.
  std::function<void(std::int32_t)> effect;
  bool failNext = false;
  int depth = 0;
  int maxDepth = 0;
};

// Records what the program state reports an application changed.
struct RecordedChanges final : ProgramChangeSink {
  void ParameterChanged(std::uint32_t id, double normalized) override {
    seen.emplace_back(id, normalized);
  }
  std::vector<std::pair<std::uint32_t, double>> seen;
};

struct Programs {
  // `own`: the processor's parameters, registered before the program's.
  explicit Programs(std::vector<std::shared_ptr<param::Parameter>> own = {}) {
    // The ASSERT macros cannot be used in a constructor, so a failure here is recorded and the
    // test goes on.
    for (auto& param : own) EXPECT_TRUE(registry.Add(param).Ok());
    auto made = NewFactoryPrograms(provider, &registry);
    EXPECT_TRUE(made.Ok()) << made.error.Message();
    state = std::move(made.value);
  }
  FakeProvider provider;
  param::Registry registry;
  // Declared after the provider and registry it is made from, so it is destroyed before them.
  std::unique_ptr<FactoryPrograms> state;
  RecordedChanges changes;
};

TEST(FactoryPrograms, CreationRefusesWhatCannotBeOffered) {
  struct {
    plugin::FactoryProgramList list;
    bool withRegistry;
    const char* message;
  } cases[] = {
      {{0, "L", kProgramID, {"A"}, 0}, false, "invalid factory program list: invalid argument"},
      {{-1, "L", kProgramID, {"A"}, 0}, true, "invalid factory program list: invalid argument"},
      {{0, "", kProgramID, {"A"}, 0}, true, "invalid factory program list: invalid argument"},
      {{0, "L", kProgramID, {}, 0}, true, "invalid factory program list: invalid argument"},
      {{0, "L", kProgramID, {"A"}, -1}, true, "invalid factory program list: invalid argument"},
      {{0, "L", kProgramID, {"A", "B", "C"}, 3},
       true,
       "invalid factory program list: invalid argument"},
      {{0, "L", kProgramID, {"A", "B", ""}, 0},
       true,
       "empty name for factory program 2: invalid argument"},
      {{0, "L", 1, {"A"}, 0},
       true,
       "register factory program parameter: parameter ID already registered: 1"},
  };
  // The registry already holds ID 1, which makes the last case collide; the others fail on the
  // list or the null registry.
  for (const auto& tc : cases) {
    FakeProvider provider;
    provider.list = tc.list;
    param::Registry registry;
    ASSERT_TRUE(registry.Add(param::New(1, "Taken").Build()).Ok());
    auto made = NewFactoryPrograms(provider, tc.withRegistry ? &registry : nullptr);
    EXPECT_EQ(made.error.Message(), tc.message);
    if (std::string(tc.message).rfind("register", 0) != 0) {
      EXPECT_TRUE(base::Is(made.error, vst3::ErrInvalidArgument)) << tc.message;
    }
    // A refused creation leaves no parameter behind: only Taken remains.
    EXPECT_EQ(registry.Count(), 1) << tc.message;
  }
}

// Neither load touches the program state, so the word shows only what LoadState itself does.
base::Error loaded() { return {}; }
base::Error failedLoad() { return vst3::ErrInvalidArgument; }

TEST(FactoryPrograms, TheSelectionWordThroughItsStates) {
  Programs p;
  EXPECT_EQ(p.state->Selection(), 0u);
  p.state->MarkProcessing(true, p.changes);
  EXPECT_EQ(p.state->Selection(), kProgramProcessing);
  // 1.0 picks index 2 of three, stored as 2 + 1 = 3, because 0 has to mean that no choice waits.
  ASSERT_TRUE(p.state->SelectFromController(1.0, p.changes).Ok());
  EXPECT_EQ(p.state->Selection(), kProgramProcessing | 3u);
  ASSERT_TRUE(p.state->SelectFromController(0.0, p.changes).Ok());
  EXPECT_EQ(p.state->Selection(), kProgramProcessing | 1u) << "the newer choice replaces";
  EXPECT_TRUE(p.provider.applied.empty());
  p.state->MarkProcessing(false, p.changes);
  EXPECT_EQ(p.state->Selection(), 0u);
  EXPECT_EQ(p.provider.applied, std::vector<std::int32_t>{0}) << "applied when processing stops";

  p.state->MarkProcessing(true, p.changes);
  ASSERT_TRUE(p.state->SelectFromController(1.0, p.changes).Ok());
  // An Error converts to true when it carries a failure, hence no Ok here.
  EXPECT_TRUE(p.state->LoadState(failedLoad, p.changes));
  EXPECT_EQ(p.state->Selection(), kProgramProcessing | 3u) << "a failed load cancels nothing";
  // A load that succeeds drops the choice made before it, so the block and the stop that follow
  // find nothing to apply.
  EXPECT_TRUE(p.state->LoadState(loaded, p.changes).Ok());
  EXPECT_EQ(p.state->Selection(), kProgramProcessing);
  p.state->ApplyPending({}, p.changes);
  p.state->MarkProcessing(false, p.changes);
  EXPECT_EQ(p.provider.applied, std::vector<std::int32_t>{0});
}

TEST(FactoryPrograms, NoProgramIsAppliedDuringAStateLoad) {
  Programs p;
  p.state->MarkProcessing(true, p.changes);
  ASSERT_TRUE(p.state->SelectFromController(1.0, p.changes).Ok());
  // A block and a newer choice arrive while the load runs: neither enters
  // the provider, and the newer choice outlives the load.
  const auto load = [&]() -> base::Error {
    p.state->ApplyPending({}, p.changes);
    // Index 0 is stored as 1 and replaces the 3 from before the load. The applying bit is set
    // because a load holds the word just as an application does.
    p.state->ApplyFromHost(0.0, p.changes);
    EXPECT_EQ(p.state->Selection(), kProgramProcessing | kProgramApplying | 1u);
    return {};
  };
  ASSERT_TRUE(p.state->LoadState(load, p.changes).Ok());
  EXPECT_TRUE(p.provider.applied.empty());
  EXPECT_EQ(p.state->Selection(), kProgramProcessing | 1u);

  // Processing off: what arrived during the load is applied as it ends.
  p.state->MarkProcessing(false, p.changes);
  EXPECT_EQ(p.provider.applied, std::vector<std::int32_t>{0});
  const auto selecting = [&]() -> base::Error {
    EXPECT_TRUE(p.state->SelectFromController(1.0, p.changes).Ok());
    return {};
  };
  // The choice made inside this load cannot enter either. With processing off, LoadState applies
  // index 2 itself before returning.
  ASSERT_TRUE(p.state->LoadState(selecting, p.changes).Ok());
  EXPECT_EQ(p.provider.applied, (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(p.state->Selection(), 0u);
}

TEST(FactoryPrograms, TheAudioThreadNeverEntersWhileTheControllerApplies) {
  Programs p;
  // Processing starts and blocks arrive while the controller is inside.
  p.provider.during = [&] {
    p.state->MarkProcessing(true, p.changes);
    p.state->ApplyPending({}, p.changes);
    p.state->ApplyFromHost(1.0, p.changes);
    EXPECT_EQ(p.state->Selection(), kProgramProcessing | kProgramApplying | 3u);
  };
  // Program 0 is applied at once because processing is still off. It is on by the time the
  // application returns, so the controller leaves the waiting 3 to the next block.
  ASSERT_TRUE(p.state->SelectFromController(0.0, p.changes).Ok());
  EXPECT_EQ(p.provider.maxDepth, 1);
  EXPECT_EQ(p.provider.applied, std::vector<std::int32_t>{0});
  EXPECT_EQ(p.state->Selection(), kProgramProcessing | 3u) << "the host's program waits";
  p.state->ApplyPending({}, p.changes);
  EXPECT_EQ(p.provider.applied, (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(p.state->Selection(), kProgramProcessing);
}

TEST(FactoryPrograms, AChoiceMadeDuringAnApplicationWhileIdleIsAppliedNext) {
  Programs p;
  // Another controller-side choice, and a host change from a block that was
  // still running when processing stopped.
  p.provider.during = [&] {
    ASSERT_TRUE(p.state->SelectFromController(1.0, p.changes).Ok());
    EXPECT_EQ(p.state->Selection(), kProgramApplying | 3u);
  };
  // The outer call finishes index 0 and then applies the waiting index 2, one after the other, so
  // the depth stays at 1 and the word ends empty.
  ASSERT_TRUE(p.state->SelectFromController(0.0, p.changes).Ok());
  EXPECT_EQ(p.provider.maxDepth, 1);
  EXPECT_EQ(p.provider.applied, (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(p.state->Selection(), 0u);

  // 0.5 is index 1, and a choice arriving through ApplyFromHost is picked up by the outer call in
  // the same way.
  p.provider.during = [&] { p.state->ApplyFromHost(0.5, p.changes); };
  ASSERT_TRUE(p.state->SelectFromController(0.0, p.changes).Ok());
  EXPECT_EQ(p.provider.applied, (std::vector<std::int32_t>{0, 2, 0, 1}));
  EXPECT_EQ(p.provider.maxDepth, 1);
}

TEST(FactoryPrograms, AFailingApplicationLetsGoOfTheWord) {
  Programs p;
  p.provider.failNext = true;
  // The exception reaches the caller, but the applying bit must be released on the way; left set,
  // it would keep later choices waiting.
  EXPECT_THROW((void)p.state->SelectFromController(0.0, p.changes), std::runtime_error);
  EXPECT_EQ(p.state->Selection(), 0u);
  ASSERT_TRUE(p.state->SelectFromController(1.0, p.changes).Ok());
  // The 0 is the attempt that threw.
  EXPECT_EQ(p.provider.applied, (std::vector<std::int32_t>{0, 2}));
}

TEST(FactoryPrograms, AnApplicationReportsTheValuesItChangedAndNothingElse) {
  // Both ranges run from 0 to 1, so plain and normalized values are the same in the expected
  // pairs.
  auto gain = param::New(1, "Gain").Range(0, 1).Default(0.5).Build();
  auto mix = param::New(2, "Mix").Range(0, 1).Default(0.25).Build();
  Programs p({gain, mix});
  // Every program puts the gain at 1.
  p.provider.effect = [&](std::int32_t) { gain->SetPlain(1.0); };
  using Seen = std::vector<std::pair<std::uint32_t, double>>;

  ASSERT_TRUE(p.state->SelectFromController(0.0, p.changes).Ok());
  EXPECT_EQ(p.changes.seen, (Seen{{1, 1.0}})) << "not the program parameter, nor the mix";
  p.changes.seen.clear();
  // Program 2 is applied, but sets the gain from 1 to 1, which is no change.
  ASSERT_TRUE(p.state->SelectFromController(1.0, p.changes).Ok());
  EXPECT_EQ(p.provider.applied, (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(p.changes.seen, Seen{}) << "the gain was there already";
  ASSERT_TRUE(p.state->SelectFromController(1.0, p.changes).Ok());
  EXPECT_EQ(p.changes.seen, Seen{}) << "the current program is not applied again";

  // Applied on the audio thread, from a choice left pending.
  p.provider.effect = [&](std::int32_t) { mix->SetPlain(0.75); };
  p.state->MarkProcessing(true, p.changes);
  // Index 1 only waits here, so nothing is reported until ApplyPending applies it.
  ASSERT_TRUE(p.state->SelectFromController(0.5, p.changes).Ok());
  EXPECT_EQ(p.changes.seen, Seen{});
  p.state->ApplyPending({}, p.changes);
  EXPECT_EQ(p.changes.seen, (Seen{{2, 0.75}}));
}

TEST(FactoryPrograms, EveryDoubleMapsToAProgramOrToNone) {
  Programs p;
  // Finite values behave as if doubled, rounded and held within 0 to 2: 0.24 gives 0.48 and index
  // 0, 0.25 gives 0.5 and index 1. Doubling 1e308 overflows to infinity and 0x1p31 is past the
  // int32 range, yet both must give 2, so the limits have to apply before any conversion to an
  // integer. NaN and the infinities pick no program.
  struct {
    double value;
    std::optional<std::int32_t> index;
  } cases[] = {
      {0.0, 0},
      {0.24, 0},
      {0.25, 1},
      {0.75, 2},
      {1.0, 2},
      {-1.0, 0},
      {1e308, 2},
      {-1e308, 0},
      {0x1p31, 2},
      {-0x1p31, 0},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {-std::numeric_limits<double>::infinity(), std::nullopt},
      {std::numeric_limits<double>::denorm_min(), 0},
  };
  for (const auto& tc : cases) EXPECT_EQ(p.state->Index(tc.value), tc.index) << tc.value;
}

}  // namespace
}  // namespace zarnek::bridge
