#include "audio_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "float_wav_header.h"
#include "header_frames.h"
#include "numbers.h"

namespace sondrel::render {

namespace {

// libsndfile's messages end with a full stop; ours do not.
std::string sndfileMessage(const char* text) {
  std::string message = text != nullptr ? text : "unknown libsndfile error";
  while (!message.empty() && (message.back() == '.' || message.back() == '\n')) message.pop_back();
  return message;
}

}  // namespace

std::string LowerExtension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (auto& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext;
}

namespace {

// Bytes per sample of the uncompressed encodings, 0 for any other.
int bytesPerSample(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      return 1;
    case SF_FORMAT_PCM_16:
      return 2;
    case SF_FORMAT_PCM_24:
      return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
      return 4;
    case SF_FORMAT_DOUBLE:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

AudioInput::AudioInput(AudioInput&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      path_(std::move(other.path_)),
      rate_(other.rate_),
      frames_(other.frames_),
      claimed_(other.claimed_),
      channels_(other.channels_) {}

AudioInput& AudioInput::operator=(AudioInput&& other) noexcept {
  if (this != &other) {
    if (file_ != nullptr) sf_close(file_);
    file_ = std::exchange(other.file_, nullptr);
    path_ = std::move(other.path_);
    rate_ = other.rate_;
    frames_ = other.frames_;
    claimed_ = other.claimed_;
    channels_ = other.channels_;
  }
  return *this;
}

AudioInput::~AudioInput() {
  if (file_ != nullptr) sf_close(file_);
}

zarnek::base::Result<AudioInput> AudioInput::Open(const std::string& path, bool upmix) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    return zarnek::base::Error::New("cannot read " + path + ": " + std::strerror(errno));
  }
  if (S_ISDIR(st.st_mode))
    return zarnek::base::Error::New("cannot read " + path + ": it is a directory");
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    return zarnek::base::Error::New("cannot read " + path + ": " +
                                    sndfileMessage(sf_strerror(nullptr)));
  }
  AudioInput input;
  input.file_ = file;
  input.path_ = path;
  input.rate_ = info.samplerate;
  input.frames_ = info.frames;
  input.channels_ = info.channels;
  if (info.channels == 1 && !upmix) {
    return zarnek::base::Error::New(
        path +
        " is mono; the plug-in takes stereo (use --upmix to feed the channel "
        "to both inputs)");
  }
  if (info.channels > 2) {
    return zarnek::base::Error::New(path + " has " + std::to_string(info.channels) +
                                    " channels; only stereo or mono input can be rendered");
  }
  if (info.channels < 1 || info.samplerate <= 0) {
    return zarnek::base::Error::New("cannot read " + path + ": no audio channels");
  }
  const auto claimed = HeaderFrames(path, info.channels * bytesPerSample(info.format));
  if (claimed && *claimed != info.frames) input.claimed_ = claimed;
  return input;
}

zarnek::base::Result<std::int64_t> AudioInput::Read(float* interleaved, std::int64_t frames) {
  // Mono is read into the first half of the buffer and spread from there.
  std::int64_t got = 0;
  while (got < frames) {
    const sf_count_t n = sf_readf_float(file_, interleaved + channels_ * got, frames - got);
    if (n <= 0) {
      if (sf_error(file_) != SF_ERR_NO_ERROR) {
        return zarnek::base::Error::New("cannot read " + path_ + ": " +
                                        sndfileMessage(sf_strerror(file_)));
      }
      break;
    }
    got += n;
  }
  if (channels_ == 1) {
    // From the end, so nothing is overwritten before it is copied.
    for (std::int64_t i = got; i-- > 0;) {
      interleaved[2 * i] = interleaved[i];
      interleaved[2 * i + 1] = interleaved[i];
    }
  }
  return got;
}

zarnek::base::Result<OutputFormat> ChooseOutputFormat(const std::string& path,
                                                      std::optional<int> bitDepth) {
  if (bitDepth && *bitDepth != 16 && *bitDepth != 24 && *bitDepth != 32) {
    return zarnek::base::Error::New("bit depth " + std::to_string(*bitDepth) +
                                    " is not one of 16, 24 or 32");
  }
  const std::string ext = LowerExtension(path);
  int container = 0;
  std::string name;
  bool holdsFloat = true;
  if (ext == "wav") {
    container = SF_FORMAT_WAV, name = "WAV";
  } else if (ext == "aif" || ext == "aiff" || ext == "aifc") {
    container = SF_FORMAT_AIFF, name = "AIFF";
  } else if (ext == "flac") {
    container = SF_FORMAT_FLAC, name = "FLAC", holdsFloat = false;
  } else if (ext == "ogg" || ext == "oga") {
    if (bitDepth) {
      return zarnek::base::Error::New("Ogg Vorbis output has no bit depth; leave out --bit-depth");
    }
    return OutputFormat{SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis", false};
  } else {
    return zarnek::base::Error::New("unknown output format for " + path +
                                    " (use .wav, .flac, .aiff or .ogg)");
  }
  const int depth = bitDepth.value_or(holdsFloat ? 32 : 24);
  if (depth == 32 && !holdsFloat) {
    return zarnek::base::Error::New(name +
                                    " holds at most 24-bit samples; use --bit-depth 16 or 24");
  }
  switch (depth) {
    case 16:
      return OutputFormat{container | SF_FORMAT_PCM_16, name + " 16-bit", true};
    case 24:
      return OutputFormat{container | SF_FORMAT_PCM_24, name + " 24-bit", true};
    default:
      return OutputFormat{container | SF_FORMAT_FLOAT, name + " 32-bit float", false};
  }
}

AudioOutput::AudioOutput(AudioOutput&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      pending_(std::move(other.pending_)),
      floatWav_(other.floatWav_) {}

AudioOutput& AudioOutput::operator=(AudioOutput&& other) noexcept {
  if (this != &other) {
    if (file_ != nullptr) sf_close(file_);
    file_ = std::exchange(other.file_, nullptr);
    pending_ = std::move(other.pending_);
    floatWav_ = other.floatWav_;
  }
  return *this;
}

AudioOutput::~AudioOutput() {
  if (file_ != nullptr) sf_close(file_);
}

zarnek::base::Result<AudioOutput> AudioOutput::Create(const std::string& path,
                                                      const OutputFormat& format,
                                                      double sampleRate) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(std::lround(sampleRate));
  info.channels = 2;
  info.format = format.sndfileFormat;
  if (sf_format_check(&info) == 0) {
    return zarnek::base::Error::New(format.description + " cannot hold stereo audio at " +
                                    FormatShortest(sampleRate) + " Hz");
  }
  auto pending = PendingFile::Create(path);
  if (!pending.Ok()) return pending.error;
  AudioOutput output;
  output.pending_ = std::move(pending.value);
  SNDFILE* file = sf_open_fd(output.pending_.Descriptor(), SFM_WRITE, &info, SF_FALSE);
  if (file == nullptr) {
    return zarnek::base::Error::New("cannot write " + path + ": " +
                                    sndfileMessage(sf_strerror(nullptr)));
  }
  output.file_ = file;
  output.floatWav_ = format.sndfileFormat == (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // Integer output clips rather than wrapping around at full scale.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  // No PEAK chunk: it carries a time stamp, so two renders of the same input
  // would differ, and keeping it costs a pass over every sample written.
  sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  return output;
}

zarnek::base::Error AudioOutput::Write(const float* interleaved, std::int64_t frames) {
  if (sf_writef_float(file_, interleaved, frames) != frames) {
    return zarnek::base::Error::New("cannot write " + pending_.Target() + ": " +
                                    sndfileMessage(sf_strerror(file_)));
  }
  return {};
}

zarnek::base::Error AudioOutput::Commit() {
  const int closed = sf_close(std::exchange(file_, nullptr));
  if (closed != 0) {
    return zarnek::base::Error::New("cannot write " + pending_.Target() + ": " +
                                    sndfileMessage(sf_error_number(closed)));
  }
  if (floatWav_) {
    if (auto err = CompleteFloatWavHeader(pending_.Descriptor(), pending_.Target())) return err;
  }
  return pending_.Commit();
}

}  // namespace sondrel::render
