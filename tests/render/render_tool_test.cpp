// The render tool as a user runs it, against a small gain plug-in whose output
// is easy to predict: pass-through, parameters, automation, state, formats,
// the response plot and every kind of bad input.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "render_harness.h"

namespace render_test {
namespace {

// FIXTURE_BUNDLE must be defined by the build as a string literal; holding it as std::string lets
// it go straight into argument lists.
const std::string kFixture = FIXTURE_BUNDLE;
// The same gain effect as one object, and with a separate edit controller.
const char* const kClasses[] = {"Fixture Gain", "Fixture Split"};

// The arguments with the gain plug-in as the bundle, unless they name one.
std::vector<std::string> withFixture(std::vector<std::string> args) {
  // The bad-bundle cases bring their own --bundle, and adding the fixture would pass the option
  // twice.
  if (std::find(args.begin(), args.end(), "--bundle") != args.end()) return args;
  // The option goes in front, so the positional file paths stay last.
  args.insert(args.begin(), {"--bundle", kFixture});
  return args;
}

// Every sample of `out` is `factor` times the same sample of `in`, exactly.
void expectScaled(const Audio& in, const Audio& out, float factor) {
  // A failed ASSERT leaves only this helper, and the calling test goes on. The size checks come
  // first because the loop indexes `out` by the frames of `in`.
  ASSERT_EQ(out.channels, 2);
  ASSERT_EQ(out.Frames(), in.Frames());
  for (long i = 0; i < in.Frames(); ++i) {
    for (int c = 0; c < 2; ++c) {
      // Exact equality needs an output that stores floats. An integer format would round the
      // product and fail here.
      ASSERT_EQ(out.At(i, c), in.At(i, c) * factor) << "frame " << i << " channel " << c;
    }
  }
}

// Each of the six cases runs on both classes, so the one-object effect and the one with a separate
// controller must agree on names, IDs and value texts.
TEST(RenderTool, ParameterValuesByNameIdAndValueText) {
  struct Case {
    std::vector<std::string> sets;
    // Expected multiplier, the gain with its sign flipped when Invert is on: Gain 1.5 with Invert
    // on gives -1.5.
    float factor;
  };
  const Case cases[] = {
      {{}, 1.0f},                                      // defaults: gain 1
      {{"Gain=0.5"}, 0.5f},                            // by name, number text
      {{"0=0.25"}, 0.25f},                             // by ID
      {{"gain=2"}, 2.0f},                              // name in another case
      {{"Invert=on"}, -1.0f},                          // step text the controller does not parse
      {{"Gain=0.5", "Invert=on", "Gain=1.5"}, -1.5f},  // the last value of a name wins
  };
  for (const char* className : kClasses) {
    for (const auto& c : cases) {
      // A new directory for each run, so an output of an earlier case cannot be read as the result
      // of this one.
      ScratchDir dir;
      const Audio in = Noise(48000, 3000);
      WriteAudio(dir / "in.wav", in);
      std::vector<std::string> args = {"--class", className};
      // Each setting becomes two arguments, in list order. The last case depends on that order:
      // Gain 0.5 comes first and 1.5 must replace it.
      for (const auto& s : c.sets) args.insert(args.end(), {"--set", s});
      args.insert(args.end(), {dir / "in.wav", dir / "out.wav"});
      const auto r = RunTool(withFixture(args));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      // The trace covers the checks below it, whose messages would otherwise name only a frame and
      // channel. Calling front() on the empty default list would be undefined, hence the choice.
      SCOPED_TRACE(std::string(className) + ": " + (c.sets.empty() ? "defaults" : c.sets.front()));
      expectScaled(in, ReadAudio(dir / "out.wav"), c.factor);
      EXPECT_NE(r.out.find("rendered 3000 frames"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("real time"), std::string::npos) << r.out;
    }
  }
}

TEST(RenderTool, AutomationTakesEffectAtItsSampleInsideABlock) {
  // 0.0125 s at 32000 Hz is frame 400, inside the seventh block of 64; the
  // second point at 0.02 s (frame 640) starts a block.
  for (const char* className : kClasses) {
    ScratchDir dir;
    const Audio in = Noise(32000, 1000);
    WriteAudio(dir / "in.wav", in);
    // The text also exercises the parser: a comment line, an empty line, and parameter names with
    // and without quotes.
    WriteText(dir / "auto.txt",
              "# time parameter value\n"
              "\n"
              "0.0125 Gain 0.5\n"
              "0.02 \"Invert\" on\n");
    const auto r = RunTool(withFixture({"--class", className, "--block-size", "64", "--automation",
                                        dir / "auto.txt", dir / "in.wav", dir / "out.wav"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Audio out = ReadAudio(dir / "out.wav");
    ASSERT_EQ(out.Frames(), in.Frames());
    for (long i = 0; i < in.Frames(); ++i) {
      // The gain of the first point stays in force after the second, so the factor ends at -0.5.
      // Applying changes only at block boundaries would move the first step to frame 384 or 448
      // and fail here.
      const float factor = i < 400 ? 1.0f : (i < 640 ? 0.5f : -0.5f);
      // expectScaled takes one factor for the whole file, so the comparison is written out here.
      ASSERT_EQ(out.At(i, 0), in.At(i, 0) * factor) << className << " frame " << i;
      ASSERT_EQ(out.At(i, 1), in.At(i, 1) * factor) << className << " frame " << i;
    }
  }
}

TEST(RenderTool, SavedStateReproducesTheRender) {
  for (const char* className : kClasses) {
    ScratchDir dir;
    const Audio in = Noise(44100, 2000);
    WriteAudio(dir / "in.wav", in);
    auto r =
        RunTool(withFixture({"--class", className, "--set", "Gain=0.3", "--set", "Invert=on",
                             "--state-out", dir / "state.bin", dir / "in.wav", dir / "first.wav"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // No --set in this run: the gain and the inversion can only come from the state file.
    r = RunTool(withFixture({"--class", className, "--state-in", dir / "state.bin", dir / "in.wav",
                             dir / "second.wav"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Audio first = ReadAudio(dir / "first.wav"), second = ReadAudio(dir / "second.wav");
    EXPECT_EQ(first.samples, second.samples) << className;
    // Two renders that both ignored the settings would also be equal, so the second is checked
    // against the input too. The gain must come back from the state as exactly the float 0.3.
    expectScaled(in, second, -0.3f);
  }
}

TEST(RenderTool, OutputFormatFollowsTheExtensionAndBitDepth) {
  struct Case {
    std::string name;
    std::vector<std::string> extra;
    // A libsndfile code with the container and the sample encoding combined by OR; the masks
    // further down take them apart again.
    int format;
  };
  // Without --bit-depth, WAV and AIFF get 32-bit float and FLAC, which stores integers only, gets
  // 24 bits. The upper-case name shows that the case of the extension does not matter.
  const Case cases[] = {
      {"out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
      {"out.wav", {"--bit-depth", "16"}, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {"out.WAV", {"--bit-depth", "24"}, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
      {"out.aiff", {}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
      {"out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
      {"out.flac", {"--bit-depth", "16"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
      {"out.ogg", {}, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    Audio in = Noise(48000, 4800);
    // Halved for headroom: a sample clipped at full scale in an integer format would miss the
    // tolerance below.
    for (auto& s : in.samples) s *= 0.5f;
    WriteAudio(dir / "in.wav", in);
    auto args = c.extra;
    args.insert(args.end(), {dir / "in.wav", dir / c.name});
    const auto r = RunTool(withFixture(args));
    ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
    const Audio out = ReadAudio(dir / c.name);
    EXPECT_EQ(out.format, c.format) << c.name;
    EXPECT_EQ(out.rate, 48000) << c.name;
    EXPECT_EQ(out.channels, 2) << c.name;
    // At the default gain of 1, float output must equal the input sample for sample.
    if ((c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT) {
      EXPECT_EQ(out.samples, in.samples) << c.name;
    } else if ((c.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_OGG) {
      // Integer formats may be off by one quantisation step, 1/32768 for 16 bits and 1/8388608 for
      // 24. Vorbis is lossy, so for it only the format, rate and channel count are checked.
      const double step =
          (c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 ? 1.0 / 32768 : 1.0 / 8388608;
      for (size_t i = 0; i < in.samples.size(); ++i) {
        ASSERT_NEAR(out.samples[i], in.samples[i], step) << c.name << " sample " << i;
      }
    }
  }
}

TEST(RenderTool, InputFormatsAndUpmix) {
  struct Case {
    std::string name;
    int format;
    int channels;
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, {}},
      {"in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, {}},
      {"in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, {}},
      {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, {"--upmix"}},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    Audio in = Noise(44100, 4410, c.channels);
    in.format = c.format;
    WriteAudio(dir / c.name, in);
    // The reference is the decoded file, not the generated noise, because 16-bit, 24-bit and
    // Vorbis encoding all change the samples.
    const Audio decoded = ReadAudio(dir / c.name);  // what libsndfile reads back
    auto args = c.extra;
    args.insert(args.end(), {dir / c.name, dir / "out.wav"});
    const auto r = RunTool(withFixture(args));
    ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
    const Audio out = ReadAudio(dir / "out.wav");
    ASSERT_EQ(out.Frames(), decoded.Frames()) << c.name;
    for (long i = 0; i < out.Frames(); ++i) {
      for (int ch = 0; ch < 2; ++ch) {
        // An upmixed mono input must reach both output channels at full level; a stereo input
        // keeps its channels apart.
        ASSERT_EQ(out.At(i, ch), decoded.At(i, c.channels == 1 ? 0 : ch)) << c.name << " " << i;
      }
    }
  }
}

TEST(RenderTool, DemoRendersWithoutAnInputFile) {
  ScratchDir dir;
  // Two ways to ask for the demo: the output path alone, or --demo in front of it. Both runs write
  // the same file.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{dir / "demo.wav"}, {"--demo", dir / "demo.wav"}}) {
    const auto r = RunTool(withFixture(args));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Audio out = ReadAudio(dir / "demo.wav");
    EXPECT_EQ(out.rate, 48000);
    // More than four seconds at 48000 Hz, which also keeps the one-second loop below inside the
    // file.
    ASSERT_GT(out.Frames(), 4 * 48000);
    // The first part is panned hard left: the right channel is silent there.
    double left = 0, right = 0, peak = 0;
    for (long i = 0; i < 48000; ++i) {
      left += std::fabs(out.At(i, 0));
      right += std::fabs(out.At(i, 1));
    }
    for (float s : out.samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    // A sum of 100 over 48000 frames is a mean level of about 0.002, enough to show that the left
    // side carries a signal.
    EXPECT_GT(left, 100.0);
    // Absolute values cannot cancel, so a sum of exactly zero means that every sample in this
    // second is zero.
    EXPECT_EQ(right, 0.0);
    EXPECT_LT(peak, 0.7);  // room for a crossfeed that adds both sides
  }
}

TEST(RenderTool, ListShowsClassesAndParameters) {
  const auto r = RunTool(withFixture({"--list"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Each fragment is searched for on its own, so the order and layout of the listing stay free to
  // change.
  for (const char* expected :
       {"vendor \"Fixture Works\"", "class 0: \"Fixture Gain\"", "category \"Audio Module Class\"",
        "0 \"Gain\": 0 to 2, continuous, default \"1.000\"", "now \"1.000\"",
        "1 \"Invert\": 0 to 1, 1 steps, default \"off\"", "values: \"off\", \"on\"",
        "class 1: \"Fixture Split\"", "class 2: \"Fixture Split Controller\"",
        "category \"Component Controller Class\""}) {
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
  }
}

TEST(RenderTool, ResponseOfAGainIsFlatOnTheDirectPathsAndSilentAcross) {
  ScratchDir dir;
  // No audio file is named at all. --response is given twice, and each file takes its format from
  // its extension.
  const auto r = RunTool(
      withFixture({"--set", "Gain=0.5", "--response", dir / "r.csv", "--response", dir / "r.svg"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string csv = ReadText(dir / "r.csv");
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  ASSERT_EQ(csv.rfind("frequency_hz,", 0), 0u) << csv.substr(0, 100);
  // Half the amplitude is about -6.02 dB.
  const double expectedDb = 20 * std::log10(0.5);
  int rows = 0;
  double firstF = 0, lastF = 0;
  // Skips the header row.
  size_t pos = csv.find('\n') + 1;
  while (pos < csv.size()) {
    // The walk relies on every row, the last one included, ending in a newline.
    const size_t eol = csv.find('\n', pos);
    std::string line = csv.substr(pos, eol - pos);
    pos = eol + 1;
    std::vector<std::string> fields;
    size_t start = 0;
    // `start` moves past each comma found, and the text after the last comma is added below the
    // loop, so four commas give five fields.
    for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1) {
      fields.push_back(line.substr(start, comma - start));
    }
    fields.push_back(line.substr(start));
    // Must hold before the fields are indexed: the frequency, then direct paths in fields 1 and 3
    // and cross paths in 2 and 4.
    ASSERT_EQ(fields.size(), 5u) << line;
    const double f = ParseNumber(fields[0]);
    if (rows == 0) firstF = f;
    lastF = f;
    EXPECT_NEAR(ParseNumber(fields[1]), expectedDb, 1e-6) << line;
    // A silent path has magnitude zero, whose logarithm is minus infinity, so the cell is compared
    // as text and not parsed.
    EXPECT_EQ(fields[2], "-Inf") << line;
    EXPECT_NEAR(ParseNumber(fields[3]), expectedDb, 1e-6) << line;
    EXPECT_EQ(fields[4], "-Inf") << line;
    ++rows;
  }
  // An empty table would pass the loop without a single check, so a minimum row count is required.
  EXPECT_GT(rows, 50);
  EXPECT_DOUBLE_EQ(firstF, 20);
  EXPECT_NEAR(lastF, 24000, 1e-6);  // the demo's rate when no input is given
  const std::string svg = ReadText(dir / "r.svg");
  for (const char* expected : {"<svg xmlns=\"http://www.w3.org/2000/svg\"", "Frequency (Hz)",
                               "Magnitude (dB)", "left in to left out (direct)",
                               "right in to left out (cross) (silent)", "<polyline", "</svg>"}) {
    EXPECT_NE(svg.find(expected), std::string::npos) << expected;
  }
}

// Each mistake: one line on stderr naming it, a non-zero exit, no output left.
TEST(RenderTool, BadInputFailsWithOneLineAndLeavesNoOutput) {
  // All cases share this directory, so a pending file left by one case would also fail the cases
  // after it.
  ScratchDir dir;
  const std::string good = dir / "good.wav", out = dir / "out.wav";
  WriteAudio(good, Noise(48000, 1000));
  Audio mono = Noise(48000, 1000, 1);
  WriteAudio(dir / "mono.wav", mono);
  WriteAudio(dir / "three.wav", Noise(48000, 1000, 3));
  WriteAudio(dir / "slow.wav", Noise(4000, 1000));
  WriteText(dir / "noise.wav", "this is not audio");
  WriteText(dir / "bad-auto.txt", "0.1 Gain 0.5\n# fine\nsoon Gain 0.5\n");
  WriteText(dir / "short-auto.txt", "0.1 Gain 0.5\n\n0.2 Gain\n");
  WriteText(dir / "unknown-auto.txt", "0.1 Volume 0.5\n");
  WriteText(dir / "state.bin", "XXXX and then some bytes");

  struct Case {
    std::vector<std::string> args;
    std::string message;
    // The path that must not exist after the run. It differs from `out` where the output name
    // itself is the mistake or decides the format.
    std::string output;
  };
  const Case cases[] = {
      {{dir / "missing.wav", out}, "cannot read " + dir / "missing.wav" + ": No such file", out},
      {{dir / "noise.wav", out}, "cannot read " + dir / "noise.wav" + ": ", out},
      {{dir / "mono.wav", out}, "is mono", out},
      {{dir / "three.wav", out}, "has 3 channels", out},
      {{good, dir / "out.mp9"}, "unknown output format", dir / "out.mp9"},
      {{"--bit-depth", "32", good, dir / "out.flac"},
       "FLAC holds at most 24-bit",
       dir / "out.flac"},
      {{"--bit-depth", "20", good, out}, "bit depth 20 is not one of 16, 24 or 32", out},
      {{"--block-size", "lots", good, out}, "block size lots is not a whole number", out},
      {{"--bundle", NOT_A_MODULE, good, out}, "is not a VST 3 module", out},
      {{"--bundle", dir.Path(), good, out}, "is not a VST 3 bundle", out},
      {{"--class", "Fixture Loud", good, out}, "has no class \"Fixture Loud\"", out},
      {{"--set", "Volume=3", good, out}, "unknown parameter \"Volume\"", out},
      {{"--set", "Gain", good, out}, "expected NAME=VALUE", out},
      {{"--set", "Gain=loud", good, out},
       "the plug-in rejects \"loud\" as a value of \"Gain\"",
       out},
      {{"--set", "Invert=maybe", good, out}, "(one of \"off\", \"on\")", out},
      {{"--set", "Gain=5", good, out}, "\"5\" is outside the range of \"Gain\" (0 to 2)", out},
      {{dir / "slow.wav", out}, "refuses to process at a sample rate of 4000 Hz", out},
      {{"--automation", dir / "bad-auto.txt", good, out}, "bad-auto.txt:3: time \"soon\"", out},
      {{"--automation", dir / "short-auto.txt", good, out}, "short-auto.txt:3: missing value", out},
      {{"--automation", dir / "unknown-auto.txt", good, out},
       "unknown-auto.txt:1: unknown parameter \"Volume\"",
       out},
      {{"--automation", dir / "none.txt", good, out}, "cannot read " + dir / "none.txt", out},
      {{"--state-in", dir / "state.bin", good, out}, "refuses the saved state", out},
      {{good, dir / "no-such-folder/out.wav"},
       "cannot write " + dir / "no-such-folder/out.wav",
       dir / "no-such-folder/out.wav"},
      {{"--state-out", dir / "no-such-folder/s.bin", good, out}, "cannot write", out},
      {{"--response", dir / "r.png", good, out}, "must end in .svg or .csv", out},
  };
  for (const auto& c : cases) {
    const auto r = RunTool(withFixture(c.args));
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    // EXPECT and not ASSERT, so one wrong message does not hide the results of the remaining
    // cases.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Exactly one newline means one complete line, without a second message or a usage text.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("sondrel-render: ", 0), 0u) << r.err;
    EXPECT_FALSE(FileExists(c.output));
    // Pending files carry ".partial" in their names; scanning the whole directory also finds those
    // of files other than the audio output.
    for (const auto& name : dir.Entries()) {
      EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
    }
  }
}

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {

TEST(RenderTool, InterruptedRenderLeavesNoOutput) {
  // A long render in one-frame blocks, stopped once its pending file exists.
  ScratchDir dir;
  // One minute is 2,880,000 frames and, at one frame a block, as many process calls, so the render
  // should still be running when the signal arrives.
  WriteAudio(dir / "long.wav", Noise(48000, 48000 * 60));
  const int pid = StartTool(withFixture(
      {"--block-size", "1", "--state-out", dir / "s.bin", dir / "long.wav", dir / "out.wav"}));
  bool pending = false;
  // Up to 500 polls with 10 ms sleeps, so the tool gets at least five seconds to create its
  // pending file.
  for (int i = 0; i < 500 && !pending; ++i) {
    for (const auto& name : dir.Entries())
      pending = pending || name.find(".partial") != std::string::npos;
    if (!pending) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(pending) << "the render never started";
  // SIGTERM can be handled, which gives the tool its chance to clean up; SIGKILL would not.
  kill(pid, SIGTERM);
  int status = 0;
  // Waiting reaps the child and makes sure that it has ended before the directory is read.
  waitpid(pid, &status, 0);
  // The tool must still be seen to die from the signal. Cleaning up and then exiting with an
  // ordinary code would fail this.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  // Only the input may remain: no audio output, no state file and no pending file of either.
  const auto left = dir.Entries();
  EXPECT_EQ(left, std::vector<std::string>{"long.wav"});
}

}  // namespace
}  // namespace render_test
