// The render tool never loses a user's data and says what it did: replaced
// outputs keep their permissions, links are written through, a killed run's
// leftovers are recognisable and cleaned up, short inputs and clipping are
// reported, and two renders of the same input are the same bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "fixture_args.h"
#include "render_harness.h"

namespace render_test {
namespace {

// Runs the render tool in scratch directories and compares its exit code, messages and files with
// values worked out in the test itself. Across these tests 0 means success, 1 a render that
// failed, and 3 an output that was rendered but has a problem the user did not allow, such as
// clipping or missing input frames. The allow options turn 3 into 0 but do not silence the
// warning. Tests on replacement, killed runs and failed writes also look at the directory, since
// leftovers and lost outputs show there and not in the exit code.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test; the
// suffix after the last dash may be anything. For the output "a.wav" the name has to begin with
// ".a.wav." and the partial marker.
bool isPartial(const std::string& name, const std::string& output) {
  return name.rfind("." + output + ".sondrel-partial-", 0) == 0;
}

TEST(RenderSafety, ReplacingAnOutputKeepsItsPermissionBits) {
  // 0664 is the telling case: under the common umask 022 a newly created file has no group write
  // bit, so the mode must be carried over explicitly.
  for (const mode_t mode : {0600, 0640, 0664}) {
    ScratchDir dir;
    const Audio in = Noise(48000, 1000);
    WriteAudio(dir / "in.wav", in);
    WriteText(dir / "out.wav", "an older render");
    chmod((dir / "out.wav").c_str(), mode);
    const auto r = RunTool(WithFixture({"--set", "Gain=0.5", dir / "in.wav", dir / "out.wav"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(modeOf(dir / "out.wav"), mode);
    // The old content was plain text, so a readable frame count shows that the file really was
    // replaced.
    EXPECT_EQ(ReadAudio(dir / "out.wav").Frames(), in.Frames());
  }
}

TEST(RenderSafety, ASymbolicLinkAsOutputIsWrittenThroughToItsTarget) {
  ScratchDir dir;
  ASSERT_EQ(mkdir((dir / "renders").c_str(), 0755), 0);
  WriteAudio(dir / "in.wav", Noise(48000, 1000));
  WriteText(dir / "renders/real.wav", "an older render");
  // A relative target is resolved from the directory of the link, not from the working directory
  // of the tool.
  ASSERT_EQ(symlink("renders/real.wav", (dir / "link.wav").c_str()), 0);
  const auto r = RunTool(WithFixture({dir / "in.wav", dir / "link.wav"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  struct stat st {};
  // lstat describes the link itself; stat would follow it and report a regular file either way.
  ASSERT_EQ(lstat((dir / "link.wav").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
  EXPECT_EQ(ReadAudio(dir / "renders/real.wav").Frames(), 1000);
}

TEST(RenderSafety, AKilledRunLeavesANamedPartialThatTheNextRunRemoves) {
  ScratchDir dir;
  WriteAudio(dir / "short.wav", Noise(48000, 100));
  int feeder = -1;
  const int pid =
      StartToolOnAStalledInput(WithFixture({dir / "song.wav", dir / "song-crossfed.wav"}),
                               dir / "song.wav", Noise(48000, 48000), feeder);
  std::string partial;
  // Polls for up to about 5 s (500 waits of 10 ms), since the partial appears at some moment after
  // the process starts.
  for (int i = 0; i < 500 && partial.empty(); ++i) {
    for (const auto& name : dir.Entries()) {
      if (isPartial(name, "song-crossfed.wav")) partial = name;
    }
    if (partial.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(partial.empty()) << "the render never started";
  // SIGKILL cannot be caught, so the tool gets no chance to remove its partial.
  kill(pid, SIGKILL);
  // Waiting until the process is gone also means its file locks are released, so the next run
  // finds the partial without a living owner.
  waitpid(pid, nullptr, 0);
  close(feeder);
  ASSERT_TRUE(FileExists(dir / partial));

  // A partial whose writer still lives (it holds the lock) and files that are
  // not ours stay; the killed run's partial goes, and the run says so.
  WriteText(dir / ".other.wav.sondrel-partial-AbC123", "still being written");
  // A lock from flock belongs to this open file, so the tool, which opens the file for itself,
  // meets it as a conflict. Read access is enough for taking it.
  const int held = open((dir / ".other.wav.sondrel-partial-AbC123").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  // This name lacks the dash and suffix after the marker, and the next one lacks the leading dot.
  // Both must fail the match for a partial.
  WriteText(dir / ".notes.sondrel-partial", "not one of ours");
  WriteText(dir / "mine.sondrel-partial-XYZ789", "not hidden: not ours");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Input and output differ from those of the killed run, so the cleanup has to cover the
  // directory and not just partials of its own output.
  const auto r = RunTool(WithFixture({dir / "short.wav", dir / "out.wav"}));
  // Closing drops the lock, so it must wait until the run is over.
  close(held);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("warning: removed " + dir / partial), std::string::npos) << r.err;
  EXPECT_FALSE(FileExists(dir / partial));
  EXPECT_TRUE(FileExists(dir / ".other.wav.sondrel-partial-AbC123"));
  EXPECT_TRUE(FileExists(dir / ".notes.sondrel-partial"));
  EXPECT_TRUE(FileExists(dir / "mine.sondrel-partial-XYZ789"));
}

TEST(RenderSafety, AnInputShorterThanItsHeaderIsReported) {
  struct Case {
    const char* name;
    int format;
  };
  const Case cases[] = {{"in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                        {"in-float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
                        {"in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
                        {"in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    Audio in = Noise(48000, 20000);
    in.format = c.format;
    WriteAudio(dir / c.name, in);
    const std::string whole = ReadText(dir / c.name);
    ASSERT_EQ(truncate((dir / c.name).c_str(), static_cast<off_t>(whole.size() / 2)), 0);
    // How many frames survive is measured, not calculated: in a compressed FLAC half the bytes
    // need not hold half the frames.
    const long left = ReadAudio(dir / c.name).Frames();
    ASSERT_LT(left, 20000);

    auto r = RunTool(WithFixture({dir / c.name, dir / "out.wav"}));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    const std::string expected = "20000 frames expected, " + std::to_string(left) + " read";
    EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
    EXPECT_EQ(ReadAudio(dir / "out.wav").Frames(), left);

    // This run replaces the output of the first one. Without the option, a short input may not
    // replace an existing file.
    r = RunTool(WithFixture({"--allow-short", dir / c.name, dir / "out.wav"}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
  }
}

TEST(RenderSafety, ClippingIsCountedAndIntegerOutputsFailUnlessAllowed) {
  ScratchDir dir;
  Audio in = Noise(48000, 4800);
  for (auto& s : in.samples) s *= 1.6f;  // -0.8 .. 0.8, doubled by the gain
  WriteAudio(dir / "in.wav", in);
  long over = 0;
  double peak = 0;
  for (float s : in.samples) {
    // Doubled in float, then widened, so that rounding happens as in float samples. Exactly 1.0
    // does not count as clipped.
    const double doubled = std::fabs(static_cast<double>(s * 2.0f));
    over += doubled > 1.0;
    peak = std::max(peak, doubled);
  }
  ASSERT_GT(over, 0);
  // Rounds to hundredths of a dB and cuts the text after two decimals: a peak of 1.6 gives 408 /
  // 100, "4.080000", then "+4.08 dBFS". The fixed plus sign is right because the assertion above
  // guarantees a peak over 1.
  std::string peakText = std::to_string(std::round(2000 * std::log10(peak)) / 100);
  peakText = "+" + peakText.substr(0, peakText.find('.') + 3) + " dBFS";

  struct Case {
    const char* name;
    std::vector<std::string> extra;
    bool clips;
  };
  // WAV and AIFF outputs are float unless a bit depth is given and can hold values beyond 1; FLAC
  // stores integers, so it clips without any option.
  const Case cases[] = {{"out16.wav", {"--bit-depth", "16"}, true},
                        {"out24.wav", {"--bit-depth", "24"}, true},
                        {"out.flac", {}, true},
                        {"float.wav", {}, false},
                        {"float.aiff", {}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool allow : {false, true}) {
      std::vector<std::string> args = {"--set", "Gain=2"};
      args.insert(args.end(), c.extra.begin(), c.extra.end());
      if (allow) args.push_back("--allow-clip");
      args.insert(args.end(), {dir / "in.wav", dir / c.name});
      const auto r = RunTool(WithFixture(args));
      // Reads as (clips and not allowed) ? 3 : 0, since && binds tighter than the conditional.
      EXPECT_EQ(r.exitCode, c.clips && !allow ? 3 : 0) << r.err;
      EXPECT_NE(r.out.find("peak " + peakText), std::string::npos) << r.out;
      if (c.clips) {
        EXPECT_NE(r.out.find(std::to_string(over) + " samples clipped"), std::string::npos)
            << r.out;
        EXPECT_NE(r.err.find("warning: " + std::to_string(over) + " samples of"), std::string::npos)
            << r.err;
      } else {
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadAudio(dir / c.name).samples[0], in.samples[0] * 2.0f);
      }
    }
  }
}

TEST(RenderSafety, GainAndNormalizeSetTheOutputLevel) {
  ScratchDir dir;
  Audio in = Noise(48000, 4800);
  WriteAudio(dir / "in.wav", in);
  auto r = RunTool(WithFixture({"--gain", "-6", dir / "in.wav", dir / "gain.wav"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Audio gained = ReadAudio(dir / "gain.wav");
  // About 0.5012. The product is formed in double and rounded to float once; a float factor could
  // differ in the last bit and fail the exact comparison.
  const double factor = std::pow(10.0, -6.0 / 20);
  for (size_t i = 0; i < in.samples.size(); ++i) {
    ASSERT_EQ(gained.samples[i], static_cast<float>(in.samples[i] * factor)) << i;
  }

  r = RunTool(WithFixture({"--set", "Gain=2", "--normalize", "-1", "--bit-depth", "16",
                           dir / "in.wav", dir / "norm.wav"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The target is a peak of about 0.891, reached after Gain=2 has been applied, so nothing exceeds
  // full scale.
  EXPECT_NE(r.out.find("peak -1.00 dBFS"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("no samples clipped"), std::string::npos) << r.out;
  double peak = 0;
  for (float s : ReadAudio(dir / "norm.wav").samples) peak = std::max(peak, std::fabs(1.0 * s));
  // One 16-bit step at this level is about 0.0003 dB, so the tolerance easily covers the rounding
  // to integers.
  EXPECT_NEAR(20 * std::log10(peak), -1.0, 0.01);
}

TEST(RenderSafety, TwoRendersOfTheSameInputAreTheSameBytes) {
  ScratchDir dir;
  WriteAudio(dir / "in.wav", Noise(44100, 30000));
  WriteText(dir / "auto.txt", "0.1 Gain 0.5 # halfway\n0.4 Invert on\n");
  for (const char* name : {"a.wav", "a16.wav", "a.flac", "a.aiff"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> args = {"--automation", dir / "auto.txt"};
    if (std::string(name) == "a16.wav") args.insert(args.end(), {"--bit-depth", "16"});
    args.insert(args.end(), {dir / "in.wav", dir / (std::string("1-") + name)});
    ASSERT_EQ(RunTool(WithFixture(args)).exitCode, 0);
    // Longer than one second, so a time stamp written into the file in whole seconds would differ
    // between the two runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a new time stamp
    // The output path is the last argument; replacing it keeps all the others identical.
    args.back() = dir / (std::string("2-") + name);
    ASSERT_EQ(RunTool(WithFixture(args)).exitCode, 0);
    EXPECT_EQ(ReadText(dir / (std::string("1-") + name)),
              ReadText(dir / (std::string("2-") + name)));
  }
}

TEST(RenderSafety, SoxReadsAFloatWavWithoutAWarning) {
  if (system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  ScratchDir dir;
  const Audio in = Noise(48000, 3000);
  WriteAudio(dir / "in.wav", in);
  ASSERT_EQ(RunTool(WithFixture({dir / "in.wav", dir / "out.wav"})).exitCode, 0);
  // The stat effect prints to standard error, as do warnings, so one redirect catches both.
  const std::string command = "sox " + dir / "out.wav" + " -n stat 2>" + dir / "sox.txt";
  ASSERT_EQ(system(command.c_str()), 0);
  EXPECT_EQ(ReadText(dir / "sox.txt").find("WARN"), std::string::npos) << ReadText(dir / "sox.txt");
  EXPECT_EQ(ReadAudio(dir / "out.wav").samples, in.samples);
}

TEST(RenderSafety, AutomationPastTheEndIsWarnedAbout) {
  ScratchDir dir;
  WriteAudio(dir / "in.wav", Noise(48000, 4800));  // 0.1 s
  WriteText(dir / "auto.txt", "# two points\n0.05 Gain 0.5\n\n0.2 Gain 1.5  # too late\n");
  const auto r =
      RunTool(WithFixture({"--automation", dir / "auto.txt", dir / "in.wav", dir / "out.wav"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("warning: " + dir / "auto.txt" +
                       ":4: the point at 0.2 s lies past the end of the audio (0.100 s)"),
            std::string::npos)
      << r.err;
}

TEST(RenderSafety, ManyPointsPastTheEndAreOneWarning) {
  ScratchDir dir;
  WriteAudio(dir / "in.wav", Noise(48000, 4800));  // 0.1 s
  std::string text = "0.05 Gain 0.5\n";
  for (int i = 0; i < 20000; ++i) text += "0.2 Gain 1.5\n";
  WriteText(dir / "auto.txt", text);
  const auto r =
      RunTool(WithFixture({"--automation", dir / "auto.txt", dir / "in.wav", dir / "out.wav"}));
  EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 1000);
  // Stops here if there are more lines, and prints just the first 1000 characters, so 20000
  // warnings would not flood the log.
  ASSERT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 1000);
  EXPECT_EQ(r.err, "sondrel-render: warning: " + dir / "auto.txt" +
                       ":2-20001: 20000 points, from 0.2 s on, lie past the end of the audio "
                       "(0.100 s) and have no effect\n");
}

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {

// Runs the tool with files limited to `bytes`: a write beyond fails as on a
// full disk (the signal that would end the process is ignored).
ToolResult runWithFileSizeLimit(const std::vector<std::string>& args, rlim_t bytes) {
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit limited = previous;
  // Lowers the soft limit alone. The hard limit stays, so the old value can be restored without
  // privileges.
  limited.rlim_cur = bytes;
  // An ignored signal stays ignored across fork and exec, so the tool inherits this and its write
  // fails with an error instead of ending the process.
  const auto handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limited);
  auto result = RunTool(args);
  // The limit goes back before the handler, so this process never runs under the limit with the
  // signal active.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, handler);
  return result;
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Advances by one character, so overlapping matches count as well.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(RenderSafety, AWriteFailingInTheMiddleIsReportedOnceAndKeepsTheOldOutput) {
  ScratchDir dir;
  // 5 MB of float output against a limit of 1 MB: the write fails after a
  // few chunks.
  WriteAudio(dir / "in.wav", Noise(48000, 640000));
  // Inputs are written before the limit is set, as the large one would exceed it itself. This one
  // renders to about 8 KB and fits.
  WriteAudio(dir / "short.wav", Noise(48000, 1000));
  WriteAudio(dir / "out.wav", Noise(48000, 100));
  const std::string earlier = ReadText(dir / "out.wav");

  auto r = runWithFileSizeLimit(WithFixture({dir / "in.wav", dir / "out.wav"}), 1 << 20);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // Once, even though the write fails with many chunks still to come.
  EXPECT_EQ(occurrences(r.err, "cannot write " + dir / "out.wav"), 1u) << r.err;
  EXPECT_EQ(ReadText(dir / "out.wav"), earlier);
  auto entries = dir.Entries();
  std::sort(entries.begin(), entries.end());
  // No partial is left: the tool lived to see the error and cleaned up after itself. Sorted first,
  // so directory order does not matter.
  EXPECT_EQ(entries, (std::vector<std::string>{"in.wav", "out.wav", "short.wav"}));

  // In a batch the file that fails is reported and the others are written.
  r = runWithFileSizeLimit(WithFixture({"--output-dir", dir / "batch", "--jobs", "2",
                                        dir / "in.wav", dir / "short.wav"}),
                           1 << 20);
  // One failed file decides the exit code of the whole batch, although the other succeeded.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(occurrences(r.err, "cannot write " + dir / "batch/in.wav"), 1u) << r.err;
  EXPECT_EQ(ReadAudio(dir / "batch/short.wav").Frames(), 1000);
  // Holds short.wav alone; the failed render left neither an output nor a partial.
  EXPECT_EQ(Snapshot(dir / "batch").size(), 1u);
}

}  // namespace
}  // namespace render_test
