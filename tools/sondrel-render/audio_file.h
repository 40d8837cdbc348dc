// Audio files through libsndfile: stereo input read in large chunks, and an
// output whose format follows its file name's extension.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "pending_file.h"

namespace sondrel::render {

// Reads an input file as interleaved stereo 32-bit floats.
class AudioInput {
 public:
  AudioInput() = default;
  AudioInput(const AudioInput&) = delete;
  AudioInput& operator=(const AudioInput&) = delete;
  AudioInput(AudioInput&& other) noexcept;
  AudioInput& operator=(AudioInput&& other) noexcept;
  ~AudioInput();

  // Opens `path`; mono is refused unless `upmix`, more than two channels always.
  static zarnek::base::Result<AudioInput> Open(const std::string& path, bool upmix);

  double SampleRate() const { return rate_; }
  // The frames the file holds.
  std::int64_t Frames() const { return frames_; }
  // The frames its header claims, when that is known and differs: a file cut
  // short holds fewer.
  std::optional<std::int64_t> ClaimedFrames() const { return claimed_; }
  // Reads `frames` stereo frames into `interleaved`, fewer only at the end of
  // the file; returns the count read (0 at the end) or an error.
  zarnek::base::Result<std::int64_t> Read(float* interleaved, std::int64_t frames);

 private:
  SNDFILE* file_ = nullptr;
  std::string path_;
  double rate_ = 0;
  std::int64_t frames_ = 0;
  std::optional<std::int64_t> claimed_;
  int channels_ = 0;
};

// The extension of the file name in `path`, in lower case ("" when none).
std::string LowerExtension(const std::string& path);

// Which container and sample encoding an output file gets.
struct OutputFormat {
  int sndfileFormat = 0;
  std::string description;  // for messages: "WAV 32-bit float"
  // Integer samples: values beyond full scale are clipped.
  bool clips = false;
};

// The format for `path` by its extension (.wav, .flac, .aif/.aiff, .ogg) and
// the requested bit depth (none = the format's default: 32-bit float where the
// container holds floats, 24-bit for FLAC).
zarnek::base::Result<OutputFormat> ChooseOutputFormat(const std::string& path,
                                                      std::optional<int> bitDepth);

// Writes interleaved stereo 32-bit floats to a pending output file.
class AudioOutput {
 public:
  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  AudioOutput(AudioOutput&& other) noexcept;
  AudioOutput& operator=(AudioOutput&& other) noexcept;
  ~AudioOutput();

  static zarnek::base::Result<AudioOutput> Create(const std::string& path,
                                                  const OutputFormat& format, double sampleRate);

  zarnek::base::Error Write(const float* interleaved, std::int64_t frames);
  // Finishes the file and moves it to its name.
  zarnek::base::Error Commit();

 private:
  SNDFILE* file_ = nullptr;
  PendingFile pending_;
  bool floatWav_ = false;
};

}  // namespace sondrel::render
