// The render tool as a user runs it, against a small gain plug-in whose output
// is easy to predict: pass-through, parameters, automation, state, formats,
// the response plot and every kind of bad input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "fixture_args.h"
#include "render_harness.h"

namespace render_test {
namespace {

// The same gain effect as one object, and with a separate edit controller.
const char* const kClasses[] = {"Fixture Gain", "Fixture Split"};

// Every sample of `out` is `factor` times the same sample of `in`, exactly.
void expectScaled(const Audio& in, const Audio& out, float factor) {
  // A failed ASSERT leaves this helper, not the test that called it.
  ASSERT_EQ(out.channels, 2);
  ASSERT_EQ(out.Frames(), in.Frames());
  for (long i = 0; i < in.Frames(); ++i) {
    for (int c = 0; c < 2; ++c) {
      ASSERT_EQ(out.At(i, c), in.At(i, c) * factor) << "frame " << i << " channel " << c;
    }
  }
}

// Each set of options runs on both classes, so a value has to reach the audio with the parameters
// in the same object as the processing and with a separate controller. The factor expected is the
// gain, negated when Invert is on: Gain=0.5, Invert=on, Gain=1.5 gives -1.5.
TEST(RenderTool, ParameterValuesByNameIdAndValueText) {
  struct Case {
    std::vector<std::string> sets;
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
      ScratchDir dir;
      const Audio in = Noise(48000, 3000);
      WriteAudio(dir / "in.wav", in);
      std::vector<std::string> args = {"--class", className};
      // The options keep their order, because the order decides which of two values for one name
      // counts.
      for (const auto& s : c.sets) args.insert(args.end(), {"--set", s});
      args.insert(args.end(), {dir / "in.wav", dir / "out.wav"});
      const auto r = RunTool(WithFixture(args));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      SCOPED_TRACE(std::string(className) + ": " + (c.sets.empty() ? "defaults" : c.sets.front()));
      // Noise writes float WAV and a float input gives a float output, so no file format rounds
      // the samples and they can be compared exactly.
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
    // The comment and the blank line have to be skipped, and a quoted name has to work like a bare
    // one.
    WriteText(dir / "auto.txt",
              "# time parameter value\n"
              "\n"
              "0.0125 Gain 0.5\n"
              "0.02 \"Invert\" on\n");
    const auto r = RunTool(WithFixture({"--class", className, "--block-size", "64", "--automation",
                                        dir / "auto.txt", dir / "in.wav", dir / "out.wav"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Audio out = ReadAudio(dir / "out.wav");
    ASSERT_EQ(out.Frames(), in.Frames());
    for (long i = 0; i < in.Frames(); ++i) {
      // Each point holds from its own frame on: factor 1 up to frame 399, 0.5 from 400 to 639,
      // then 0.5 * -1 = -0.5. Were the first point moved to a block edge, the change would show at
      // frame 384 or 448 and the comparison would fail.
      const float factor = i < 400 ? 1.0f : (i < 640 ? 0.5f : -0.5f);
      ASSERT_EQ(out.At(i, 0), in.At(i, 0) * factor) << className << " frame " << i;
      ASSERT_EQ(out.At(i, 1), in.At(i, 1) * factor) << className << " frame " << i;
    }
  }
}

// --class takes a name as given, in any case, or the number --list prints;
// a number that is no audio class is refused with the classes there are.
TEST(RenderTool, ClassByNameInAnyCaseOrByNumber) {
  ScratchDir dir;
  WriteAudio(dir / "in.wav", Noise(48000, 500));
  // The first of each pair goes to --class, the second is the name the report has to show. "+1" is
  // read as the number 1.
  const std::pair<const char*, const char*> chosen[] = {
      {"Fixture Split", "Fixture Split"},
      {"fixture split", "Fixture Split"},
      {"FIXTURE GAIN", "Fixture Gain"},
      {"1", "Fixture Split"},
      {"0", "Fixture Gain"},
      {"+1", "Fixture Split"},
  };
  for (const auto& [given, name] : chosen) {
    const auto r = RunTool(WithFixture({"--class", given, dir / "in.wav", dir / "out.wav"}));
    EXPECT_EQ(r.exitCode, 0) << given << ": " << r.err;
    EXPECT_NE(r.out.find("plug-in \"" + std::string(name) + "\" from"), std::string::npos)
        << given << ": " << r.out;
    // Removed after each run, so that the absence of the file means something for the refused
    // classes below.
    std::remove((dir / "out.wav").c_str());
  }
  const std::string known = "(it has 0 \"Fixture Gain\", 1 \"Fixture Split\")";
  // Number 2 is in the bundle but is no audio class, so it is refused like a number out of range.
  // "-1" is taken as a number, not as a name, and "Fixture" shows that the beginning of a name is
  // not enough.
  const std::pair<const char*, std::string> refused[] = {
      {"2", "has no audio class number 2 " + known},  // the controller class
      {"-1", "has no audio class number -1 " + known},
      {"Fixture", "has no class \"Fixture\" " + known},
  };
  for (const auto& [given, message] : refused) {
    const auto r = RunTool(WithFixture({"--class", given, dir / "in.wav", dir / "out.wav"}));
    EXPECT_EQ(r.exitCode, 1) << given;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_FALSE(FileExists(dir / "out.wav"));
  }
}

// The raw component state and the preset file (chosen by the extension, in
// any case) both carry the settings from one render to the next, with the
// plug-in in one object and with a separate edit controller.
TEST(RenderTool, SavedStateReproducesTheRender) {
  for (const char* className : kClasses) {
    for (const char* name : {"state.bin", "state.vstpreset", "State.VSTPRESET"}) {
      SCOPED_TRACE(std::string(className) + ", " + name);
      ScratchDir dir;
      const Audio in = Noise(44100, 2000);
      WriteAudio(dir / "in.wav", in);
      // The second render gets no --set, so the factor of -0.3 can reach it through the saved file
      // alone.
      auto r = RunTool(WithFixture({"--class", className, "--set", "Gain=0.3", "--set", "Invert=on",
                                    "--state-out", dir / name, dir / "in.wav", dir / "first.wav"}));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const bool preset = std::string(name) != "state.bin";
      // rfind from position 0 can match at the start and nowhere else, so this asks whether the
      // file begins with VST3. The check works both ways: a preset must begin so, the raw state
      // must not.
      EXPECT_EQ(ReadText(dir / name).rfind("VST3", 0) == 0, preset);
      r = RunTool(WithFixture(
          {"--class", className, "--state-in", dir / name, dir / "in.wav", dir / "second.wav"}));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const Audio first = ReadAudio(dir / "first.wav"), second = ReadAudio(dir / "second.wav");
      EXPECT_EQ(first.samples, second.samples);
      // That the two renders agree would also be true if both had ignored the settings, so the
      // second is measured against the input as well.
      expectScaled(in, second, -0.3f);
    }
  }
}

TEST(RenderTool, OutputFormatFollowsTheExtensionAndBitDepth) {
  struct Case {
    std::string name;
    std::vector<std::string> extra;
    int format;
  };
  // Without --bit-depth, WAV and AIFF keep the float width of the input, while FLAC, which has no
  // float form, gets 24 bits. "out.WAV" has the extension matched in any case.
  const Case cases[] = {
      {"out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
      {"out.wav", {"--bit-depth", "16", "--dither", "none"}, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {"out.WAV", {"--bit-depth", "24"}, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
      {"out.aiff", {}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
      {"out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
      {"out.flac", {"--bit-depth", "16", "--dither", "none"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
      {"out.ogg", {}, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    Audio in = Noise(48000, 4800);
    // Halved, the noise stays within 0.25 of zero, far from full scale.
    for (auto& s : in.samples) s *= 0.5f;
    WriteAudio(dir / "in.wav", in);
    auto args = c.extra;
    args.insert(args.end(), {dir / "in.wav", dir / c.name});
    const auto r = RunTool(WithFixture(args));
    ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
    const Audio out = ReadAudio(dir / c.name);
    EXPECT_EQ(out.format, c.format) << c.name;
    EXPECT_EQ(out.rate, 48000) << c.name;
    EXPECT_EQ(out.channels, 2) << c.name;
    // Float output must be identical and integer output close. For Ogg Vorbis, which is lossy, the
    // type, rate and channel count above are all that is checked.
    if ((c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT) {
      EXPECT_EQ(out.samples, in.samples) << c.name;
    } else if ((c.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_OGG) {
      // One step of the integer format: full scale is 32768 steps at 16 bits and 8388608 at 24.
      // The 24-bit cases do not turn dither off and still have to stay within one step of the
      // input.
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
      // A 16-bit output (the input's width) without dither keeps every sample.
      {"in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, {"--dither", "none"}},
      {"in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 2, {}},
      {"in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, {}},
      {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, {"--upmix"}},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    Audio in = Noise(44100, 4410, c.channels);
    in.format = c.format;
    WriteAudio(dir / c.name, in);
    // Writing already changes the samples, by rounding to 16 bits or by Vorbis coding. The render
    // is therefore compared with what the file holds, not with the noise it was made from.
    const Audio decoded = ReadAudio(dir / c.name);  // what libsndfile reads back
    auto args = c.extra;
    args.insert(args.end(), {dir / c.name, dir / "out.wav"});
    const auto r = RunTool(WithFixture(args));
    ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
    const Audio out = ReadAudio(dir / "out.wav");
    ASSERT_EQ(out.Frames(), decoded.Frames()) << c.name;
    for (long i = 0; i < out.Frames(); ++i) {
      for (int ch = 0; ch < 2; ++ch) {
        // A mono input has to appear on both sides at its full level, so channel 0 is the
        // reference for left and right alike.
        ASSERT_EQ(out.At(i, ch), decoded.At(i, c.channels == 1 ? 0 : ch)) << c.name << " " << i;
      }
    }
  }
}

TEST(RenderTool, DemoRendersWithoutAnInputFile) {
  // To the file named, or to sondrel-demo.wav in the working folder.
  ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    std::string written;
  };
  // The second case names no file, so where it lands depends on the working folder that RunTool is
  // given below. The names differ, so neither run can pass on the other's file.
  for (const Case& c : {Case{{"--demo", dir / "demo.wav"}, dir / "demo.wav"},
                        Case{{"--demo"}, dir / "sondrel-demo.wav"}}) {
    SCOPED_TRACE(c.written);
    const auto r = RunTool(WithFixture(c.args), dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("from the demo signal"), std::string::npos) << r.out;
    const Audio out = ReadAudio(c.written);
    EXPECT_EQ(out.rate, 48000);
    // More than 192000 frames, which is over four seconds at 48000 Hz. It has to stop the test on
    // failure, because the loop below reads the first 48000 frames unchecked.
    ASSERT_GT(out.Frames(), 4 * 48000);
    // The first part is panned hard left: the right channel is silent there.
    double left = 0, right = 0, peak = 0;
    for (long i = 0; i < 48000; ++i) {
      left += std::fabs(out.At(i, 0));
      right += std::fabs(out.At(i, 1));
    }
    for (float s : out.samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    // This is a sum over 48000 samples, so 100 asks for an average level of just over 0.002:
    // enough to tell a signal from silence.
    EXPECT_GT(left, 100.0);
    // The plug-in runs with its defaults, gain 1 and not inverted, so silence in the demo signal
    // must come out as exact zeros.
    EXPECT_EQ(right, 0.0);
    EXPECT_LT(peak, 0.7);  // room for a crossfeed that adds both sides
  }
}

TEST(RenderTool, ListShowsClassesAndParameters) {
  const auto r = RunTool(WithFixture({"--list"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Two of the expected texts end in a newline, which fixes the end of the line: nothing may
  // follow the default value in the plain listing.
  for (const char* expected :
       {"vendor \"Fixture Works\"", "class 0: \"Fixture Gain\"", "category \"Audio Module Class\"",
        "0 \"Gain\": 0 to 2, continuous, default \"1.000\"\n",
        "1 \"Invert\": 0 to 1, 2 values, default \"off\"\n", "values: \"off\", \"on\"",
        "class 1: \"Fixture Split\"", "class 2: \"Fixture Split Controller\"",
        "category \"Component Controller Class\"", "without --bundle"}) {
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
  }
  // Binary-interface words only when asked for.
  for (const char* word : {"cardinality", "flags", "steps", "class ID"}) {
    EXPECT_EQ(r.out.find(word), std::string::npos) << word << "\n" << r.out;
  }
  // Words that the plain listing must leave out have to be there with --verbose, so they are
  // hidden rather than lost.
  const auto verbose = RunTool(WithFixture({"--list", "--verbose"}));
  ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
  for (const char* expected : {"cardinality", "class ID", "now \"1.000\"", "automatable"}) {
    EXPECT_NE(verbose.out.find(expected), std::string::npos) << expected << "\n" << verbose.out;
  }
}

TEST(RenderTool, HelpAndVersionSpeakPlainly) {
  // Run without WithFixture, since help has to work when no bundle is named.
  const auto help = RunTool({"--help"});
  ASSERT_EQ(help.exitCode, 0) << help.err;
  for (const char* expected :
       {"--set NAME=VALUE", "one value per --set", "--block-size FRAMES", "--bundle FILE",
        "Examples:", "Exit codes:", "Without --bundle", "--allow-clip", "--normalize DBFS",
        "Read: WAV, W64, RF64, FLAC, AIFF, CAF, AU, Ogg Vorbis, Opus, MP3",
        "written: .wav, .flac, .aiff, .ogg, .opus, .mp3", "--dither tpdf|none",
        "--class NAME|NUMBER", "a .vstpreset file"}) {
    EXPECT_NE(help.out.find(expected), std::string::npos) << expected << "\n" << help.out;
  }
  // Placeholders have to say what belongs there, as NAME=VALUE or FILE do; the word TEXT may not
  // occur anywhere in the help.
  EXPECT_EQ(help.out.find("TEXT"), std::string::npos) << help.out;
  const auto version = RunTool(WithFixture({"--version"}));
  ASSERT_EQ(version.exitCode, 0) << version.err;
  // A result of 0 from rfind at position 0 means the output begins with this line. Adjacent
  // literals are joined, so SONDREL_VERSION has to be a string literal.
  EXPECT_EQ(version.out.rfind("sondrel-render " SONDREL_VERSION "\n", 0), 0u) << version.out;
  // With a bundle given, the version report also tells which plug-in and which file are in use.
  EXPECT_NE(version.out.find("\"Fixture Gain\""), std::string::npos) << version.out;
  EXPECT_NE(version.out.find(kFixture), std::string::npos) << version.out;
}

TEST(RenderTool, ResponseOfAGainIsFlatOnTheDirectPathsAndSilentAcross) {
  ScratchDir dir;
  // No audio file is named, so --response alone has to be enough for a run. Given twice, it writes
  // two files, each in the type its extension asks for.
  const auto r = RunTool(
      WithFixture({"--set", "Gain=0.5", "--response", dir / "r.csv", "--response", dir / "r.svg"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string csv = ReadText(dir / "r.csv");
  ASSERT_EQ(csv.rfind("frequency_hz,", 0), 0u) << csv.substr(0, 100);
  // About -6.02 dB. A plain gain treats all frequencies alike, so each row is held to this one
  // value.
  const double expectedDb = 20 * std::log10(0.5);
  int rows = 0;
  double firstF = 0, lastF = 0;
  // Steps over the heading line to the first row of numbers.
  size_t pos = csv.find('\n') + 1;
  while (pos < csv.size()) {
    const size_t eol = csv.find('\n', pos);
    std::string line = csv.substr(pos, eol - pos);
    pos = eol + 1;
    std::vector<std::string> fields;
    size_t start = 0;
    // Each turn takes the field before the next comma, and the rest of the line is added after the
    // loop. Four commas thus give five fields: the frequency, then a direct and a cross path for
    // each of two channels.
    for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1) {
      fields.push_back(line.substr(start, comma - start));
    }
    fields.push_back(line.substr(start));
    // Fatal on failure, because the fields are used by index from here on.
    ASSERT_EQ(fields.size(), 5u) << line;
    const double f = ParseNumber(fields[0]);
    if (rows == 0) firstF = f;
    lastF = f;
    EXPECT_NEAR(ParseNumber(fields[1]), expectedDb, 1e-6) << line;
    // A cross path through a gain carries nothing. Its level has no finite value in decibels and
    // is written as the text -Inf, so it is compared as text.
    EXPECT_EQ(fields[2], "-Inf") << line;
    EXPECT_NEAR(ParseNumber(fields[3]), expectedDb, 1e-6) << line;
    EXPECT_EQ(fields[4], "-Inf") << line;
    ++rows;
  }
  EXPECT_GT(rows, 50);
  // The rows run from 20 Hz up to half the sample rate, 48000 / 2 = 24000.
  EXPECT_DOUBLE_EQ(firstF, 20);
  EXPECT_NEAR(lastF, 24000, 1e-6);  // the demo's rate when no input is given
  const std::string svg = ReadText(dir / "r.svg");
  // The silent path has to stay in the plot under a label that says so, rather than be left out.
  for (const char* expected : {"<svg xmlns=\"http://www.w3.org/2000/svg\"", "Frequency (Hz)",
                               "Magnitude (dB)", "left in to left out (direct)",
                               "right in to left out (cross) (silent)", "<polyline", "</svg>"}) {
    EXPECT_NE(svg.find(expected), std::string::npos) << expected;
  }
}

// Each mistake: one line on stderr naming it, the exit code of its kind, and
// the folder exactly as before: no file created, removed or changed, the
// input untouched.
TEST(RenderTool, BadInvocationsFailWithOneLineAndTouchNothing) {
  // The folder is set up once and shared by all cases, which works because no case may change it.
  // A new file for a case belongs here, before the first snapshot is taken.
  ScratchDir dir;
  const std::string good = dir / "good.wav", out = dir / "out.wav";
  WriteAudio(good, Noise(48000, 1000));
  Audio mono = Noise(48000, 1000, 1);
  WriteAudio(dir / "mono.wav", mono);
  WriteAudio(dir / "three.wav", Noise(48000, 1000, 3));
  // The rate is one that the fixture refuses, so this readable file fails later than the
  // unreadable ones.
  WriteAudio(dir / "slow.wav", Noise(4000, 1000));
  WriteText(dir / "noise.wav", "this is not audio");
  WriteText(dir / "bad-auto.txt", "0.1 Gain 0.5\n# fine\nsoon Gain 0.5\n");
  WriteText(dir / "short-auto.txt", "0.1 Gain 0.5\n\n0.2 Gain\n");
  WriteText(dir / "unknown-auto.txt", "0.1 Volume 0.5\n");
  WriteText(dir / "backwards-auto.txt", "0.2 Gain 0.5\n0.1 Gain 1\n");
  WriteText(dir / "auto.txt", "0.01 Gain 0.5\n");
  WriteText(dir / "state.bin", "XXXX and then some bytes");
  // A 1 and 309 zeros make 310 characters and a value above the largest double, about 1.8e308.
  WriteText(dir / "huge-auto.txt", "0.01 Gain 1" + std::string(309, '0') + "\n");
  WriteText(dir / "step-auto.txt", "0.01 Invert 0.5\n");
  // A folder with an audio extension, which its name alone does not give away.
  ASSERT_EQ(mkdir((dir / "sub.wav").c_str(), 0755), 0);
  // This link and the hard link below lead to the same data as good.wav under other names, so
  // comparing paths as text would not find that the output is the input.
  ASSERT_EQ(symlink("good.wav", (dir / "link-to-good.wav").c_str()), 0);
  ASSERT_EQ(link(good.c_str(), (dir / "hard-link-to-good.wav").c_str()), 0);
  // Nothing is there to overwrite, yet writing through the link would create nowhere.wav, so the
  // link has to be refused and the target must not appear.
  ASSERT_EQ(symlink("nowhere.wav", (dir / "dangling.wav").c_str()), 0);
  // Opening a FIFO for writing would wait for a reader, so the tool has to refuse it by its kind
  // instead of hanging the test.
  ASSERT_EQ(mkfifo((dir / "fifo.wav").c_str(), 0644), 0);

  // Exit code 2 is for a command line that is wrong in itself, including an output that is also an
  // input or is a folder. Exit code 1 is for what shows once files, bundle and values are used:
  // "--set Gain" is 2, but an unknown parameter is 1, since the plug-in has to be asked.
  constexpr int kFailed = 1, kUsage = 2;
  struct Case {
    std::vector<std::string> args;
    // A part of the line expected on standard error, not the whole of it.
    std::string message;
    int exitCode;
  };
  // The slash binds tighter than the plus, so `"cannot read " + dir / "noise.wav"` builds the path
  // first, and `dir / "sub.wav is a directory"` is path and message in one string. Where a case
  // has two mistakes, the message fixes which is named: state.bin is no usable state, but with
  // good.wav alone the missing output has to be reported, so the arguments are judged before the
  // state is loaded.
  const Case cases[] = {
      // One file is an input without an output, never an output for the demo.
      {{good}, "missing output file after " + good, kUsage},
      {{"--response", dir / "r.svg", good}, "missing output file after " + good, kUsage},
      {{"--state-in", dir / "state.bin", good}, "missing output file after " + good, kUsage},
      {{}, "no files given", kUsage},
      {{good, out, dir / "more.wav"}, "too many files", kUsage},
      {{"--demo", good, out}, "give only the output file", kUsage},
      // An output that is an input, by any name, or another output.
      {{good, good}, "refusing to write " + good + ": it is the input", kUsage},
      {{good, dir / "link-to-good.wav"}, "it is the input " + good, kUsage},
      {{dir / "link-to-good.wav", good}, "it is the input", kUsage},
      {{good, dir / "hard-link-to-good.wav"}, "it is the input " + good, kUsage},
      {{good, dir / "./good.wav"}, "it is the input", kUsage},
      {{"--automation", dir / "auto.txt", "--state-out", dir / "auto.txt", good, out},
       "it is the input",
       kUsage},
      {{"--state-in", dir / "state.bin", "--state-out", dir / "state.bin", good, out},
       "it is the input " + dir / "state.bin",
       kUsage},
      {{"--state-out", out, good, out}, "refusing to write " + out + " twice", kUsage},
      {{"--response", dir / "r.csv", "--response", dir / "r.csv"}, "twice", kUsage},
      {{good, dir / "dangling.wav"}, "symbolic link to a missing file", kFailed},
      {{good, dir.Path()}, dir.Path() + " is a directory", kUsage},
      {{good, dir / "sub.wav"}, dir / "sub.wav is a directory", kUsage},
      {{good, dir / "fifo.wav"},
       "cannot write " + dir / "fifo.wav" + ": it is not a regular file",
       kFailed},
      // Unreadable inputs.
      {{dir / "missing.wav", out},
       "cannot read " + dir / "missing.wav" + ": No such file",
       kFailed},
      {{dir / "noise.wav", out}, "cannot read " + dir / "noise.wav" + ": ", kFailed},
      {{dir / "mono.wav", out}, "is mono", kFailed},
      {{dir / "three.wav", out}, "has 3 channels", kFailed},
      // Options.
      {{good, dir / "out.mp9"}, "unknown output format", kUsage},
      {{"--bit-depth", "32", good, dir / "out.flac"}, "FLAC holds at most 24-bit", kUsage},
      {{"--bit-depth", "20", good, out}, "bit depth 20 is not one of 16, 24 or 32", kUsage},
      {{"--block-size", "lots", good, out}, "block size lots is not a whole number", kUsage},
      {{"--block-size", "0", good, out}, "block size 0 is not a whole number", kUsage},
      {{"--gain", "loud", good, out}, "--gain loud is not a number of decibels", kUsage},
      {{"--gain", "1000", good, out}, "--gain 1000 is not a number of decibels", kUsage},
      {{"--normalize", "3", good, out}, "--normalize 3 is not a number of decibels", kUsage},
      {{"--gain", "-3", "--normalize", "-1", good, out}, "give one of them", kUsage},
      {{"--response", dir / "r.png", good, out}, "must end in .svg or .csv", kUsage},
      {{"--jobs", "4", good, out}, "need --output-dir", kUsage},
      // Batches.
      {{"--output-dir", dir / "o"}, "--output-dir needs input files", kUsage},
      {{"--output-dir", dir / "o", "--demo", good}, "leave out --output-dir", kUsage},
      {{"--output-dir", dir / "o", "--state-out", dir / "s.bin", good},
       "describe one render",
       kUsage},
      {{"--output-dir", dir / "o", "--jobs", "0", good}, "--jobs 0 is not a whole number", kUsage},
      {{"--output-dir", dir / "o", "--format", "wma", good}, "--format wma is not one of", kUsage},
      {{"--output-dir", dir / "o", "--format", "flac", "--bit-depth", "32", good},
       "FLAC holds at most 24-bit",
       kUsage},
      {{"--frobnicate", good, out}, "--frobnicate", kUsage},
      // The bundle, the class and the values.
      {{"--bundle", NOT_A_MODULE, good, out}, "is not a VST 3 module", kFailed},
      {{"--bundle", dir.Path(), good, out}, "is not a VST 3 bundle", kFailed},
      {{"--class", "Fixture Loud", good, out}, "has no class \"Fixture Loud\"", kFailed},
      {{"--set", "Volume=3", good, out}, "unknown parameter \"Volume\"", kFailed},
      {{"--set", "Gain", good, out}, "expected NAME=VALUE", kUsage},
      {{"--set", "Gain=loud", good, out},
       "the plug-in rejects \"loud\" as a value of \"Gain\"",
       kFailed},
      {{"--set", "Invert=maybe", good, out}, "(one of \"off\", \"on\")", kFailed},
      {{"--set", "Gain=5", good, out}, "\"5\" is outside the range of \"Gain\" (0 to 2)", kFailed},
      {{"--set", "Gain=-0.5", good, out}, "\"-0.5\" is outside the range of \"Gain\"", kFailed},
      {{"--set", "Invert=2", good, out},
       "\"2\" is outside the range of \"Invert\" (0 to 1: \"off\", \"on\")",
       kFailed},
      // Values that are no number in range, or between two steps.
      {{"--set", "Gain=1" + std::string(309, '0'), good, out},
       "the value for \"Gain\" is 310 characters long",
       kFailed},
      {{"--set", "Gain=-1" + std::string(309, '0'), good, out}, "characters long", kFailed},
      {{"--set", "Gain=1e309", good, out}, "\"1e309\" is not a finite number", kFailed},
      {{"--set", "Gain=-1e400", good, out}, "\"-1e400\" is not a finite number", kFailed},
      {{"--set", "Gain=nan", good, out}, "\"nan\" is not a finite number", kFailed},
      {{"--set", "Invert=0.5", good, out},
       "\"0.5\" is not one of the steps of \"Invert\" (0 \"off\", 1 \"on\")",
       kFailed},
      {{"--automation", dir / "huge-auto.txt", good, out},
       "huge-auto.txt:1: the value for \"Gain\"",
       kFailed},
      {{"--automation", dir / "step-auto.txt", good, out},
       "step-auto.txt:1: \"0.5\" is not one of the steps",
       kFailed},
      {{dir / "slow.wav", out}, "refuses to process at a sample rate of 4000 Hz", kFailed},
      // Automation and state files.
      {{"--automation", dir / "bad-auto.txt", good, out}, "bad-auto.txt:3: time \"soon\"", kFailed},
      {{"--automation", dir / "short-auto.txt", good, out},
       "short-auto.txt:3: missing value",
       kFailed},
      {{"--automation", dir / "unknown-auto.txt", good, out},
       "unknown-auto.txt:1: unknown parameter \"Volume\"",
       kFailed},
      {{"--automation", dir / "backwards-auto.txt", good, out},
       "backwards-auto.txt:2: time 0.1 is before the time of line 1",
       kFailed},
      {{"--automation", dir / "none.txt", good, out}, "cannot read " + dir / "none.txt", kFailed},
      {{"--state-in", dir / "state.bin", good, out}, "refuses the saved state", kFailed},
      // Outputs that cannot be written.
      {{good, dir / "no-such-folder/out.wav"},
       "cannot write " + dir / "no-such-folder/out.wav",
       kFailed},
      {{"--state-out", dir / "no-such-folder/s.bin", good, out}, "cannot write", kFailed},
  };
  // Taken after the setup and with permission bits, so a changed mode counts as a change too.
  const auto before = Snapshot(dir.Path());
  for (const auto& c : cases) {
    // Cases that test the bundle bring their own --bundle, and WithFixture leaves those as they
    // are.
    const auto r = RunTool(WithFixture(c.args));
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Exactly one newline, so neither a second message nor a usage text may follow the first.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("sondrel-render: ", 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
    // Compared after each case, so that a leftover is reported first under the arguments that made
    // it.
    EXPECT_EQ(Snapshot(dir.Path()), before);
  }
}

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {

TEST(RenderTool, InterruptedRenderLeavesNoOutput) {
  // A render stopped in the middle, while its pending files exist.
  ScratchDir dir;
  int feeder = -1;
  // The input is a FIFO that gets the start of a WAV file and then nothing more, so the render
  // cannot finish before the signal arrives, however fast the machine is.
  const int pid = StartToolOnAStalledInput(
      WithFixture({"--state-out", dir / "s.bin", dir / "input.wav", dir / "out.wav"}),
      dir / "input.wav", Noise(48000, 48000), feeder);
  bool pending = false;
  // Looks up to 500 times, 10 ms apart, so for about five seconds, and stops at the first pending
  // file. Signalling earlier could hit the tool before there is anything to clean up, and the test
  // would prove nothing.
  for (int i = 0; i < 500 && !pending; ++i) {
    for (const auto& name : dir.Entries())
      pending = pending || name.find(".sondrel-partial-") != std::string::npos;
    if (!pending) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(pending) << "the render never started";
  kill(pid, SIGTERM);
  int status = 0;
  // The folder may be looked at only after the process has ended, since it can still be removing
  // files until then.
  waitpid(pid, &status, 0);
  // Closed after the wait, because closing it earlier would end the tool's input and let the
  // render go on to its end or to an error of its own.
  close(feeder);
  // The tool has to die of SIGTERM itself, not exit with a code after cleaning up, so that whoever
  // started it can see that it was interrupted.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  const auto left = dir.Entries();
  // What remains is the FIFO: no pending file, no state file and no output under its final name.
  EXPECT_EQ(left, std::vector<std::string>{"input.wav"});
}

}  // namespace
}  // namespace render_test
