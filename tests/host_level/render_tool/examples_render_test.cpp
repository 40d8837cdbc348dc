// The render tool on the examples bundle: factory programs listed, chosen by
// name or index, overridden by --set and automated; refused with a reason
// where they do not exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_harness.h"

namespace render_test {
namespace {

// Renders noise through the examples bundle and compares each output sample with the input times
// the gain expected of the chosen program. renderPrograms supplies the bundle, class and paths
// around the options of a test, and expectGain checks the result, with an optional change of gain
// at one frame. The input must be written to the scratch directory before rendering.
const std::string kExamples = EXAMPLES_BUNDLE;

// Takes its own copy of the arguments, puts bundle and class in front and the paths at the end, so
// the options of a case land in between.
ToolResult renderPrograms(const ScratchDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {"--bundle", kExamples, "--class", "Example Programs"});
  args.push_back(dir / "in.wav");
  args.push_back(dir / "out.wav");
  return RunTool(args);
}

// Every output sample is the input's times `gain` from `from` on, and the
// input's times `before` until then.
void expectGain(const Audio& in, const Audio& out, float gain, long from = 0, float before = 0.5f) {
  // Must come first: the loop indexes both files by the input's length.
  ASSERT_EQ(out.Frames(), in.Frames());
  for (long i = 0; i < in.Frames(); ++i) {
    for (int c = 0; c < 2; ++c) {
      // Exact comparison works for a gain of 0 too, since a negative sample gives -0, which equals
      // 0.
      ASSERT_EQ(out.At(i, c), in.At(i, c) * (i < from ? before : gain)) << i << "/" << c;
    }
  }
}

TEST(ExamplesRender, ListShowsTheProgramsOfTheClassesThatHaveThem) {
  const auto r = RunTool({"--bundle", kExamples, "--list"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(
      r.out.find("  programs in \"Factory Programs\": 0 \"Unity\", 1 \"Half\", 2 \"Silent\"\n"),
      std::string::npos)
      << r.out;
  // The search starts at that class's name, so programs listed earlier for another class do not
  // count.
  EXPECT_EQ(r.out.find("programs in", r.out.find("\"Example MIDI Mapping\"")), std::string::npos)
      << r.out;
}

TEST(ExamplesRender, AProgramByNameOrIndexSetsItsGain) {
  struct Case {
    std::vector<std::string> args;
    float gain;
  } cases[] = {
      {{}, 0.5f},
      {{"--program", "Silent"}, 0.0f},
      {{"--program", "unity"}, 1.0f},
      {{"--program", "2"}, 0.0f},
      {{"--program", "Silent", "--set", "Gain=0.25"}, 0.25f},
      {{"--set", "Program=Unity"}, 1.0f},
  };
  // Without options the gain is 0.5, that of "Half". Names match regardless of case, a number is
  // taken as an index, and --set Gain overrides the program.
  for (const Case& c : cases) {
    ScratchDir dir;
    const Audio in = Noise(48000, 3000);
    WriteAudio(dir / "in.wav", in);
    const auto r = renderPrograms(dir, c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expectGain(in, ReadAudio(dir / "out.wav"), c.gain);
  }
}

TEST(ExamplesRender, AutomationChangesTheProgramAtItsTime) {
  ScratchDir dir;
  const Audio in = Noise(48000, 4800);
  WriteAudio(dir / "in.wav", in);
  WriteText(dir / "points.txt", "0.05 Program Silent\n");
  const auto r = renderPrograms(dir, {"--automation", dir / "points.txt"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // 0.05 s at 48000 Hz is frame 2400: frame 2399 still has gain 0.5 and frame 2400 is already
  // silent.
  expectGain(in, ReadAudio(dir / "out.wav"), 0.0f, 2400);
}

TEST(ExamplesRender, AProgramThatDoesNotExistIsRefusedWithTheChoices) {
  struct Case {
    std::string className;
    std::string program;
    std::string message;
  } cases[] = {
      {"Example Programs", "Loud",
       "unknown program \"Loud\" (\"Example Programs\" has 0 \"Unity\", 1 \"Half\", 2 \"Silent\")"},
      {"Example Programs", "3",
       "unknown program \"3\" (\"Example Programs\" has 0 \"Unity\", 1 \"Half\", 2 \"Silent\")"},
      {"Example Programs", "-1",
       "unknown program \"-1\" (\"Example Programs\" has 0 \"Unity\", 1 \"Half\", 2 \"Silent\")"},
      {"Example MIDI Mapping", "Unity", "\"Example MIDI Mapping\" has no factory programs"},
  };
  // "3" is one past the last index and "-1" does not count from the end; both are refused like an
  // unknown name.
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteAudio(dir / "in.wav", Noise(48000, 100));
    const auto r = RunTool({"--bundle", kExamples, "--class", c.className, "--program", c.program,
                            dir / "in.wav", dir / "out.wav"});
    EXPECT_NE(r.exitCode, 0) << c.program;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(FileExists(dir / "out.wav")) << c.program;
  }
}

}  // namespace
}  // namespace render_test
