/*
 * Reads audio files or standard input as interleaved stereo floats and writes stereo renders
 * through libsndfile, or through WavStream when a WAV goes to an output that cannot seek.
 * AudioInput::Open refuses what cannot be rendered before the first sample is read, and Read then
 * delivers chunks while counting NaN and infinite samples. For the output, ChooseOutputFormat
 * turns path, bit depth and input encoding into an OutputFormat, which Create opens and Write
 * fills. Commit must come last: it closes the libsndfile handle and, for a path, completes the
 * pending file. Both classes own their handle and can be moved.
 */
#include "audio_file.h"

#include <sys/stat.h>
#include <unistd.h>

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
  // A null text gets a fixed wording, and trailing stops and newlines go together, so "Bad
  // header.\n" becomes "Bad header".
  std::string message = text != nullptr ? text : "unknown libsndfile error";
  while (!message.empty() && (message.back() == '.' || message.back() == '\n')) message.pop_back();
  return message;
}

// Sample rates outside this range are no audio any plug-in renders; a header
// beyond it is damaged.
constexpr double kLowestRate = 1000;
constexpr double kHighestRate = 1536000;

}  // namespace

// A dot before the last slash belongs to a directory, so "v1.2/take" has no extension while
// "v1.2/Take.WAV" gives "wav". Only ASCII letters are lowered, which keeps the result independent
// of the locale.
std::string LowerExtension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (auto& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext;
}

// Lower case and without the dot, as LowerExtension returns them. The list is built on the first
// call and the reference stays valid until the program ends.
const std::vector<std::string>& InputExtensions() {
  static const std::vector<std::string> kExtensions = {"wav",  "w64",  "rf64", "flac", "aif",
                                                       "aiff", "aifc", "caf",  "au",   "snd",
                                                       "ogg",  "oga",  "opus", "mp3"};
  return kExtensions;
}

// One spelling per format, the same ones ExtensionOfFormat returns. ChooseOutputFormat also takes
// aif, aifc and oga.
const std::vector<std::string>& OutputExtensions() {
  static const std::vector<std::string> kExtensions = {"wav", "flac", "aiff", "ogg", "opus", "mp3"};
  return kExtensions;
}

// Ogg holds both Vorbis and Opus, so there the encoding decides as well as the container.
// Containers without a case here, such as CAF or AU, fall back to wav, so the result is an
// extension ChooseOutputFormat accepts.
std::string ExtensionOfFormat(int format) {
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_AIFF:
      return "aiff";
    case SF_FORMAT_FLAC:
      return "flac";
    case SF_FORMAT_OGG:
      return (format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS ? "opus" : "ogg";
    case SF_FORMAT_MPEG:
      return "mp3";
    default:
      return "wav";
  }
}

namespace {

// Bytes per sample of the uncompressed encodings, 0 for any other.
int bytesPerSample(int format) {
  // Callers read 0 as "width unknown": checkHeader then skips its width test, and
  // streamLengthLeftOpen can recognise only a frame count of 0.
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

// The integer width an output keeps of an input's encoding, none for floats
// and compressed audio.
std::optional<int> integerBitsOf(int format) {
  // 8-bit and companded input is widened to 16 bits. 32-bit integers take the default too, so
  // ChooseOutputFormat picks float for them, or 24 bits for FLAC.
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_PCM_16:
      return 16;
    case SF_FORMAT_PCM_24:
      return 24;
    default:
      return std::nullopt;
  }
}

// Writers that cannot seek leave a WAV's data length open (0, 0xFFFFFFFF or
// 0x7FFFF000 bytes), which libsndfile turns into a frame count.
bool streamLengthLeftOpen(std::int64_t frames, std::int64_t frameBytes) {
  if (frames == 0) return true;
  // Counts of 2^40 frames and more are no header's (and would overflow here).
  if (frameBytes <= 0 || frames < 0 || frames >= (std::int64_t{1} << 40)) return false;
  const std::int64_t bytes = frames * frameBytes;
  for (const std::int64_t open : {std::int64_t{0xFFFFFFFF}, std::int64_t{0x7FFFF000}}) {
    // Dividing the byte length by the frame size drops a remainder, so a count matches when it
    // falls less than one frame short. With 4-byte frames 0xFFFFFFFF becomes 1073741823 frames or
    // 4294967292 bytes, 3 short of the open value.
    if (bytes <= open && open - bytes < frameBytes) return true;
  }
  return false;
}

std::string rateText(double rate) {
  // NaN and infinity are handled first, because infinity equals its own floor and would pass for a
  // whole number below.
  if (std::isnan(rate)) return "not a number";
  if (std::isinf(rate)) return rate > 0 ? "infinite" : "minus infinity";
  // Whole numbers in full, not in exponent form.
  if (rate == std::floor(rate) && std::fabs(rate) < 1e15) return FormatFixed(rate, 0) + " Hz";
  return FormatShortest(rate) + " Hz";
}

// What the header says against what libsndfile would read: a sample width it
// does not know read as another, a rate it rounded or one no audio has.
zarnek::base::Error checkHeader(const std::string& path, const SF_INFO& info,
                                const HeaderFacts& facts) {
  const auto refuse = [&](const std::string& why) {
    return zarnek::base::Error::New("cannot read " + path + ": " + why);
  };
  // Checked first, since the other facts mean little when the header ends before the audio.
  if (!facts.dataFound) {
    return refuse("its header is cut short before the audio (the file is truncated or damaged)");
  }
  const int bytes = bytesPerSample(info.format);
  // The WAV format tags for PCM (1) and extensible (0xFFFE); 3 below is float. For other tags the
  // header's width need not be that of a plain sample.
  const bool integerTag = facts.formatTag == 1 || facts.formatTag == 0xFFFE;
  if (facts.bitsPerSample != 0 && bytes != 0 && (integerTag || facts.formatTag == 3)) {
    // A header giving 20 bits for samples read as 3 bytes is refused, as 20 is not 24. For 16-bit
    // stereo the frame size must be 2 * 2 = 4 bytes. A field of 0 counts as not given and is not
    // compared.
    if (facts.bitsPerSample != 8 * bytes ||
        (facts.blockAlign != 0 && facts.blockAlign != bytes * info.channels)) {
      return refuse("its header gives " + std::to_string(facts.bitsPerSample) +
                    "-bit samples in frames of " + std::to_string(facts.blockAlign) +
                    " bytes, which is no sample format it can hold (the header is damaged)");
    }
  }
  const double held = facts.sampleRate;
  // The range test is negated so that NaN, which fails each comparison, is refused too. A rate of
  // 44100.5 fails the floor test, and a whole rate must equal the one libsndfile reports.
  if (facts.bitsPerSample != 0 && (!(held >= kLowestRate && held <= kHighestRate) ||
                                   held != std::floor(held) || held != info.samplerate)) {
    return refuse("its header gives a sample rate of " + rateText(held) +
                  ", which is no rate audio is rendered at (the header is damaged)");
  }
  return {};
}

// Whether any of `count` samples is NaN or infinite (all exponent bits set), in one pass
// over their bits that compilers turn into vector code: the check of every sample read.
bool anyNonFinite(const float* samples, std::int64_t count) {
  constexpr std::uint32_t kExponent = 0x7f800000;
  std::uint32_t found = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, samples + i, sizeof bits);
    // Results are gathered without leaving the loop early, which would hinder vector code. 1.0f is
    // 0x3F800000 and does not fill the mask; infinity is 0x7F800000 and does.
    found |= static_cast<std::uint32_t>((bits & kExponent) == kExponent);
  }
  return found != 0;
}

}  // namespace

// Relies on file_ starting as null, since the assignment closes a handle it finds there.
AudioInput::AudioInput(AudioInput&& other) noexcept { *this = std::move(other); }

AudioInput& AudioInput::operator=(AudioInput&& other) noexcept {
  if (this != &other) {
    // The old handle is closed before it is replaced, and the exchange leaves the source with
    // null, so a handle is closed by one object only.
    if (file_ != nullptr) sf_close(file_);
    file_ = std::exchange(other.file_, nullptr);
    path_ = std::move(other.path_);
    rate_ = other.rate_;
    frames_ = other.frames_;
    framesKnown_ = other.framesKnown_;
    claimed_ = other.claimed_;
    channels_ = other.channels_;
    format_ = other.format_;
    tags_ = std::move(other.tags_);
    framesRead_ = other.framesRead_;
    nonFinite_ = other.nonFinite_;
    firstNonFinite_ = other.firstNonFinite_;
  }
  return *this;
}

AudioInput::~AudioInput() {
  if (file_ != nullptr) sf_close(file_);
}

// Opens the input, then checks channels, length, header and rate in that order. On success the
// position is at the first frame and Read can follow.
zarnek::base::Result<AudioInput> AudioInput::Open(const std::string& path, bool upmix) {
  const bool stream = IsStandardStream(path);
  const std::string name = stream ? "standard input" : path;
  SF_INFO info{};
  SNDFILE* file = nullptr;
  if (stream) {
    // SF_FALSE leaves the descriptor open when the handle is closed, as standard input is not this
    // object's to close.
    file = sf_open_fd(STDIN_FILENO, SFM_READ, &info, SF_FALSE);
  } else {
    struct stat st {};
    // Asking the system first gives its own reason, such as a missing file, and lets a directory
    // be named as one.
    if (stat(path.c_str(), &st) != 0) {
      return zarnek::base::Error::New("cannot read " + path + ": " + std::strerror(errno));
    }
    if (S_ISDIR(st.st_mode))
      return zarnek::base::Error::New("cannot read " + path + ": it is a directory");
    file = sf_open(path.c_str(), SFM_READ, &info);
  }
  if (file == nullptr) {
    // No handle exists after a failed open, so the error is asked for with null.
    return zarnek::base::Error::New(
        "cannot read " + name + ": " + sndfileMessage(sf_strerror(nullptr)) +
        (stream ? " (standard input takes WAV, AIFF, Ogg and MP3 streams)" : ""));
  }
  AudioInput input;
  // The handle is handed over before the checks, so each early return below closes it through the
  // destructor.
  input.file_ = file;
  input.path_ = name;
  input.rate_ = info.samplerate;
  input.frames_ = info.frames;
  input.channels_ = info.channels;
  input.format_ = info.format;
  if (info.channels == 1 && !upmix) {
    return zarnek::base::Error::New(
        name +
        " is mono; the plug-in takes stereo (use --upmix to feed the channel "
        "to both inputs)");
  }
  if (info.channels > 2) {
    return zarnek::base::Error::New(name + " has " + std::to_string(info.channels) +
                                    " channels; only stereo or mono input can be rendered");
  }
  if (info.channels < 1 || info.samplerate <= 0) {
    return zarnek::base::Error::New("cannot read " + name + ": no audio channels");
  }
  // A stream's length is told by its header at best, and not always.
  const bool lengthLeftOpen =
      stream &&
      streamLengthLeftOpen(info.frames, std::int64_t{info.channels} * bytesPerSample(info.format));
  // Such a count is no usable length. It is stored as 0 with framesKnown_ false, which keeps it
  // apart from a file that really holds 0 frames.
  if (info.frames < 0 || info.frames >= SF_COUNT_MAX / 2 || lengthLeftOpen) {
    input.frames_ = 0;
    input.framesKnown_ = false;
  }
  if (!stream) {
    // The header is read from the path a second time, which standard input does not allow. No
    // facts means no check, not an error.
    if (const auto facts = ReadHeaderFacts(path, info.channels * bytesPerSample(info.format))) {
      if (auto err = checkHeader(path, info, *facts)) return err;
      // Set only where the header's count differs from libsndfile's, so a value here means a
      // mismatch.
      if (facts->claimedFrames && *facts->claimedFrames != info.frames) {
        input.claimed_ = facts->claimedFrames;
      }
    }
  }
  // After the header's own figure, which is the one to tell.
  if (!(info.samplerate >= kLowestRate && info.samplerate <= kHighestRate)) {
    return zarnek::base::Error::New("cannot read " + name + ": its sample rate of " +
                                    rateText(info.samplerate) + " is no rate audio is rendered at");
  }
  input.tags_ = ReadTags(file);
  return input;
}

// Returns the frames read, fewer than asked only at the end of the input and 0 once nothing is
// left. The buffer needs room for 2 * frames samples even for mono, because the result is stereo
// either way. After an error its contents are not to be used.
zarnek::base::Result<std::int64_t> AudioInput::Read(float* interleaved, std::int64_t frames) {
  // Mono is read into the first half of the buffer and spread from there.
  std::int64_t got = 0;
  while (got < frames) {
    const sf_count_t n = sf_readf_float(file_, interleaved + channels_ * got, frames - got);
    // libsndfile gives 0 both at the end and on failure; its error state tells them apart.
    if (n <= 0) {
      if (sf_error(file_) != SF_ERR_NO_ERROR) {
        return zarnek::base::Error::New("cannot read " + path_ + ": " +
                                        sndfileMessage(sf_strerror(file_)));
      }
      break;
    }
    got += n;
  }
  const std::int64_t samples = got * channels_;
  // Only a chunk that holds such samples is looked at one sample at a time.
  if (anyNonFinite(interleaved, samples)) {
    for (std::int64_t i = 0; i < samples; ++i) {
      if (!std::isfinite(interleaved[i])) {
        // Counts samples but records a frame: with 4096 frames read before and stereo input, i = 5
        // is frame 4096 + 2 = 4098.
        if (nonFinite_++ == 0) firstNonFinite_ = framesRead_ + i / channels_;
      }
    }
  }
  // Advanced after the scan, which needs the position where this chunk began. The scan in turn
  // comes before mono is spread, so a bad mono sample is counted once.
  framesRead_ += got;
  if (channels_ == 1) {
    // From the end, so nothing is overwritten before it is copied.
    for (std::int64_t i = got; i-- > 0;) {
      // With got = 3, sample 2 goes to places 4 and 5, sample 1 to 2 and 3, and sample 0 to 0 and
      // 1.
      interleaved[2 * i] = interleaved[i];
      interleaved[2 * i + 1] = interleaved[i];
    }
  }
  return got;
}

// Picks the container from the extension, then the depth. Lossy formats return early, so the code
// after the chain deals with WAV, AIFF and FLAC.
zarnek::base::Result<OutputFormat> ChooseOutputFormat(const std::string& path,
                                                      std::optional<int> bitDepth,
                                                      std::optional<int> inputFormat, bool dither) {
  if (bitDepth && *bitDepth != 16 && *bitDepth != 24 && *bitDepth != 32) {
    return zarnek::base::Error::New("bit depth " + std::to_string(*bitDepth) +
                                    " is not one of 16, 24 or 32");
  }
  const std::string ext = LowerExtension(path);
  int container = 0;
  std::string name;
  bool holdsFloat = true;
  const auto lossy = [&](int format,
                         const char* description) -> zarnek::base::Result<OutputFormat> {
    if (bitDepth) {
      return zarnek::base::Error::New(std::string(description) +
                                      " output has no bit depth; leave out --bit-depth");
    }
    OutputFormat chosen{format, description, true};
    chosen.lossy = true;
    return chosen;
  };
  if (ext == "wav") {
    container = SF_FORMAT_WAV, name = "WAV";
  } else if (ext == "aif" || ext == "aiff" || ext == "aifc") {
    container = SF_FORMAT_AIFF, name = "AIFF";
  } else if (ext == "flac") {
    container = SF_FORMAT_FLAC, name = "FLAC", holdsFloat = false;
  } else if (ext == "ogg" || ext == "oga") {
    return lossy(SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis");
  } else if (ext == "opus") {
    return lossy(SF_FORMAT_OGG | SF_FORMAT_OPUS, "Ogg Opus");
  } else if (ext == "mp3") {
    return lossy(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "MP3");
  } else {
    return zarnek::base::Error::New("unknown output format for " + path +
                                    " (use .wav, .flac, .aiff, .ogg, .opus or .mp3)");
  }
  const auto inputBits = inputFormat ? integerBitsOf(*inputFormat) : std::nullopt;
  // An explicit depth wins, then the input's integer width, then the container's widest. 16-bit
  // input stays 16-bit; float input becomes 32-bit float in WAV and 24-bit in FLAC.
  const int depth = bitDepth.value_or(inputBits.value_or(holdsFloat ? 32 : 24));
  // Reached only by an explicit request for 32, as the defaults for FLAC are 16 or 24.
  if (depth == 32 && !holdsFloat) {
    return zarnek::base::Error::New(name +
                                    " holds at most 24-bit samples; use --bit-depth 16 or 24");
  }
  // bits is left unset here; Create builds a quantizer only where it is not 0.
  if (depth == 32) return OutputFormat{container | SF_FORMAT_FLOAT, name + " 32-bit float", false};
  OutputFormat chosen{container | (depth == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24),
                      name + " " + std::to_string(depth) + "-bit", true};
  chosen.bits = depth;
  // The caller's wish is not enough: the quantizer also has to favour dither at this depth.
  chosen.dither = dither && SampleQuantizer::DitheredByDefault(depth);
  if (chosen.dither) chosen.description += " (dithered)";
  return chosen;
}

AudioOutput::AudioOutput(AudioOutput&& other) noexcept { *this = std::move(other); }

AudioOutput& AudioOutput::operator=(AudioOutput&& other) noexcept {
  if (this != &other) {
    // Closed before pending_ is replaced, because libsndfile may still write to that descriptor
    // while closing.
    if (file_ != nullptr) sf_close(file_);
    file_ = std::exchange(other.file_, nullptr);
    pending_ = std::move(other.pending_);
    name_ = std::move(other.name_);
    toStandardOutput_ = other.toStandardOutput_;
    stream_ = std::move(other.stream_);
    floatWav_ = other.floatWav_;
    quantizer_ = std::move(other.quantizer_);
    integers_ = std::move(other.integers_);
    dropped_ = std::move(other.dropped_);
  }
  return *this;
}

AudioOutput::~AudioOutput() {
  // Runs before the members are destroyed, so pending_ still holds its descriptor during the
  // close.
  if (file_ != nullptr) sf_close(file_);
}

zarnek::base::Result<AudioOutput> AudioOutput::Create(const std::string& path,
                                                      const OutputFormat& format, double sampleRate,
                                                      const AudioTags& tags) {
  SF_INFO info{};
  // libsndfile takes whole rates, so a fractional one is rounded to the nearest.
  info.samplerate = static_cast<int>(std::lround(sampleRate));
  info.channels = 2;
  info.format = format.sndfileFormat;
  if (sf_format_check(&info) == 0) {
    return zarnek::base::Error::New(format.description + " cannot hold stereo audio at " +
                                    FormatShortest(sampleRate) + " Hz");
  }
  AudioOutput output;
  output.toStandardOutput_ = IsStandardStream(path);
  output.name_ = output.toStandardOutput_ ? "standard output" : path;
  if (format.bits != 0) output.quantizer_.emplace(format.bits, format.dither);
  int fd = STDOUT_FILENO;
  if (output.toStandardOutput_) {
    struct stat st {};
    // Standard output redirected to a regular file can seek, and then takes the same libsndfile
    // path as other outputs.
    const bool seekable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const int container = format.sndfileFormat & SF_FORMAT_TYPEMASK;
    if (!seekable && container == SF_FORMAT_WAV) {
      // libsndfile writes WAV only where it can seek back to the header.
      const int bits = format.bits != 0 ? format.bits : 32;
      output.stream_ = std::make_unique<WavStream>(fd, output.name_, bits, info.samplerate, 2);
      if (auto err = output.stream_->WriteHeader(tags)) return err;
      // WriteTags is not called on this path, so the tags WAV cannot hold are gathered here. file_
      // stays null; Write and Commit go by stream_ instead.
      for (const auto& [type, text] : tags) {
        if (!FormatHoldsTag(format.sndfileFormat, type)) output.dropped_.push_back(TagName(type));
      }
      return output;
    }
    if (!seekable && container != SF_FORMAT_OGG && container != SF_FORMAT_MPEG) {
      return zarnek::base::Error::New(
          format.description +
          " output needs a file it can seek in: a pipe on standard output takes "
          "WAV, Ogg Vorbis, Ogg Opus or MP3 (--format wav|ogg|opus|mp3)");
    }
  } else {
    auto pending = PendingFile::Create(path);
    if (!pending.Ok()) return pending.error;
    output.pending_ = std::move(pending.value);
    fd = output.pending_.Descriptor();
  }
  // SF_FALSE keeps the descriptor open after sf_close, since Commit still works on the pending
  // file.
  SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
  if (file == nullptr) return output.failure(sndfileMessage(sf_strerror(nullptr)));
  output.file_ = file;
  // Left false for standard output, as completing the header needs the pending file's descriptor
  // and path.
  output.floatWav_ =
      !output.toStandardOutput_ && format.sndfileFormat == (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
  // Integer output clips rather than wrapping around at full scale.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  // No PEAK chunk: it carries a time stamp, so two renders of the same input
  // would differ, and keeping it costs a pass over every sample written.
  sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  // Tags go in before the audio: some containers put them in front of it.
  output.dropped_ = WriteTags(file, format.sndfileFormat, tags);
  return output;
}

zarnek::base::Error AudioOutput::failure(const std::string& detail) const {
  // Judges by errno, so Write and Commit clear it before calling libsndfile; an old EPIPE would
  // otherwise blame the pipe. The system reports EPIPE only when SIGPIPE does not end the process.
  if (toStandardOutput_ && errno == EPIPE) {
    return zarnek::base::Error::New("cannot write " + name_ +
                                    ": its reader closed the pipe before the end (broken pipe)");
  }
  return zarnek::base::Error::New("cannot write " + name_ + ": " + detail);
}

// Takes stereo frames and sends them one of four ways: as integers or floats, and to the WAV
// stream or libsndfile. Writing fewer frames than given counts as failure.
zarnek::base::Error AudioOutput::Write(const float* interleaved, std::int64_t frames) {
  const std::int64_t samples = 2 * frames;
  if (quantizer_) {
    // The buffer is kept between calls, so chunks of equal size allocate once.
    integers_.resize(static_cast<size_t>(samples));
    quantizer_->Convert(interleaved, integers_.data(), samples);
    if (stream_) return stream_->WriteIntegers(integers_.data(), samples);
    errno = 0;
    if (sf_writef_int(file_, integers_.data(), frames) != frames) {
      return failure(sndfileMessage(sf_strerror(file_)));
    }
    return {};
  }
  if (stream_) return stream_->WriteFloats(interleaved, samples);
  errno = 0;
  if (sf_writef_float(file_, interleaved, frames) != frames) {
    return failure(sndfileMessage(sf_strerror(file_)));
  }
  return {};
}

// Tells whether something exists at the target at the time of the call, so ask before Commit. stat
// follows links, so a dangling link counts as nothing there.
bool AudioOutput::ReplacesAFile() const {
  if (toStandardOutput_) return false;
  struct stat st {};
  return stat(pending_.Target().c_str(), &st) == 0;
}

// Call once, after the last Write. An error on the way returns before pending_.Commit.
zarnek::base::Error AudioOutput::Commit() {
  if (stream_) return {};
  errno = 0;
  // file_ is null before the close, so the destructor does not close it again even when this
  // fails. The handle is gone by then, which is why the message comes from the returned number.
  const int closed = sf_close(std::exchange(file_, nullptr));
  if (closed != 0) return failure(sndfileMessage(sf_error_number(closed)));
  if (toStandardOutput_) return {};
  // Comes after the close, since libsndfile updates the header there, and before the pending file
  // is committed, so that the target gets the completed header.
  if (floatWav_) {
    if (auto err = CompleteFloatWavHeader(pending_.Descriptor(), pending_.Target())) return err;
  }
  return pending_.Commit();
}

}  // namespace sondrel::render
