// The crossfeed network: each output is the channel's own input times a direct gain plus
// the opposite input through a three-section filter chain, times a cross gain, delayed by
// a whole number of frames that depends on the model and the sample rate.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "dsp/biquad/registry.h"
#include "dsp/biquad/section.h"
#include "dsp/biquad/stereo_chain.h"

namespace sondrel::crossfeed {

inline constexpr int kModelCount = 3;
inline constexpr int kShapeCount = 3;
static_assert(kShapeCount == zarnek::biquad::kChainSections, "a path is one stereo-chain cascade");
// Frames per delay ring; enough for the longest delay at 384000 Hz.
inline constexpr int kRingSize = 135;
// Frames the block path runs in one go; longer blocks are done in chunks, and tiny
// section states are flushed once this many frames have passed.
inline constexpr std::size_t kMaxSubBlock = 512;

// One filter shape: shape 0 of a model is a high shelf, shapes 1 and 2 are peaking.
struct ShapeRow {
  double frequency;  // Hz
  double bandwidth;
  double gain;  // dB
};

inline constexpr std::array<std::array<ShapeRow, kShapeCount>, kModelCount> kModels{{
    {{{700, 3.0, -18}, {1000, 1.0, -3}, {8000, 3.0, 2}}},
    {{{1400, 2.775, -14}, {1100, 0.5, -4}, {12000, 1.0, 7}}},
    {{{700, 2.5, -20}, {1900, 1.6, -3.1}, {5150, 2.1, 9.1}}},
}};

inline constexpr std::array<std::string_view, kModelCount> kModelNames{
    "handcrafted", "matched IRCAM", "matched HDPHX"};

// Head-path distances in metres per model, stored as 32-bit floats and widened when used.
inline constexpr std::array<float, kModelCount> kStandardDistances{0.12f, 0.11f, 0.10f};
inline constexpr std::array<float, kModelCount> kRetainedDistances{0.12f, 0.11f, 0.11f};
inline constexpr double kSpeedOfSound = 344;

// Rounds to the nearest integer, halves to even, whatever the current rounding mode.
double RoundHalfEven(double v);

// Designs shape `shape` of model `model` at design rate `rate`, with zero state. A design
// whose coefficients are not all finite yields the identity section instead.
zarnek::biquad::Section NewShape(int model, int shape, double rate);

struct Frame {
  float out0;
  float out1;
};

class alignas(64) Crossfeed {
 public:
  // The design rate of a group of shapes: 44100 Hz, or the rate last given to setRate.
  enum class DesignRate { Reference, Current };

  // Retunes to a new sample rate (delays beyond the ring are cut to kRingSize) and designs
  // every shape of every model at it. Main thread.
  void SetRate(double rate);
  // Gives the sections the designs of the current model at these rates; the section states
  // carry on. Copies designs made beforehand, so it is cheap on the audio thread.
  void SetCoefficients(DesignRate shapes01, DesignRate shape2);
  // Switches to model 0..2. `useRate` designs shapes 0 and 1 of the standard behaviour at the
  // current rate instead of 44100 Hz; the retained behaviour ignores it.
  void SelectModel(int model, bool useRate);
  // Recomputes the delay length from the rate and model and clears ring cells.
  void Resize();

  // One stereo frame, the reference for everything the block path does.
  Frame Sample(float x0, float x1, float gd, float gc);
  // `frames` frames through the network, exactly as that many calls of `sample`. The
  // outputs may be the same memory as the inputs. Inline, so that the shortest sub-blocks
  // automation cuts cost one call, straight into their kernel.
  void ProcessBlock(const float* in0, const float* in1, float* out0, float* out1,
                    std::size_t frames, float gd, float gc) {
    // Output 0's direct term and path 1 take input 1 in the retained behaviour.
    const float* direct0 = retained_ ? in1 : in0;
    if (frames - 1 < zarnek::biquad::kFixedCrossMixRuns) {
      statesFinite_ = fixedCrossMix_[frames - 1](shape_, delay_, direct0, in1, out0, out1,
                                                 double{gd}, double{gc});
      countFrames(frames);
    } else {
      runBlock(direct0, in1, out0, out1, frames, gd, gc);
    }
  }
  // Lets the block path use 256-bit registers where the processor has them (the default),
  // or keeps it to 128-bit ones; both give the same numbers. Main thread only.
  void AllowWideRegisters(bool allow);
  // After a block has left a non-finite value in a section state, starts the filters and
  // rings afresh (position kept); with finite states it does nothing. Cheap: the block
  // path notes the states' finiteness while they are still in registers, and the check is
  // inline so that the processor pays no call for it after every sub-block.
  void Recover() {
    if (!statesFinite_) [[unlikely]]
      restart();
  }

  bool Retained() const { return retained_; }
  double Rate() const { return rate_; }
  int Model() const { return model_; }
  int Length() const { return static_cast<int>(delay_.length); }
  int Position() const { return static_cast<int>(delay_.position); }
  zarnek::biquad::Section Shape(int path, int index) const { return shape_.Get(path, index); }
  const std::array<float, kRingSize>& History(int path) const { return history_[path]; }

 private:
  friend std::unique_ptr<Crossfeed> NewCrossfeed(bool retained, double rate);
  explicit Crossfeed(bool retained);
  // delay_ points into the network's own rings.
  Crossfeed(const Crossfeed&) = delete;
  Crossfeed& operator=(const Crossfeed&) = delete;

  // Every design SetCoefficients can ask for, made once per rate in the default
  // floating-point environment: the same function on the same inputs as designing on
  // demand, so the same bits.
  using ModelDesigns =
      std::array<std::array<zarnek::biquad::Coefficients, kShapeCount>, kModelCount>;
  static ModelDesigns designAll(double rate);

  bool retained_;
  double rate_ = 0;
  ModelDesigns referenceDesigns_;
  ModelDesigns currentDesigns_{};
  int model_ = 0;
  // Shape i of path p is channel p's section i. Path 0 feeds output 0 from input 1, path 1
  // feeds output 1 from input 0; both always carry the same coefficients.
  zarnek::biquad::StereoChain shape_{};
  std::array<std::array<float, kRingSize>, 2> history_{};
  // The rings' cells with the active delay length and the current position, in the form
  // the block path's kernel takes and updates in place. It and the other fields every block
  // writes start a cache line of their own, so that their place does not shift with the
  // fields before them.
  alignas(64) zarnek::biquad::DelayRings delay_{history_[0].data(), history_[1].data(), 0, 0};
  // Whether the last block left every section state finite.
  bool statesFinite_ = true;
  // Frames filtered since the section states were last flushed of tiny values.
  std::size_t unflushed_ = 0;
  // Block path: the kernels chosen from the registry (the one-pass kernels on the ring for
  // short runs, one for each of the shortest lengths, and on a line for long ones), and the
  // delay line of one chunk: both rings' cells in the order the chunk reads them, then the
  // chunk's crossfeed values, each cell a pair of path 0's value and path 1's.
  zarnek::biquad::FixedCrossMixFns fixedCrossMix_{};
  void selectKernels(zarnek::biquad::registry::SIMDLevel ceiling);
  void runShort(const float* direct0, const float* in1, float* out0, float* out1,
                std::size_t frames, float gd, float gc);
  void runBlock(const float* direct0, const float* in1, float* out0, float* out1,
                std::size_t frames, float gd, float gc);
  void runChunks(const float* direct0, const float* in1, float* out0, float* out1,
                 std::size_t frames, float gd, float gc);
  void runLong(const float* direct0, const float* in1, float* out0, float* out1, std::size_t frames,
               float gd, float gc);
  void countFrames(std::size_t frames) {
    // Often enough that a decaying state never nears the subnormal range, rarely enough
    // that short sub-blocks do not pay for it each time.
    unflushed_ += frames;
    if (unflushed_ >= kMaxSubBlock) [[unlikely]]
      flushStates();
  }
  [[gnu::noinline]] void flushStates();
  void restart();
  zarnek::biquad::ProcessCrossMixFn crossMix_ = nullptr;
  zarnek::biquad::ProcessDelayedMixFn delayedMix_ = nullptr;
  alignas(32) std::array<float, 2 * (kRingSize + kMaxSubBlock)> line_{};
};

// A new network at `rate` with model 0: standard networks start with every shape designed
// at 44100 Hz, retained ones at `rate`.
std::unique_ptr<Crossfeed> NewCrossfeed(bool retained, double rate);

}  // namespace sondrel::crossfeed
