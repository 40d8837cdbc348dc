// The crossfeed's reference renders through the loaded Sondrel module, bit
// for bit: each case's two output channels hash to the digest in the table.
// The digests are the output of the Linux build, whose audio the other
// host-level and unit tests check against values worked out independently;
// every platform's module (the Windows one under wine included) must give
// the very same bits, whatever its compiler, C runtime and SIMD level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "base/md5.h"
#include "host/parameter_changes.h"
#include "module_host.h"
#include "stereo_block.h"

namespace zarnek::testhost {
namespace {

constexpr vst3::ParamID kEffect = 0;
constexpr vst3::ParamID kModel = 1;
constexpr vst3::ParamID kPolarity = 2;
constexpr vst3::int32 kMaxBlock = 1024;
constexpr vst3::int32 kFrames = 6000;
// Uneven blocks: the one-pass kernel's short runs, the chain kernel's long
// ones, and a single frame.
constexpr vst3::int32 kBlocks[] = {1, 37, 1024, 500, 129, 1000, 3, 777};

struct ReferenceCase {
  const char* name;
  bool retained;
  double rate;
  double effect, model, polarity;  // normalised, applied before the first block
  // A change of Model and of Effect at frame 2222 (inside a block) when set.
  bool automated;
  const char* digest;
};

const ReferenceCase kCases[] = {
    {"StandardModel0At44100", false, 44100, 1.0, 0.0, 0.0, false,
     "d01641cf025c229b340fe189f8378f7a"},
    {"StandardModel1At48000", false, 48000, 1.0, 0.5, 0.0, false,
     "29e4ec2cfaebb0fc76c1c43920990961"},
    {"StandardModel2At96000", false, 96000, 0.5, 1.0, 1.0, false,
     "63600d0e0522bf255a1bfc06248775b5"},
    {"StandardModel1At8000", false, 8000, 0.7, 0.5, 1.0, false, "a043a0be3e8502b0e159d0d4655398ed"},
    {"StandardModel2At384000", false, 384000, 1.0, 1.0, 0.0, false,
     "d2bd0de8893e31b34615b2bf28e5525d"},
    {"StandardAutomatedAt48000", false, 48000, 0.3, 0.0, 0.0, true,
     "db27f916e91291154e023ab3f6bcc931"},
    {"RetainedModel0At44100", true, 44100, 1.0, 0.0, 0.0, false,
     "264931d624377f56326f5f4bd28cf500"},
    {"RetainedModel1At48000", true, 48000, 1.0, 0.5, 1.0, false,
     "9508667c08ecc0f92f6a0166e1ed11c2"},
    {"RetainedModel2At96000", true, 96000, 0.5, 1.0, 0.0, false,
     "a4f522ce0056a7903bb450dda7e23aba"},
    {"RetainedModel2At192000", true, 192000, 0.9, 1.0, 1.0, false,
     "9fe857ecf0df3167c7fcb93abd6204ae"},
    {"RetainedAutomatedAt44100", true, 44100, 0.3, 0.0, 0.0, true,
     "e11244b7d186582c8e9ce20b9eae51c5"},
};

// Deterministic noise in -0.5..0.5, its last quarter scaled down so that the
// filter states pass through the subnormal range.
std::vector<float> noise(unsigned seed, float tail) {
  std::vector<float> v(kFrames);
  unsigned x = seed * 2654435761u + 1;
  for (vst3::int32 i = 0; i < kFrames; ++i) {
    x = x * 1664525u + 1013904223u;
    float s = static_cast<float>(static_cast<int>(x >> 8) - (1 << 23)) / float(1 << 24);
    v[static_cast<std::size_t>(i)] = i < kFrames * 3 / 4 ? s : s * tail;
  }
  return v;
}

std::string hex(const base::MD5Digest& digest) {
  std::string text;
  for (std::uint8_t b : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", b);
    text += pair;
  }
  return text;
}

void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

class CrossfeedReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(CrossfeedReference, RendersTheReferenceBits) {
  const ReferenceCase& c = GetParam();
  const SharedModule& module = SharedModule::Load(SONDREL_MODULE_PATH);
  ASSERT_NE(module.Factory(), nullptr) << module.Error();
  auto cid = module.ClassId(c.retained ? "Sondrel (Retained)" : "Sondrel");
  ASSERT_TRUE(cid.has_value());
  HostInstance h(module.Factory(), *cid);
  ASSERT_TRUE(h);
  ASSERT_TRUE(h.Start(c.rate, kMaxBlock));

  const std::vector<float> in[2] = {noise(1, 1e-36f), noise(2, 1e-37f)};
  std::vector<float> out[2];
  StereoBlock block(kMaxBlock);
  host::Ref<host::ParameterChanges> changes;
  vst3::int32 at = 0;
  for (std::size_t k = 0; at < kFrames; ++k) {
    const vst3::int32 frames = std::min(kBlocks[k % std::size(kBlocks)], kFrames - at);
    changes->Clear();
    if (at == 0) {
      changes->Append(kEffect, 0, c.effect);
      changes->Append(kModel, 0, c.model);
      changes->Append(kPolarity, 0, c.polarity);
    }
    constexpr vst3::int32 kChangeAt = 2222;
    if (c.automated && at <= kChangeAt && kChangeAt < at + frames) {
      changes->Append(kModel, kChangeAt - at, 1.0);
      changes->Append(kEffect, kChangeAt - at, 0.9);
    }
    for (int ch = 0; ch < 2; ++ch) {
      std::copy_n(in[ch].begin() + at, frames, block.in[ch].begin());
    }
    ASSERT_EQ(h.processor->lpVtbl->process(h.processor, block.Prepare(frames, changes->Get())),
              vst3::kResultOk);
    for (int ch = 0; ch < 2; ++ch) {
      out[ch].insert(out[ch].end(), block.out[ch].begin(), block.out[ch].begin() + frames);
    }
    at += frames;
  }
  h.Stop();

  base::MD5Hasher hasher;
  for (const auto& channel : out) hasher.Update(channel.data(), channel.size() * sizeof(float));
  EXPECT_EQ(hex(hasher.Finish()), c.digest);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossfeedReference, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zarnek::testhost
