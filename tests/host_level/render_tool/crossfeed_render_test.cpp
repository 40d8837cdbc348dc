// The render tool on the Sondrel bundle of this build: the crossfeed's own
// behaviour, seen through files, against values worked out here.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "render_harness.h"

namespace render_test {
namespace {

const std::string kSondrel = SONDREL_BUNDLE;
const char* const kModelNames[] = {"handcrafted", "matched IRCAM", "matched HDPHX"};

std::vector<std::string> withSondrel(std::vector<std::string> args) {
  args.insert(args.begin(), {"--bundle", kSondrel});
  return args;
}

// The crossfeed delay in samples: rate times the distance (a 32-bit float)
// over the speed of sound 344 m/s, rounded half to even, at least 1. The
// standard class sizes its delay when the rate is set, before any block has
// applied the Model value, and keeps it across model changes: so it has model
// 0's delay at the file's rate whatever the model; the retained class resizes
// on every model change.
long delayFor(double rate, bool retained, int model) {
  const float standard[] = {0.12f, 0.11f, 0.10f};
  const float kept[] = {0.12f, 0.11f, 0.11f};
  const double d = rate * static_cast<double>(retained ? kept[model] : standard[model]) / 344;
  const double n = std::nearbyint(d);  // the default rounding mode: halves to even
  return n > 1 ? static_cast<long>(n) : 1;
}

long expectedDelay(double rate, bool retained, int model) {
  return delayFor(rate, retained, retained ? model : 0);
}

TEST(CrossfeedRender, EffectZeroPassesTheInputThrough) {
  // The standard class passes each channel; the retained class passes the
  // right input to both outputs.
  struct Case {
    const char* className;
    int leftSource;
  };
  for (const Case& c : {Case{"Sondrel", 0}, Case{"Sondrel (Retained)", 1}}) {
    for (const char* model : kModelNames) {
      ScratchDir dir;
      const Audio in = Noise(48000, 5000);
      WriteAudio(dir / "in.wav", in);
      const auto r =
          RunTool(withSondrel({"--class", c.className, "--set", "Effect=0", "--set",
                               std::string("Model=") + model, dir / "in.wav", dir / "out.wav"}));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const Audio out = ReadAudio(dir / "out.wav");
      ASSERT_EQ(out.Frames(), in.Frames());
      for (long i = 0; i < in.Frames(); ++i) {
        ASSERT_EQ(out.At(i, 0), in.At(i, c.leftSource)) << c.className << " " << model << " " << i;
        ASSERT_EQ(out.At(i, 1), in.At(i, 1)) << c.className << " " << model << " " << i;
      }
    }
  }
}

TEST(CrossfeedRender, ImpulseCrossesOverAtTheModelsDelay) {
  // A left-only impulse (standard class) or right-only impulse (retained
  // class, which feeds both outputs from the right) at frame 100.
  constexpr long kAt = 100;
  for (const double rate : {44100.0, 48000.0, 96000.0}) {
    for (const bool retained : {false, true}) {
      for (int model = 0; model < 3; ++model) {
        ScratchDir dir;
        Audio in;
        in.rate = static_cast<int>(rate);
        in.samples.assign(2 * 2000, 0.0f);
        in.samples[2 * kAt + (retained ? 1 : 0)] = 1.0f;
        WriteAudio(dir / "in.wav", in);
        const auto r = RunTool(withSondrel(
            {"--class", retained ? "Sondrel (Retained)" : "Sondrel", "--set", "Effect=100", "--set",
             std::string("Model=") + kModelNames[model], dir / "in.wav", dir / "out.wav"}));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Audio out = ReadAudio(dir / "out.wav");
        const long delay = expectedDelay(rate, retained, model);
        SCOPED_TRACE(std::to_string(static_cast<long>(rate)) +
                     (retained ? " retained" : " standard") + " model " + std::to_string(model) +
                     " delay " + std::to_string(delay));
        // The cross output (right) is silent until the delayed, filtered impulse.
        for (long i = 0; i < kAt + delay; ++i) {
          if (retained && i == kAt) continue;  // the direct part of the right input
          ASSERT_EQ(out.At(i, 1), 0.0f) << "frame " << i;
        }
        EXPECT_NE(out.At(kAt + delay, 1), 0.0f);
        // Effect 100: the direct gain is 0.8, rounded to 32 bits.
        EXPECT_EQ(out.At(kAt, retained ? 1 : 0), static_cast<float>(1 - 0.002 * 100.0f));
      }
    }
  }
}

TEST(CrossfeedRender, SavedStateReproducesTheRenderBitForBit) {
  for (const char* className : {"Sondrel", "Sondrel (Retained)"}) {
    ScratchDir dir;
    WriteAudio(dir / "in.wav", Noise(44100, 20000, 2, 7));
    auto r = RunTool(withSondrel({"--class", className, "--set", "Effect=70", "--set",
                                  "Model=matched HDPHX", "--set", "Polarity=-", "--state-out",
                                  dir / "state.bin", dir / "in.wav", dir / "first.wav"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunTool(withSondrel({"--class", className, "--state-in", dir / "state.bin", dir / "in.wav",
                             dir / "second.wav"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Audio first = ReadAudio(dir / "first.wav"), second = ReadAudio(dir / "second.wav");
    EXPECT_EQ(first.samples, second.samples) << className;
    // And the settings did something: the output is not the input.
    EXPECT_NE(first.samples, ReadAudio(dir / "in.wav").samples) << className;
  }
}

std::string base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = 0;
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    for (size_t k = 0; k < 3; ++k) {
      group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (size_t k = 0; k < 4; ++k) text += k <= n ? kDigits[(group >> (18 - 6 * k)) & 63] : '=';
    if (i % 57 == 54) text += "\n";  // line breaks, as a pasted block may have
  }
  return text;
}

// A preset file is read under any name when its header says what it is, and
// as the base64 text a DAW's project file holds; it belongs to one class.
TEST(CrossfeedRender, PresetFilesTravelBetweenRunsAndStayWithTheirClass) {
  ScratchDir dir;
  WriteAudio(dir / "in.wav", Noise(48000, 6000, 2, 3));
  auto r = RunTool(withSondrel({"--set", "Effect=70", "--set", "Model=matched HDPHX", "--state-out",
                                dir / "p.vstpreset", dir / "in.wav", dir / "first.wav"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string preset = ReadText(dir / "p.vstpreset");
  WriteText(dir / "p.bin", preset);
  WriteText(dir / "p.txt", base64(preset) + "\n");
  for (const char* name : {"p.vstpreset", "p.bin", "p.txt"}) {
    r = RunTool(withSondrel({"--state-in", dir / name, dir / "in.wav", dir / "again.wav"}));
    ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
    EXPECT_EQ(ReadAudio(dir / "again.wav").samples, ReadAudio(dir / "first.wav").samples) << name;
    std::remove((dir / "again.wav").c_str());
  }

  // The other class refuses it, naming both, and writes nothing.
  r = RunTool(withSondrel({"--class", "Sondrel (Retained)", "--state-in", dir / "p.vstpreset",
                           dir / "in.wav", dir / "out.wav"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(
      r.err.find(dir / "p.vstpreset" + " is a preset for \"Sondrel\" (" + preset.substr(8, 32) +
                 "; choose it with --class), not for \"Sondrel "
                 "(Retained)\""),
      std::string::npos)
      << r.err;
  EXPECT_FALSE(FileExists(dir / "out.wav"));

  // A damaged preset is refused by name, and so is one of a class the bundle lacks.
  std::string damaged = preset;
  damaged[47] = '\x7f';  // the chunk list offset's top byte: far past the end
  WriteText(dir / "damaged.vstpreset", damaged);
  std::string foreign = preset;
  foreign.replace(8, 32, std::string(32, 'F'));
  WriteText(dir / "foreign.vstpreset", foreign);
  WriteText(dir / "raw.vstpreset",
            "ZARNEK: a raw state, not a preset, though the file's name says so");
  const std::pair<const char*, std::string> refused[] = {
      {"damaged.vstpreset", "damaged.vstpreset: not a readable preset file: the chunk list offset"},
      {"foreign.vstpreset",
       "is a preset for class " + std::string(32, 'F') + ", which " + kSondrel + " does not have"},
      {"raw.vstpreset", "raw.vstpreset: not a readable preset file: it does not start with"},
  };
  for (const auto& [name, message] : refused) {
    r = RunTool(withSondrel({"--state-in", dir / name, dir / "in.wav", dir / "out.wav"}));
    EXPECT_EQ(r.exitCode, 1) << name;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_FALSE(FileExists(dir / "out.wav")) << name;
  }
}

TEST(CrossfeedRender, AutomationChangesTheOutputFromItsSampleOn) {
  // Effect from 100 to 0 at 0.25 s: frame 12000 at 48000 Hz, inside a block of 512.
  constexpr long kAt = 12000;
  ScratchDir dir;
  const Audio in = Noise(48000, 20000, 2, 3);
  WriteAudio(dir / "in.wav", in);
  WriteText(dir / "auto.txt", "0.25 Effect 0\n");
  auto r = RunTool(withSondrel(
      {"--set", "Effect=100", "--block-size", "512", dir / "in.wav", dir / "steady.wav"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = RunTool(withSondrel({"--set", "Effect=100", "--block-size", "512", "--automation",
                           dir / "auto.txt", dir / "in.wav", dir / "automated.wav"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Audio steady = ReadAudio(dir / "steady.wav"), automated = ReadAudio(dir / "automated.wav");
  ASSERT_EQ(steady.Frames(), automated.Frames());
  for (long i = 0; i < kAt; ++i) {
    ASSERT_EQ(automated.At(i, 0), steady.At(i, 0)) << i;
    ASSERT_EQ(automated.At(i, 1), steady.At(i, 1)) << i;
  }
  EXPECT_NE(automated.At(kAt, 0), steady.At(kAt, 0));
  // Once the ring has passed out the older crossfeed, the input comes through.
  const long delay = expectedDelay(48000, false, 0);
  for (long i = kAt + delay; i < in.Frames(); ++i) {
    ASSERT_EQ(automated.At(i, 0), in.At(i, 0)) << i;
    ASSERT_EQ(automated.At(i, 1), in.At(i, 1)) << i;
  }
}

// The measured cross path against the chain gains of each model at a design
// rate of 44100 Hz (to a tenth of a dB). At 44100 Hz with Model set, every
// section of the standard class is designed at that rate; Effect 100 makes
// the cross gain 1 (to 32 bits) and the direct gain 0.8.
TEST(CrossfeedRender, MeasuredResponseMatchesTheModelsChainGains) {
  struct Case {
    int model;
    double at100, at1k, at10k, at20k;
  };
  const Case cases[] = {
      {0, -0.8, -13.9, -16.0, -17.9}, {1, -0.1, -8.2, -9.1, -13.8}, {2, -0.5, -13.6, -15.9, -19.9}};
  for (const auto& c : cases) {
    ScratchDir dir;
    WriteAudio(dir / "in.wav", Noise(44100, 100));
    const auto r = RunTool(
        withSondrel({"--set", "Effect=100", "--set", std::string("Model=") + kModelNames[c.model],
                     "--response", dir / "r.csv", dir / "in.wav", dir / "out.wav"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::array<double, 5>> rows;
    const std::string csv = ReadText(dir / "r.csv");
    for (size_t pos = csv.find('\n') + 1; pos < csv.size();) {
      const size_t eol = csv.find('\n', pos);
      std::array<double, 5> row{};
      size_t start = pos;
      for (auto& v : row) {
        const size_t end = std::min(csv.find(',', start), eol);
        v = ParseNumber(csv.substr(start, end - start));
        start = end + 1;
      }
      rows.push_back(row);
      pos = eol + 1;
    }
    ASSERT_GT(rows.size(), 100u);
    // Column k at frequency f, interpolated over log frequency.
    const auto at = [&](double f, int k) {
      for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i][0] >= f) {
          const double u = std::log(f / rows[i - 1][0]) / std::log(rows[i][0] / rows[i - 1][0]);
          return rows[i - 1][k] + u * (rows[i][k] - rows[i - 1][k]);
        }
      }
      return rows.back()[k];
    };
    SCOPED_TRACE(kModelNames[c.model]);
    const double cross =
        20 *
        std::log10(static_cast<double>(static_cast<float>((1 - static_cast<double>(0.8f)) * 5)));
    for (int k : {2, 4}) {  // right to left, left to right
      EXPECT_NEAR(at(100, k) - cross, c.at100, 0.15);
      EXPECT_NEAR(at(1000, k) - cross, c.at1k, 0.15);
      EXPECT_NEAR(at(10000, k) - cross, c.at10k, 0.15);
      EXPECT_NEAR(at(20000, k) - cross, c.at20k, 0.15);
    }
    for (int k : {1, 3}) {  // the direct paths are flat at the direct gain
      EXPECT_NEAR(at(1000, k), 20 * std::log10(static_cast<double>(0.8f)), 1e-9);
    }
  }
}

TEST(CrossfeedRender, RefusedSampleRateLeavesNoOutput) {
  ScratchDir dir;
  WriteAudio(dir / "in.wav", Noise(4000, 1000));
  const auto r = RunTool(withSondrel({dir / "in.wav", dir / "out.wav"}));
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("refuses to process at a sample rate of 4000 Hz"), std::string::npos)
      << r.err;
  EXPECT_FALSE(FileExists(dir / "out.wav"));
}

TEST(CrossfeedRender, ListShowsBothClassesAndTheirParameters) {
  const auto r = RunTool(withSondrel({"--list"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* expected :
       {"class 0: \"Sondrel\"", "class 1: \"Sondrel (Retained)\"", "0 \"Effect\": 0 to 100 %",
        "default \"50.00\"", "1 \"Model\": 0 to 2, 3 values",
        "values: \"handcrafted\", \"matched IRCAM\", \"matched HDPHX\"",
        "2 \"Polarity\": 0 to 1, 2 values", "values: \"+\", \"-\""}) {
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
  }
}

// The plug-in clamps a number outside a range to its nearest end; the tool
// refuses it instead, naming the range, and writes nothing.
TEST(CrossfeedRender, ValuesOutsideTheRangeAreRefused) {
  ScratchDir dir;
  WriteAudio(dir / "in.wav", Noise(48000, 1000));
  WriteText(dir / "auto.txt", "0.001 Effect 150\n");
  // Numbers a double cannot hold, and one that a plug-in's 128-unit text field
  // would cut short to 1e126 and clamp to 100 %.
  const std::string huge = "1" + std::string(309, '0');
  WriteText(dir / "huge-auto.txt", "0.001 Effect " + huge + "\n");
  WriteText(dir / "overflow-auto.txt", "0.001 Effect -1e309\n");
  WriteText(dir / "step-auto.txt", "0.001 Model 1.5\n");
  const std::string models = "(0 \"handcrafted\", 1 \"matched IRCAM\", 2 \"matched HDPHX\")";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--set", "Model=1.5"}, "\"1.5\" is not one of the steps of \"Model\" " + models},
      {{"--set", "Model=0.999"}, "\"0.999\" is not one of the steps of \"Model\""},
      {{"--set", "Polarity=0.5"},
       "\"0.5\" is not one of the steps of \"Polarity\" (0 \"+\", 1 \"-\")"},
      {{"--automation", dir / "step-auto.txt"}, "step-auto.txt:1: \"1.5\" is not one of the steps"},
      {{"--set", "Effect=" + huge}, "a plug-in takes at most 127"},
      {{"--set", "Effect=-" + huge}, "a plug-in takes at most 127"},
      {{"--set", "Model=" + huge}, "a plug-in takes at most 127"},
      {{"--automation", dir / "huge-auto.txt"}, "huge-auto.txt:1: the value for \"Effect\""},
      {{"--set", "Effect=1e309"}, "\"1e309\" is not a finite number in the range of \"Effect\""},
      {{"--set", "Effect=-1e309"}, "\"-1e309\" is not a finite number"},
      {{"--set", "Effect=inf"}, "\"inf\" is not a finite number"},
      {{"--set", "Effect=nan"}, "\"nan\" is not a finite number"},
      {{"--automation", dir / "overflow-auto.txt"}, "overflow-auto.txt:1: \"-1e309\" is not a"},
      {{"--set", "Effect=1" + std::string(100, '0')}, "is outside the range of \"Effect\""},
      {{"--set", "Effect=150"}, "\"150\" is outside the range of \"Effect\" (0 to 100 %)"},
      {{"--set", "Effect=-5"}, "\"-5\" is outside the range of \"Effect\" (0 to 100 %)"},
      {{"--set", "Model=99"},
       "\"99\" is outside the range of \"Model\" (0 to 2: \"handcrafted\", \"matched IRCAM\", "
       "\"matched HDPHX\")"},
      {{"--set", "Polarity=-1"},
       "\"-1\" is outside the range of \"Polarity\" (0 to 1: \"+\", \"-\")"},
      {{"--automation", dir / "auto.txt"},
       "auto.txt:1: \"150\" is outside the range of \"Effect\""},
  };
  for (const auto& c : cases) {
    auto args = c.args;
    args.insert(args.end(), {dir / "in.wav", dir / "out.wav"});
    const auto r = RunTool(withSondrel(args));
    EXPECT_EQ(r.exitCode, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(FileExists(dir / "out.wav")) << c.message;
  }
  // The ends of each range are values like any other, and so is every step.
  for (const char* set : {"Effect=0", "Effect=100", "Model=2", "Model=0", "Model=1.0", "Polarity=1",
                          "Effect=0.5", "Effect=1e-2"}) {
    const auto r = RunTool(withSondrel({"--set", set, dir / "in.wav", dir / "out.wav"}));
    EXPECT_EQ(r.exitCode, 0) << set << ": " << r.err;
  }
}

// Runs `work` with this thread, and so the tools it starts, allowed a single core.
template <typename Work>
void onOneCore(Work work) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  work();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

// One job renders every file of a batch one after another, so whatever it keeps from file
// to file must not reach the next: each output holds the bytes of that file rendered alone.
// A long file is followed by shorter ones (chunk buffers holding more than the next file
// reads), at other rates, with a Model change and automation that act on every file. The
// job reads and writes on threads of its own while there are cores to spare, and on its
// own thread when it has every core (here: the one it may use).
TEST(CrossfeedRender, EachFileOfABatchIsTheFileRenderedAlone) {
  ScratchDir dir;
  ASSERT_EQ(mkdir((dir / "in").c_str(), 0755), 0);
  struct Input {
    const char* name;
    int rate;
    long frames;
  };
  const Input inputs[] = {{"a.wav", 44100, 100000},
                          {"b.wav", 48000, 3000},
                          {"c.wav", 96000, 70001},
                          {"d.wav", 44100, 33000}};
  std::vector<std::string> paths;
  unsigned seed = 7;
  for (const Input& input : inputs) {
    paths.push_back(dir / (std::string("in/") + input.name));
    WriteAudio(paths.back(), Noise(input.rate, input.frames, 2, seed++));
  }
  WriteText(dir / "automation.txt", "0.01 Effect 20\n0.05 Model handcrafted\n");
  for (const char* className : {"Sondrel", "Sondrel (Retained)"}) {
    SCOPED_TRACE(className);
    const std::vector<std::string> common = {"--class",      className,
                                             "--set",        "Model=matched HDPHX",
                                             "--automation", dir / "automation.txt"};
    const auto runBatch = [&](const std::string& folder) {
      std::vector<std::string> batch = common;
      for (const std::string& arg :
           {std::string("--jobs"), std::string("1"), std::string("--overwrite"),
            std::string("--output-dir"), dir / folder}) {
        batch.push_back(arg);
      }
      batch.insert(batch.end(), paths.begin(), paths.end());
      const auto r = RunTool(withSondrel(batch));
      ASSERT_EQ(r.exitCode, 0) << r.err;
    };
    runBatch("batch");
    onOneCore([&] { runBatch("batch-one-core"); });
    for (const Input& input : inputs) {
      std::vector<std::string> alone = common;
      alone.push_back(dir / (std::string("in/") + input.name));
      alone.push_back(dir / (std::string("alone-") + input.name));
      const auto single = RunTool(withSondrel(alone));
      ASSERT_EQ(single.exitCode, 0) << single.err;
      const std::string expected = ReadText(dir / (std::string("alone-") + input.name));
      for (const char* folder : {"batch/", "batch-one-core/"}) {
        EXPECT_EQ(ReadText(dir / (std::string(folder) + input.name)), expected)
            << folder << input.name;
      }
    }
  }
}

TEST(CrossfeedRender, VersionNamesTheToolAndTheBundle) {
  const auto r = RunTool(withSondrel({"--version"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "sondrel-render " SONDREL_VERSION "\nbundle " + kSondrel +
                       " " SONDREL_VERSION ": \"Sondrel\", \"Sondrel (Retained)\"\n");
}

}  // namespace
}  // namespace render_test
