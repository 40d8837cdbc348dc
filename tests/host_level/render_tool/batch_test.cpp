// Batch renders into an output folder: the tree of inputs kept below it, the
// format changed on request, outputs that exist skipped, a bad file failing
// alone, and the same bytes whatever the number of jobs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fixture_args.h"
#include "render_harness.h"

namespace render_test {
namespace {

// music/ with a.wav, b.flac, album/c.wav, album/disc/d.aiff, and files that are
// not audio or hidden.
void makeLibrary(const ScratchDir& dir) {
  // Parents come before children, because mkdir creates one level at a time.
  for (const char* folder : {"music", "music/album", "music/album/disc"}) {
    ASSERT_EQ(mkdir((dir / folder).c_str(), 0755), 0);
  }
  int seed = 1;
  for (const char* name :
       {"music/a.wav", "music/b.flac", "music/album/c.wav", "music/album/disc/d.aiff"}) {
    // Each file gets its own noise and length, 6000, 7000, 8000 and 9000 frames in the order of
    // the list, so outputs that were swapped would show. Other tests rely on these lengths and on
    // there being four files.
    Audio audio = Noise(44100, 5000 + 1000 * seed, 2, static_cast<unsigned>(seed));
    const std::string n = name;
    if (n.ends_with(".flac")) audio.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    if (n.ends_with(".aiff")) audio.format = SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
    WriteAudio(dir / name, audio);
    ++seed;
  }
  WriteText(dir / "music/cover.jpg", "not audio");
  // This one has an audio extension, so only its leading dot can keep it out. If it were taken,
  // its text contents would make it fail and change the counts.
  WriteText(dir / "music/.hidden.wav", "hidden");
}

TEST(RenderBatch, RendersATreeKeepingPathsAndExtensions) {
  ScratchDir dir;
  makeLibrary(dir);
  const auto r = RunTool(WithFixture(
      {"--set", "Gain=0.5", "--output-dir", dir / "out", "--recursive", dir / "music"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The total matters as much as the successes: the picture and the hidden file must not be
  // counted as inputs at all.
  EXPECT_NE(r.out.find("rendered 4 of 4 files"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0 failed, 0 skipped"), std::string::npos) << r.out;
  for (const char* name : {"a.wav", "b.flac", "album/c.wav", "album/disc/d.aiff"}) {
    SCOPED_TRACE(name);
    const Audio in = ReadAudio(dir / (std::string("music/") + name));
    const Audio out = ReadAudio(dir / (std::string("out/") + name));
    ASSERT_EQ(out.Frames(), in.Frames());
    for (size_t i = 0; i < in.samples.size(); ++i) {
      // The tolerance is 2^-23, one step of a 24-bit integer, which leaves room for b.flac being
      // rounded to 24 bits.
      ASSERT_NEAR(out.samples[i], in.samples[i] * 0.5f, 1.0 / 8388608) << i;
    }
  }
  EXPECT_FALSE(FileExists(dir / "out/cover.jpg"));
  EXPECT_FALSE(FileExists(dir / "out/.hidden.wav"));
}

// b.flac already has the right extension but holds 24 bits, and d.aiff holds floats, so the test
// also shows --bit-depth reaching every file of the batch.
TEST(RenderBatch, FormatReplacesEveryExtension) {
  ScratchDir dir;
  makeLibrary(dir);
  const auto r = RunTool(WithFixture({"--output-dir", dir / "out", "--format", "flac",
                                      "--recursive", dir / "music", "--bit-depth", "16"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* name : {"a.flac", "b.flac", "album/c.flac", "album/disc/d.flac"}) {
    EXPECT_EQ(ReadAudio(dir / (std::string("out/") + name)).format,
              SF_FORMAT_FLAC | SF_FORMAT_PCM_16)
        << name;
  }
}

TEST(RenderBatch, ExistingOutputsAreSkippedUnlessOverwrite) {
  ScratchDir dir;
  makeLibrary(dir);
  ASSERT_EQ(mkdir((dir / "out").c_str(), 0755), 0);
  // Plain text serves as a marker: if it is unchanged the file was skipped, and once a.wav reads
  // as audio it was replaced.
  WriteText(dir / "out/a.wav", "an older render");
  auto r = RunTool(WithFixture({"--output-dir", dir / "out", "--recursive", dir / "music"}));
  // A skipped file is not a failure, so the exit code stays 0.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("rendered 3 of 4 files"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 skipped"), std::string::npos) << r.out;
  EXPECT_EQ(ReadText(dir / "out/a.wav"), "an older render");

  r = RunTool(
      WithFixture({"--output-dir", dir / "out", "--overwrite", "--recursive", dir / "music"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("rendered 4 of 4 files"), std::string::npos) << r.out;
  // 6000 is the length of a.wav from makeLibrary: 5000 + 1000 * 1.
  EXPECT_EQ(ReadAudio(dir / "out/a.wav").Frames(), 6000);
}

// The total of six is the four good files, broken.wav found in the folder and missing.wav named
// directly. One bad file is enough for exit code 1, even though the four others are rendered.
TEST(RenderBatch, ABadFileFailsAloneAndTheExitCodeSaysSo) {
  ScratchDir dir;
  makeLibrary(dir);
  WriteText(dir / "music/broken.wav", "this is not audio");
  const auto r = RunTool(WithFixture(
      {"--output-dir", dir / "out", "--recursive", dir / "music", dir / "missing.wav"}));
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.out.find("rendered 4 of 6 files"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 failed"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find(dir / "music/broken.wav" + ": cannot read"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(dir / "missing.wav" + ": no such file"), std::string::npos) << r.err;
  EXPECT_TRUE(FileExists(dir / "out/album/disc/d.aiff"));
  // A failed input must not leave an empty or partial output behind.
  EXPECT_FALSE(FileExists(dir / "out/broken.wav"));
}

TEST(RenderBatch, AFolderNeedsRecursive) {
  ScratchDir dir;
  makeLibrary(dir);
  const auto r =
      RunTool(WithFixture({"--output-dir", dir / "out", dir / "music", dir / "music/a.wav"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(dir / "music: a folder (--recursive"), std::string::npos) << r.err;
  // The folder is refused but the file named beside it is still rendered. It lands directly in
  // out, as only files found through a folder keep a path below it.
  EXPECT_TRUE(FileExists(dir / "out/a.wav"));
}

TEST(RenderBatch, TheInputFolderAsOutputFolderTouchesNothing) {
  ScratchDir dir;
  makeLibrary(dir);
  const auto before = Snapshot(dir.Path());
  const auto r =
      RunTool(WithFixture({"--output-dir", dir / "music", "--recursive", dir / "music"}));
  // Every output exists (it is its own input): all are skipped, none written.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("4 skipped"), std::string::npos) << r.out;
  EXPECT_EQ(Snapshot(dir.Path()), before);
  // With --overwrite the skip no longer protects the inputs, so the tool must notice that input
  // and output are the same file and refuse.
  const auto forced = RunTool(
      WithFixture({"--output-dir", dir / "music", "--overwrite", "--recursive", dir / "music"}));
  EXPECT_EQ(forced.exitCode, 1);
  EXPECT_NE(forced.err.find("it is the input"), std::string::npos) << forced.err;
  EXPECT_EQ(Snapshot(dir.Path()), before);
}

TEST(RenderBatch, TheOutputFolderInsideAnInputFolderIsNotAnInput) {
  ScratchDir dir;
  makeLibrary(dir);
  // The first run creates the output folder inside the input; the second finds four audio files in
  // it. Taking those as inputs would raise the count to eight and create crossfed/crossfed.
  // --overwrite makes the second run render again, not skip.
  for (int run = 0; run < 2; ++run) {
    const auto r = RunTool(WithFixture(
        {"--output-dir", dir / "music/crossfed", "--overwrite", "--recursive", dir / "music"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("rendered 4 of 4 files"), std::string::npos) << r.out;
  }
  EXPECT_FALSE(FileExists(dir / "music/crossfed/crossfed"));
}

TEST(RenderBatch, TheNumberOfJobsDoesNotChangeABit) {
  ScratchDir dir;
  makeLibrary(dir);
  // Three jobs for four files: files can be rendered side by side, and at least one job has to
  // take a second file.
  for (const char* jobs : {"1", "3"}) {
    const auto r = RunTool(WithFixture({"--output-dir", dir / (std::string("out") + jobs), "--jobs",
                                        jobs, "--recursive", dir / "music"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  EXPECT_EQ(Snapshot(dir / "out1"), Snapshot(dir / "out3"));
}

}  // namespace
}  // namespace render_test
