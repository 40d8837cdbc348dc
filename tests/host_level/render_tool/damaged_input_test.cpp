// Damaged and hostile inputs: headers cut short or claiming what the file is
// not, samples that are no numbers. None of them renders as a success, and
// none replaces an existing output.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "fixture_args.h"
#include "render_harness.h"

namespace render_test {
namespace {

// Builds WAV and AIFF files byte by byte, or spoils good ones, then runs the render tool on them
// and checks the exit code, the message and what is left on disk. The put helpers feed wavBytes
// and aiffBytes, which assemble chunks from the inside out because a size field needs the finished
// length of what follows it. Each test has an earlier output in place before a run that must be
// refused, so a wrong replacement shows up as changed bytes.
constexpr const char* kOlder = "an older render";

// Little-endian, as RIFF wants: 48000 (0xBB80) becomes 80 BB. Bits above the low 16 are dropped.
void put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
// Most significant byte first, as AIFF wants: 408 (0x198) becomes 00 00 01 98. The counter must
// stay signed, because the loop ends when it reaches -8.
void put32Big(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

// A stereo 48 kHz integer WAV whose header gives `bits` per sample in frames
// of `blockAlign` bytes, over `data` bytes of audio.
std::string wavBytes(unsigned bits, unsigned blockAlign, const std::string& data) {
  // These fields come to 16 bytes, so the audio starts at 12 + 8 + 16 + 8 = 44. The cut positions
  // in the first test rely on that.
  std::string fmt;
  put16(fmt, 1), put16(fmt, 2), put32(fmt, 48000), put32(fmt, 48000 * blockAlign);
  put16(fmt, blockAlign), put16(fmt, bits);
  std::string body = "WAVEfmt ";
  put32(body, static_cast<std::uint32_t>(fmt.size()));
  body += fmt + "data";
  put32(body, static_cast<std::uint32_t>(data.size()));
  body += data;
  std::string file = "RIFF";
  put32(file, static_cast<std::uint32_t>(body.size()));
  return file + body;
}

// A stereo 16-bit AIFF whose COMM chunk holds `rate` as an 80-bit float.
std::string aiffBytes(long double rate) {
  // The 80-bit format wants a mantissa in [1, 2) with its leading 1 stored, while frexp gives
  // [0.5, 1), hence the exponent - 1 below. For 0.25, frexp gives 0.5 and -1, so the biased
  // exponent is 16381 and the mantissa is 2^63. The rate must be positive, since no sign bit is
  // handled.
  int exponent = 0;
  const long double fraction = std::frexp(rate, &exponent);  // in [0.5, 1)
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  std::string comm;
  // Appended as single characters, because a string literal starting with a zero byte would append
  // nothing.
  comm += '\0', comm += '\2';
  put32Big(comm, 100);
  comm += '\0', comm += '\x10';
  const unsigned biased = static_cast<unsigned>(exponent - 1 + 16383);
  comm += static_cast<char>(biased >> 8), comm += static_cast<char>(biased & 0xFF);
  put32Big(comm, static_cast<std::uint32_t>(mantissa >> 32));
  put32Big(comm, static_cast<std::uint32_t>(mantissa));
  std::string body = "AIFFCOMM";
  put32Big(body, static_cast<std::uint32_t>(comm.size()));
  body += comm + "SSND";
  // Eight bytes of offset and block size, then 100 frames of 2 channels at 2 bytes, matching the
  // frame count in COMM.
  put32Big(body, 8 + 400);
  body += std::string(8 + 400, '\0');
  std::string file = "FORM";
  put32Big(file, static_cast<std::uint32_t>(body.size()));
  return file + body;
}

TEST(RenderDamagedInput, BrokenHeadersAreRefusedAndKeepTheOldOutput) {
  std::string noise;
  for (int i = 0; i < 400; ++i) noise += static_cast<char>((i * 37) & 0xFF);
  const std::string whole = wavBytes(16, 4, noise);
  struct Case {
    std::string name;
    std::string bytes;
    std::string message;
  };
  std::vector<Case> cases = {
      {"cut-43.wav", whole.substr(0, 43), "header is cut short"},
      {"7-bit.wav", wavBytes(7, 2, noise), "7-bit samples"},
      {"16-bit-in-3-bytes.wav", wavBytes(16, 3, noise), "16-bit samples in frames of 3 bytes"},
      {"quarter-hertz.aiff", aiffBytes(0.25L), "sample rate of 0.25 Hz"},
      {"terahertz.aiff", aiffBytes(1e12L), "sample rate of 1000000000000 Hz"},
  };
  // Cut inside the data chunk's header or right after it: no audio at all.
  for (int cut = 44; cut <= 47; ++cut) {
    // At 44 the header is complete with nothing after it; 45 to 47 leave one to three bytes, less
    // than one 4-byte frame.
    cases.push_back(
        {"cut-" + std::to_string(cut) + ".wav", whole.substr(0, cut), "holds no audio"});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteText(dir / c.name, c.bytes);
    WriteText(dir / "out.wav", kOlder);
    const auto r = RunTool(WithFixture({dir / c.name, dir / "out.wav"}));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(ReadText(dir / "out.wav"), kOlder);
    // Just the input and the old output: a refused run leaves no temporary file behind.
    EXPECT_EQ(dir.Entries().size(), 2u);
  }
}

TEST(RenderDamagedInput, AShortInputReplacesAnOutputOnlyWhenAllowed) {
  ScratchDir dir;
  Audio in = Noise(48000, 20000);
  in.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  WriteAudio(dir / "in.wav", in);
  // The header still promises 20000 frames of 4 bytes, 80000 in all, but fewer than 10000 frames
  // remain.
  ASSERT_EQ(truncate((dir / "in.wav").c_str(), 40000), 0);
  WriteText(dir / "out.wav", kOlder);
  auto r = RunTool(WithFixture({dir / "in.wav", dir / "out.wav"}));
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("shorter than its header says"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("kept " + dir / "out.wav"), std::string::npos) << r.err;
  EXPECT_EQ(ReadText(dir / "out.wav"), kOlder);
  r = RunTool(WithFixture({"--allow-short", dir / "in.wav", dir / "out.wav"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_GT(ReadAudio(dir / "out.wav").Frames(), 0);
}

TEST(RenderDamagedInput, SamplesThatAreNoNumbersAreReportedNeverAsSuccess) {
  ScratchDir dir;
  Audio in = Noise(48000, 48000);
  // Samples are interleaved, so this is the second channel of frame 24000, the earliest of the
  // three and therefore the one whose position is reported.
  in.samples[2 * 24000 + 1] = std::numeric_limits<float>::quiet_NaN();
  in.samples[2 * 30000] = std::numeric_limits<float>::infinity();
  in.samples[2 * 30001] = -std::numeric_limits<float>::infinity();
  WriteAudio(dir / "in.wav", in);
  for (const std::string output : {"out.wav", "out.flac"}) {
    SCOPED_TRACE(output);
    auto r = RunTool(WithFixture({dir / "in.wav", dir / output}));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("holds 3 samples that are not finite numbers"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("at frame 24000 (0.500 s)"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("++"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Inf"), std::string::npos) << r.out;
    // Rendered again over the first output, which it does not replace.
    const std::string first = ReadText(dir / output);
    // The changed gain makes the new samples differ, so equal bytes prove that the file was kept
    // and not merely rendered the same again.
    r = RunTool(WithFixture({"--set", "Gain=0.5", dir / "in.wav", dir / output}));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(ReadText(dir / output), first);
  }
}

}  // namespace
}  // namespace render_test
