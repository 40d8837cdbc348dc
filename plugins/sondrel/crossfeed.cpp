/*
 * Mixes a delayed, filtered copy of each input channel into the opposite output. NewCrossfeed
 * builds the network, then calls SetRate, which computes the filter designs and sizes the two
 * delay rings, and SelectModel, which loads one model's designs into the filters. SetRate has to
 * come first, because SelectModel can read the rate and designs it stored. Sample then runs once
 * per frame and shares the rings and their position with Resize. With retained_ set, both outputs
 * come from the second input.
 */
#include "crossfeed.h"

#include <algorithm>
#include <cmath>

#include "base/fp_env.h"

namespace sondrel::crossfeed {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfLn2 = 0.34657359027997264;
constexpr double kOmegaClamp = 3.141;
constexpr double kReferenceRate = 44100;

bool allFinite(const zarnek::biquad::Coefficients& c) {
  return std::isfinite(c.b0) && std::isfinite(c.b1) && std::isfinite(c.b2) && std::isfinite(c.a1) &&
         std::isfinite(c.a2);
}

}  // namespace

// Ties go to the even neighbour whatever the thread's rounding mode: 2.5 gives 2, 3.5 gives 4. NaN
// comes back as NaN.
double RoundHalfEven(double v) {
  const double down = std::floor(v);
  const double fraction = v - down;
  if (fraction < 0.5) return down;
  if (fraction > 0.5) return down + 1;
  return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

zarnek::biquad::Section NewShape(int model, int shape, double rate) {
  const ShapeRow& row = kModels[model][shape];
  const double w0 = (kTwoPi * row.frequency) / rate;
  const double s = std::sin(w0);
  const double c = std::cos(w0);
  double alpha = 0;
  if (s != 0) {
    const double spread = row.bandwidth * (kHalfLn2 * std::sqrt((1 + c) * 0.5));
    alpha = std::sinh((std::min(w0, kOmegaClamp) * spread) / s) * s;
  }
  const double a = std::pow(10.0, row.gain / 40);

  zarnek::biquad::Coefficients k;
  if (shape == 0) {
    // A high shelf. Here a is the square root of the linear gain: 6 dB gives 1.41, and the shelf
    // rises to its square, 2.0.
    const double t = (a - 1) * c;
    const double sqrtA = std::sqrt(a);
    const double q = (sqrtA + sqrtA) * alpha;
    const double inv = 1 / (((a + 1) - t) + q);
    k.b0 = ((q + (t + (a + 1))) * a) * inv;
    k.b1 = ((-2 * a) * ((a + 1) * c + (a - 1))) * inv;
    k.b2 = (((t + (a + 1)) - q) * a) * inv;
    k.a1 = (((a - 1) - (a + 1) * c) * 2) * inv;
    k.a2 = (((a + 1) - t) - q) * inv;
  } else {
    // A peaking filter with both polynomials scaled by a. At 0 dB a is 1, numerator and
    // denominator match and the input passes unchanged.
    const double inv = 1 / (alpha + a);
    k.b0 = (alpha * a * a + a) * inv;
    k.b1 = ((-2 * c) * a) * inv;
    k.b2 = (a - alpha * a * a) * inv;
    k.a1 = k.b1;
    k.a2 = (a - alpha) * inv;
  }
  // Within a few hertz of a design rate equal to the shape's frequency, sin w0 is tiny but
  // not zero and sinh overflows; such a section passes its input unchanged.
  if (!allFinite(k)) k = {1, 0, 0, 0, 0};

  zarnek::biquad::Section section;
  section.SetCoefficients(k);
  return section;
}

Crossfeed::Crossfeed(bool retained)
    : retained_(retained), referenceDesigns_(designAll(kReferenceRate)) {
  selectKernels(zarnek::biquad::registry::kAVX2);
}

Crossfeed::ModelDesigns Crossfeed::designAll(double rate) {
  // The host owns the floating-point environment of the thread that sets the
  // network up; the designs are defined in the default one.
  const zarnek::base::DefaultFpEnvironment environment;
  ModelDesigns designs;
  for (int m = 0; m < kModelCount; ++m) {
    for (int i = 0; i < kShapeCount; ++i) designs[m][i] = NewShape(m, i, rate);
  }
  return designs;
}

void Crossfeed::SetCoefficients(DesignRate shapes01, DesignRate shape2) {
  for (int i = 0; i < kShapeCount; ++i) {
    const DesignRate at = i < 2 ? shapes01 : shape2;
    const ModelDesigns& designs = at == DesignRate::Current ? currentDesigns_ : referenceDesigns_;
    shape_.SetCoefficients(i, designs[model_][i]);
  }
}

void Crossfeed::Resize() {
  const double distance = retained_ ? kRetainedDistances[model_] : kStandardDistances[model_];
  const double n = RoundHalfEven((rate_ * distance) / kSpeedOfSound);
  // The ring bounds the delay; a rate that would need more (or is not a number) cannot
  // index past it.
  std::size_t length = 1;
  // NaN fails both tests and keeps length 1, as do 0 and 1, so the ring is never empty.
  if (n > kRingSize) {
    length = kRingSize;
  } else if (n > 1) {
    length = static_cast<std::size_t>(n);
  }
  const std::size_t old = delay_.length;
  for (auto& ring : history_) {
    // Growing from 10 to 14 clears only cells 10 to 13, which may hold sound from an earlier,
    // longer delay; the retained network clears the whole span.
    if (retained_) {
      std::fill(ring.begin(), ring.begin() + length, 0.0f);
    } else if (old < length) {
      std::fill(ring.begin() + old, ring.begin() + length, 0.0f);
    }
  }
  delay_.length = length;
  if (delay_.position == delay_.length) delay_.position = 0;
}

// The standard network keeps its loaded coefficients until the next SelectModel; the retained one
// reloads them here.
void Crossfeed::SetRate(double rate) {
  rate_ = rate;
  currentDesigns_ = designAll(rate);
  Resize();
  if (retained_) {
    SetCoefficients(DesignRate::Current, DesignRate::Current);
  } else {
    delay_.position = 0;
  }
}

void Crossfeed::SelectModel(int model, bool useRate) {
  model_ = model;
  if (retained_) {
    Resize();
    SetCoefficients(DesignRate::Current, DesignRate::Current);
  } else {
    SetCoefficients(useRate ? DesignRate::Current : DesignRate::Reference, DesignRate::Reference);
  }
}

Frame Crossfeed::Sample(float x0, float x1, float gd, float gc) {
  if (retained_) x0 = x1;
  std::size_t& position = delay_.position;
  // The >= also wraps a position left beyond a ring that has since been shortened.
  if (++position >= delay_.length) position = 0;
  const float e0 = history_[0][position];
  const float e1 = history_[1][position];
  const float y0 = static_cast<float>(double{e0} + double{x0} * double{gd});
  const float y1 = static_cast<float>(double{e1} + double{x1} * double{gd});

  double v = x1;
  for (int i = 0; i < kShapeCount; ++i) v = shape_.ProcessSample(0, i, v);
  // Replaces the value just read, so this one comes round again length samples later. Ring 0
  // carries the filtered x1 towards y0.
  history_[0][position] = static_cast<float>(v * double{gc});
  double w = x0;
  for (int i = 0; i < kShapeCount; ++i) w = shape_.ProcessSample(1, i, w);
  history_[1][position] = static_cast<float>(w * double{gc});
  return {y0, y1};
}

std::unique_ptr<Crossfeed> NewCrossfeed(bool retained, double rate) {
  std::unique_ptr<Crossfeed> network(new Crossfeed(retained));
  network->SetRate(rate);
  network->SelectModel(0, false);
  return network;
}

}  // namespace sondrel::crossfeed
