// What the render tool keeps of a user's file besides the plug-in's change:
// its tags, its sample width (rounded, and dithered below 24 bits), every
// type it reads, and clipping in lossy outputs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <set>

#include "fixture_args.h"
#include "render_harness.h"

namespace render_test {
namespace {

// Each test here writes generated noise in a chosen libsndfile format into a scratch folder, runs
// the render tool on it, and judges the exit code, the messages and the file read back. The tag
// tests share the two tables below: one supplies the tags written to the input, the other the
// words looked for in the tool's messages, with heldBy deciding which of the two checks a tag
// gets. The sample width tests compare format words, or measure the error of an integer output
// against a float render of the same input. The last tests cover levels above full scale and the
// file types a recursive run picks up.
const std::map<int, std::string> kAllTags = {
    {SF_STR_TITLE, "A Title"},       {SF_STR_COPYRIGHT, "(c) Someone"},
    {SF_STR_SOFTWARE, "a recorder"}, {SF_STR_ARTIST, "An Artist"},
    {SF_STR_COMMENT, "a comment"},   {SF_STR_DATE, "2024-05-06"},
    {SF_STR_ALBUM, "An Album"},      {SF_STR_LICENSE, "CC-BY"},
    {SF_STR_TRACKNUMBER, "7"},       {SF_STR_GENRE, "Jazz"}};

// The words the tool uses for tags in its messages. expectTagsCarried looks them up with at(),
// which throws on a missing key, so a tag added to kAllTags needs an entry here too.
const std::map<int, std::string> kTagNames = {{SF_STR_TITLE, "title"},
                                              {SF_STR_COPYRIGHT, "copyright"},
                                              {SF_STR_SOFTWARE, "software"},
                                              {SF_STR_ARTIST, "artist"},
                                              {SF_STR_COMMENT, "comment"},
                                              {SF_STR_DATE, "date"},
                                              {SF_STR_ALBUM, "album"},
                                              {SF_STR_LICENSE, "license"},
                                              {SF_STR_TRACKNUMBER, "track number"},
                                              {SF_STR_GENRE, "genre"}};

// The tags each output type keeps, as read back by libsndfile.
std::set<int> heldBy(const std::string& ext) {
  std::set<int> all;
  for (const auto& [type, text] : kAllTags) all.insert(type);
  // For WAV and MP3 the set starts full and loses what the type cannot hold, so a tag newly added
  // to kAllTags counts as held until it is erased here.
  if (ext == "wav") all.erase(SF_STR_LICENSE);
  if (ext == "mp3") {
    for (int type : {SF_STR_COPYRIGHT, SF_STR_LICENSE, SF_STR_SOFTWARE}) all.erase(type);
  }
  // AIFF is the other way round: a fixed list of five, so a new tag counts as dropped unless it is
  // added to the list.
  if (ext == "aiff") {
    return {SF_STR_TITLE, SF_STR_COPYRIGHT, SF_STR_SOFTWARE, SF_STR_ARTIST, SF_STR_COMMENT};
  }
  // FLAC, Ogg and Opus outputs come through here with all ten tags.
  return all;
}

Audio taggedInput(int format) {
  Audio in = Noise(48000, 4800);
  // Headroom for the lossy outputs: a decoded peak above full scale would make the tool exit with
  // 3, and the tag tests expect 0.
  for (auto& s : in.samples) s *= 0.5f;
  in.format = format;
  in.tags = kAllTags;
  return in;
}

// Every tag of `in` is in `out` where its type holds it (libsndfile adds
// its name to the software tag), and `err` names the others as dropped.
void expectTagsCarried(const Audio& in, const Audio& out, const std::string& ext,
                       const std::string& err) {
  const auto held = heldBy(ext);
  // Walks the tags the input file really kept, not kAllTags: a tag lost when the input was written
  // is not the tool's to carry or to report.
  for (const auto& [type, text] : in.tags) {
    const std::string& name = kTagNames.at(type);
    if (held.count(type) == 0) {
      EXPECT_NE(err.find(name), std::string::npos) << name << " not said to be dropped: " << err;
      continue;
    }
    // Stops here when the tag is absent, because the at() calls below would throw.
    ASSERT_EQ(out.tags.count(type), 1u) << name;
    if (type == SF_STR_DATE && ext == "mp3") {
      // ID3 keeps a year, and the rest is said to be lost.
      EXPECT_EQ(out.tags.at(type), text.substr(0, 4));
      EXPECT_NE(err.find("date (all but its year)"), std::string::npos) << err;
    } else if (type == SF_STR_SOFTWARE) {
      // rfind(text, 0) looks for the text at position 0 only, so this is a prefix test: "a
      // recorder" with something added after it passes.
      EXPECT_EQ(out.tags.at(type).rfind(text, 0), 0u) << out.tags.at(type);
    } else {
      EXPECT_EQ(out.tags.at(type), text) << name;
    }
  }
  // MP3 always counts as losing something, since a date is in its held set and still loses its
  // month and day. For the other types it depends on the input: FLAC to WAV drops the license,
  // while AIFF to WAV drops nothing, as WAV holds all five AIFF tags.
  const bool anyDropped =
      ext == "mp3" || std::any_of(in.tags.begin(), in.tags.end(),
                                  [&](const auto& tag) { return held.count(tag.first) == 0; });
  // Compares two booleans, so it also fails when the tool reports a loss that did not happen.
  EXPECT_EQ(err.find("cannot hold the") != std::string::npos, anyDropped) << err;
}

TEST(RenderFormats, TagsTravelToEveryOutputThatHoldsThem) {
  const std::pair<const char*, int> inputs[] = {{"in.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                                                {"in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
                                                {"in.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
                                                {"in.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}};
  for (const auto& [name, format] : inputs) {
    for (const std::string ext : {"wav", "aiff", "flac", "ogg", "opus", "mp3"}) {
      SCOPED_TRACE(std::string(name) + " -> " + ext);
      ScratchDir dir;
      WriteAudio(dir / name, taggedInput(format));
      const Audio in = ReadAudio(dir / name);  // the tags the input's type kept
      // Without any tags the loop in expectTagsCarried would have nothing to check and the case
      // would pass for no reason.
      ASSERT_FALSE(in.tags.empty());
      const auto r = RunTool(WithFixture({dir / name, dir / ("out." + ext)}));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      expectTagsCarried(in, ReadAudio(dir / ("out." + ext)), ext, r.err);
    }
  }
  // A batch carries them the same way.
  ScratchDir dir;
  // FLAC to AIFF makes the batch do both jobs at once: five of the ten tags must arrive and the
  // other five must be named as dropped.
  WriteAudio(dir / "in.flac", taggedInput(SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
  const auto r =
      RunTool(WithFixture({"--output-dir", dir / "out", "--format", "aiff", dir / "in.flac"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  expectTagsCarried(ReadAudio(dir / "in.flac"), ReadAudio(dir / "out/in.aiff"), "aiff", r.err);
}

// The width follows the input where the output type can hold it. Otherwise the table fixes the
// replacement: 8-bit WAV becomes 16-bit FLAC, float becomes 24-bit FLAC, and Vorbis, which has no
// integer width, becomes float WAV. An explicit --bit-depth wins over the input's width.
TEST(RenderFormats, TheDefaultOutputKeepsTheInputsSampleWidth) {
  struct Case {
    int input;
    std::string output;
    std::vector<std::string> extra;
    int expected;
  };
  const Case cases[] = {
      {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
      {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "out.aiff", {}, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, "out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
      {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
      {SF_FORMAT_OGG | SF_FORMAT_VORBIS, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_16,
       "out.wav",
       {"--bit-depth", "32"},
       SF_FORMAT_WAV | SF_FORMAT_FLOAT},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.opus", {}, SF_FORMAT_OGG | SF_FORMAT_OPUS},
      {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.mp3", {}, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output + " from " + std::to_string(c.input));
    ScratchDir dir;
    Audio in = Noise(48000, 4800);
    in.format = c.input;
    // The extension is deliberately meaningless and the same for every case, so the input's type
    // has to come from the file's contents.
    WriteAudio(dir / "in.x", in);
    auto args = c.extra;
    args.insert(args.end(), {dir / "in.x", dir / c.output});
    const auto r = RunTool(WithFixture(args));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The format word holds container and sample type together, so one comparison checks both.
    EXPECT_EQ(ReadAudio(dir / c.output).format, c.expected);
  }
}

// All three values are in steps of the integer width under test, which lets 16 and 24 bits share
// the same limits. While errorInSteps loops, mean and rms hold plain sums; they become averages
// only at its end.
struct ErrorStats {
  double mean = 0, rms = 0, largest = 0;
};

// The error of `out` against `reference` in steps of a `bits`-bit integer.
ErrorStats errorInSteps(const Audio& out, const Audio& reference, int bits) {
  EXPECT_EQ(out.samples.size(), reference.samples.size());
  // Full scale 1.0 is 2^(bits-1) steps: 32768 for 16 bits, so an error of 1/65536 counts as 0.5
  // step.
  const double steps = std::ldexp(1.0, bits - 1);
  ErrorStats stats;
  for (size_t i = 0; i < out.samples.size(); ++i) {
    // Widened to double before subtracting, so that the small difference is not itself rounded to
    // a float.
    const double e = (static_cast<double>(out.samples[i]) - reference.samples[i]) * steps;
    stats.mean += e;
    stats.rms += e * e;
    stats.largest = std::max(stats.largest, std::fabs(e));
  }
  const auto n = static_cast<double>(out.samples.size());
  stats.mean /= n;
  stats.rms = std::sqrt(stats.rms / n);
  return stats;
}

TEST(RenderFormats, IntegerOutputsAreRoundedAndDitheredBelow24Bits) {
  ScratchDir dir;
  Audio in = Noise(48000, 48000);
  for (auto& s : in.samples) s *= 0.9f;
  WriteAudio(dir / "in.wav", in);
  // A gain that puts no sample on an integer step.
  const std::vector<std::string> gain = {"--set", "Gain=0.7071"};
  const auto render = [&](const std::string& name, std::vector<std::string> extra) {
    // The gain goes into every render, the reference included; the outputs then differ only in how
    // they were brought to integers.
    extra.insert(extra.begin(), gain.begin(), gain.end());
    extra.insert(extra.end(), {dir / "in.wav", dir / name});
    const auto r = RunTool(WithFixture(extra));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadAudio(dir / name);
  };
  // The float render stands for the exact result, with neither integer rounding nor dither in it.
  const Audio reference = render("float.wav", {"--bit-depth", "32"});

  for (const std::string ext : {"wav", "flac", "aiff"}) {
    for (const int bits : {16, 24}) {
      SCOPED_TRACE(ext + " " + std::to_string(bits) + " bits");
      const std::string depth = std::to_string(bits);
      // Rounded to nearest: within half a step, and no offset (truncation
      // would give a mean of -0.5).
      const auto plain = errorInSteps(
          render("plain." + ext, {"--bit-depth", depth, "--dither", "none"}), reference, bits);
      EXPECT_LE(plain.largest, 0.5 + 1e-6);
      EXPECT_NEAR(plain.mean, 0, 0.01);
      // An error spread evenly over one step has a variance of 1/12, so the rms should be about
      // 0.289.
      EXPECT_NEAR(plain.rms, std::sqrt(1.0 / 12), 0.01);

      // No --dither option here: this is the tool's own choice for each depth.
      const Audio first = render("default." + ext, {"--bit-depth", depth});
      const auto byDefault = errorInSteps(first, reference, bits);
      EXPECT_NEAR(byDefault.mean, 0, 0.01);
      if (bits == 24) {
        // No dither at 24 bits: the same as rounding alone.
        EXPECT_LE(byDefault.largest, 0.5 + 1e-6);
      } else {
        // TPDF of ±1 step on top of the rounding: within 1.5 steps, with the
        // noise power of both (1/6 + 1/12 of a step squared).
        EXPECT_LE(byDefault.largest, 1.5 + 1e-6);
        // 1/6 + 1/12 = 1/4, and its root is 0.5. Rounding alone would give 0.289, so this limit
        // also proves that dither was added.
        EXPECT_NEAR(byDefault.rms, 0.5, 0.02);
        // The same input gives the same bytes.
        const std::string bytes = ReadText(dir / ("default." + ext));
        render("default." + ext, {"--bit-depth", depth});
        EXPECT_EQ(ReadText(dir / ("default." + ext)), bytes);
      }
    }
  }
}

TEST(RenderFormats, ALossyOutputAboveFullScaleIsReportedLikeClipping) {
  for (const std::string ext : {"ogg", "opus", "mp3"}) {
    SCOPED_TRACE(ext);
    ScratchDir dir;
    WriteAudio(dir / "in.wav", Noise(48000, 4800));  // peak 0.5
    auto r = RunTool(WithFixture({"--gain", "8", dir / "in.wav", dir / ("out." + ext)}));
    // Exit code 3 is particular to this case; the batch tests expect 1 for inputs that fail.
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("above full scale"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--allow-clip"), std::string::npos) << r.err;
    // The same render again with the same output name: only --allow-clip differs, so it alone
    // turns 3 into 0.
    r = RunTool(WithFixture({"--allow-clip", "--gain", "8", dir / "in.wav", dir / ("out." + ext)}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = RunTool(WithFixture({dir / "in.wav", dir / ("quiet." + ext)}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The all-clear is looked for in the normal output, while the complaint above is looked for in
    // the error output.
    EXPECT_NE(r.out.find("nothing above full scale"), std::string::npos) << r.out;
  }
}

// Types the tool also writes keep their extension, and the four it only reads come out as .wav.
// The base names a to g all differ, so no two inputs end up at the same output name.
TEST(RenderFormats, RecursiveTakesEveryTypeTheToolReads) {
  struct Case {
    const char* input;
    int format;
    const char* output;
  };
  const Case cases[] = {
      {"a.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "a.mp3"},
      {"b.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, "b.opus"},
      {"c.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, "c.wav"},  // read, written as WAV
      {"d.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_24, "d.wav"},
      {"e.au", SF_FORMAT_AU | SF_FORMAT_PCM_16, "e.wav"},
      {"f.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, "f.wav"},
      {"g.oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "g.oga"},
  };
  ScratchDir dir;
  // Only the input folder is made here; the tool has to create the output folder itself.
  ASSERT_EQ(mkdir((dir / "music").c_str(), 0755), 0);
  for (const auto& c : cases) {
    Audio in = Noise(48000, 4800);
    for (auto& s : in.samples) s *= 0.5f;  // lossy decoding overshoots a little
    in.format = c.format;
    WriteAudio(dir / (std::string("music/") + c.input), in);
  }
  const auto r = RunTool(WithFixture({"--output-dir", dir / "out", "--recursive", dir / "music"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const auto& c : cases) {
    // Asks only that each output exists under the expected name, can be read and is not empty; its
    // format and samples are not compared.
    EXPECT_GT(ReadAudio(dir / (std::string("out/") + c.output)).Frames(), 0) << c.output;
  }
}

}  // namespace
}  // namespace render_test
