// Audio files through libsndfile: stereo input read in large chunks with its
// tags, and an output whose format follows its file name's extension and the
// input's sample width. "-" names standard input or output.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio_tags.h"
#include "base/error.h"
#include "pending_file.h"
#include "sample_quantizer.h"
#include "wav_stream.h"

namespace sondrel::render {

// The name that stands for standard input (as an input) or output.
inline constexpr const char* kStandardStream = "-";
inline bool IsStandardStream(const std::string& path) { return path == kStandardStream; }

// Reads an input file as interleaved stereo 32-bit floats.
class AudioInput {
 public:
  AudioInput() = default;
  AudioInput(const AudioInput&) = delete;
  AudioInput& operator=(const AudioInput&) = delete;
  AudioInput(AudioInput&& other) noexcept;
  AudioInput& operator=(AudioInput&& other) noexcept;
  ~AudioInput();

  // Opens `path` ("-": standard input); mono is refused unless `upmix`, more
  // than two channels always, and so is a header that is cut short, claims a
  // sample width or rate other than the one libsndfile would read.
  static zarnek::base::Result<AudioInput> Open(const std::string& path, bool upmix);

  double SampleRate() const { return rate_; }
  // The frames the file holds (0 when unknown, see FramesKnown).
  std::int64_t Frames() const { return frames_; }
  // False for a stream whose length is not told before its end.
  bool FramesKnown() const { return framesKnown_; }
  // The frames its header claims, when that is known and differs: a file cut
  // short holds fewer.
  std::optional<std::int64_t> ClaimedFrames() const { return claimed_; }
  // libsndfile's format of the file (container and encoding).
  int Format() const { return format_; }
  const AudioTags& Tags() const { return tags_; }
  // Reads `frames` stereo frames into `interleaved`, fewer only at the end of
  // the file; returns the count read (0 at the end) or an error.
  zarnek::base::Result<std::int64_t> Read(float* interleaved, std::int64_t frames);

  // Samples read so far that are NaN or infinite, and the frame of the first.
  std::int64_t NonFiniteSamples() const { return nonFinite_; }
  std::int64_t FirstNonFiniteFrame() const { return firstNonFinite_; }

 private:
  SNDFILE* file_ = nullptr;
  std::string path_;
  double rate_ = 0;
  std::int64_t frames_ = 0;
  bool framesKnown_ = true;
  std::optional<std::int64_t> claimed_;
  int channels_ = 0;
  int format_ = 0;
  AudioTags tags_;
  std::int64_t framesRead_ = 0;
  std::int64_t nonFinite_ = 0;
  std::int64_t firstNonFinite_ = -1;
};

// The extension of the file name in `path`, in lower case ("" when none).
std::string LowerExtension(const std::string& path);

// The extension of the output type that keeps libsndfile's `format` (of an
// input), "wav" for one the tool does not write.
std::string ExtensionOfFormat(int format);

// The extensions of every input type the tool reads, and of the outputs.
const std::vector<std::string>& InputExtensions();
const std::vector<std::string>& OutputExtensions();

// Which container and sample encoding an output file gets.
struct OutputFormat {
  int sndfileFormat = 0;
  std::string description;  // for messages: "WAV 32-bit float"
  // Integer samples: values beyond full scale are clipped.
  bool clips = false;
  // Lossy encodings: decoders clip what lies beyond full scale.
  bool lossy = false;
  // Integer width written (0: float or lossy samples) and whether it is dithered.
  int bits = 0;
  bool dither = false;
};

// The format for `path` by its extension (.wav, .flac, .aif/.aiff, .ogg,
// .opus, .mp3) and the requested bit depth; without one, the width of the
// input's `inputFormat` where the container holds it (16 or 24 bits), else
// 32-bit float where the container holds floats and 24-bit for FLAC. Integer
// outputs below 24 bits are dithered unless `dither` is false.
zarnek::base::Result<OutputFormat> ChooseOutputFormat(const std::string& path,
                                                      std::optional<int> bitDepth,
                                                      std::optional<int> inputFormat = {},
                                                      bool dither = true);

// Writes interleaved stereo 32-bit floats to a pending output file, or to
// standard output for "-".
class AudioOutput {
 public:
  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  AudioOutput(AudioOutput&& other) noexcept;
  AudioOutput& operator=(AudioOutput&& other) noexcept;
  ~AudioOutput();

  // Creates the output with the `tags` that its format holds.
  static zarnek::base::Result<AudioOutput> Create(const std::string& path,
                                                  const OutputFormat& format, double sampleRate,
                                                  const AudioTags& tags = {});

  // The names of the tags the format could not hold.
  const std::vector<std::string>& DroppedTags() const { return dropped_; }

  zarnek::base::Error Write(const float* interleaved, std::int64_t frames);
  // Finishes the file and moves it to its name.
  zarnek::base::Error Commit();
  // Whether the target is a file that exists now (Commit would replace it).
  bool ReplacesAFile() const;

 private:
  zarnek::base::Error failure(const std::string& detail) const;

  SNDFILE* file_ = nullptr;
  PendingFile pending_;
  std::string name_;
  bool toStandardOutput_ = false;
  std::unique_ptr<WavStream> stream_;
  bool floatWav_ = false;
  std::optional<SampleQuantizer> quantizer_;
  std::vector<std::int32_t> integers_;
  std::vector<std::string> dropped_;
};

}  // namespace sondrel::render
