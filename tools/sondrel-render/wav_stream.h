// A WAV file written front to back to a stream that cannot seek (standard
// output into a pipe), which libsndfile refuses to write WAV to. The RIFF and
// data lengths are left open (0xFFFFFFFF), as streaming writers do; readers
// then read to the end of the stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio_tags.h"
#include "base/error.h"

namespace sondrel::render {

class WavStream {
 public:
  // `bits` 16 or 24 for integers, 32 for floats; writes nothing yet.
  WavStream(int fd, std::string name, int bits, int sampleRate, int channels);

  // The header with the tags (WAV's LIST/INFO fields; the license is not one).
  zarnek::base::Error WriteHeader(const AudioTags& tags);
  // Integer samples at the top of 32-bit words (16 and 24 bits).
  zarnek::base::Error WriteIntegers(const std::int32_t* samples, std::int64_t count);
  zarnek::base::Error WriteFloats(const float* samples, std::int64_t count);

 private:
  zarnek::base::Error writeAll(const unsigned char* bytes, size_t size);

  int fd_;
  std::string name_;
  int bits_, rate_, channels_;
  std::vector<unsigned char> buffer_;
};

}  // namespace sondrel::render
