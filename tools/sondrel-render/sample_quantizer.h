// Float samples to integers of a given width, rounded to nearest and, below
// 24 bits, dithered with triangular (TPDF) noise of ±1 step.
//
// libsndfile's own float-to-integer conversion truncates (a DC offset of half
// a step and more quantisation noise), so integer outputs are converted here.
// The dither comes from a generator with a fixed seed, consumed in sample
// order: the same input gives the same bytes on every run.
#pragma once

#include <cstdint>

namespace sondrel::render {

class SampleQuantizer {
 public:
  // `bits` from 8 to 24; `dither` adds the TPDF noise.
  SampleQuantizer(int bits, bool dither);

  // `count` samples as integers scaled to the top of a 32-bit word (what
  // libsndfile's integer writes take); beyond full scale they clip, NaN is 0.
  void Convert(const float* samples, std::int32_t* into, std::int64_t count);

  // Whether outputs of `bits` are dithered by default.
  static bool DitheredByDefault(int bits) { return bits < 24; }

 private:
  // One uniform value in [0, 1) from a 64-bit xorshift generator.
  double uniform();

  double scale_;  // full scale in steps
  double lowest_, highest_;
  int shift_;
  bool dither_;
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace sondrel::render
