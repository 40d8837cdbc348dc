// "-" as the input reads standard input and as the output writes standard
// output, as in `decoder | sondrel-render - - | player`: the audio is the
// same as between files, messages go to standard error, and a reader that
// goes away early is an error, not a crash.
#include <gtest/gtest.h>

#include "fixture_args.h"
#include "render_harness.h"

namespace render_test {
namespace {

// Each case renders through both pipes, reads the result back, pipes that result through the tool
// again and, for WAV output, compares it with a render between files. Even as 16-bit audio the
// 30000 stereo frames take 120000 bytes, more than a Linux pipe holds by default, so the input
// cannot sit in its pipe whole.
TEST(RenderPipes, AudioFromStandardInputToStandardOutputIsTheFilesAudio) {
  struct Case {
    int input;
    std::vector<std::string> extra;
    int output;  // as read back
  };
  const Case cases[] = {
      {SF_FORMAT_WAV | SF_FORMAT_PCM_16, {}, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_24, {}, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
      {SF_FORMAT_WAV | SF_FORMAT_FLOAT, {}, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
      {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, {"--format", "wav"}, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_16, {"--format", "ogg"}, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ScratchDir dir;
    Audio in = Noise(48000, 30000);
    in.format = c.input;
    in.tags = {{SF_STR_TITLE, "Piped"}, {SF_STR_ARTIST, "Someone"}};
    WriteAudio(dir / "in", in);
    auto args = c.extra;
    args.insert(args.end(), {"--set", "Gain=0.5", "-", "-"});
    const auto piped = RunToolOnPipes(WithFixture(args), ReadText(dir / "in"));
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    // The report is looked for on standard error, because standard output is carrying the audio.
    EXPECT_NE(piped.err.find("from standard input to standard output"), std::string::npos)
        << piped.err;
    // ReadAudio opens files by path. The name has no extension, so the type it finds comes from
    // the bytes themselves.
    WriteText(dir / "piped", piped.out);
    const Audio out = ReadAudio(dir / "piped");
    EXPECT_EQ(out.format, c.output);
    EXPECT_EQ(out.tags.at(SF_STR_TITLE), "Piped");
    EXPECT_EQ(out.tags.at(SF_STR_ARTIST), "Someone");
    // A stream whose lengths are left open is read to its end, not taken as
    // cut short.
    const auto again = RunToolOnPipes(WithFixture({"-", "-"}), piped.out);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.err.find("rendered 30000 frames"), std::string::npos) << again.err;
    // Ogg output is checked by type, tags and frame count; the sample comparison below is for the
    // WAV cases.
    if ((c.output & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG) continue;
    // The same samples as a render between files.
    const std::string ext = c.extra.empty() ? "wav" : c.extra[1];
    // No --format here, the extension picks the type: in the AIFF case extra[1] is "wav", which
    // gives file.wav.
    const auto r = RunTool(WithFixture({"--set", "Gain=0.5", dir / "in", dir / ("file." + ext)}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(out.samples, ReadAudio(dir / ("file." + ext)).samples);
  }
}

// Without --format the output takes over the input's type and width, so 24-bit WAV stays 24-bit
// WAV. FLAC would be taken over too, but it is refused on a pipe.
TEST(RenderPipes, AFileToStandardOutputTakesTheInputsTypeWhereAPipeCarriesIt) {
  ScratchDir dir;
  Audio in = Noise(48000, 4800);
  in.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
  WriteAudio(dir / "in.wav", in);
  auto r = RunToolOnPipes(WithFixture({dir / "in.wav", "-"}), "");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  WriteText(dir / "out", r.out);
  EXPECT_EQ(ReadAudio(dir / "out").format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);

  in.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  WriteAudio(dir / "in.flac", in);
  r = RunToolOnPipes(WithFixture({dir / "in.flac", "-"}), "");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("needs a file it can seek in"), std::string::npos) << r.err;
  // The refusal has to come before the first byte, or the reader would be left with the start of a
  // file.
  EXPECT_TRUE(r.out.empty());
}

TEST(RenderPipes, AReaderThatGoesAwayIsABrokenPipeError) {
  ScratchDir dir;
  // As float stereo this is about 3.8 MB, so a WAV render is still being written when the harness
  // closes its end.
  WriteAudio(dir / "in.wav", Noise(48000, 480000));
  for (const std::string type : {"wav", "ogg"}) {
    SCOPED_TRACE(type);
    const auto r = RunToolOnPipes(WithFixture({"--format", type, dir / "in.wav", "-"}), "", 4096);
    // Exit code 1 shows that the tool noticed the failed write itself. Had SIGPIPE ended it, the
    // harness would report 128 + 13 = 141.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write standard output"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("broken pipe"), std::string::npos) << r.err;
  }
}

TEST(RenderPipes, WhatStandardInputCannotDoIsSaid) {
  ScratchDir dir;
  Audio in = Noise(48000, 4800);
  in.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  WriteAudio(dir / "in.wav", in);
  // The request is wrong whatever the input holds, so this is a usage error with exit code 2.
  auto r = RunToolOnPipes(WithFixture({"--normalize", "-1", "-", dir / "out.wav"}),
                          ReadText(dir / "in.wav"));
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("standard input can be read once"), std::string::npos) << r.err;
  // With an empty string the harness closes the input at once, so the tool meets its end before
  // any header: a failed input, exit code 1.
  r = RunToolOnPipes(WithFixture({"-", dir / "out.wav"}), "");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("cannot read standard input"), std::string::npos) << r.err;
  EXPECT_FALSE(FileExists(dir / "out.wav"));
}

}  // namespace
}  // namespace render_test
