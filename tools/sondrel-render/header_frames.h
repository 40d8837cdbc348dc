// What a WAV or AIFF header says about its audio, read from the file itself.
//
// libsndfile quietly counts only the frames a truncated file still has, takes
// a header cut short for a file without audio, reads samples of a width it
// does not know as another one and rounds an AIFF sample rate it cannot hold;
// the header's own figures show each of these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sondrel::render {

struct HeaderFacts {
  // The data chunk's header was found whole; false when the file ends before.
  bool dataFound = false;
  // The frames the data chunk claims; none when its length is left open
  // (streamed files) or no data chunk was found.
  std::optional<std::int64_t> claimedFrames;
  // From the format chunk (WAV "fmt ", AIFF "COMM"), 0 when there is none.
  int bitsPerSample = 0;
  int blockAlign = 0;  // WAV only: bytes per frame
  int channels = 0;
  // WAV format tag (1 integer, 3 float, 0xFFFE extensible); AIFF: 1.
  int formatTag = 0;
  // The sample rate as the header holds it (AIFF: an 80-bit float).
  double sampleRate = 0;
};

// The facts of the WAV (RIFF, RIFX) or AIFF file at `path`, of uncompressed
// samples of `bytesPerFrame` bytes (0: unknown, no frames claimed); none for
// other files and for what is not a regular file.
std::optional<HeaderFacts> ReadHeaderFacts(const std::string& path, int bytesPerFrame);

// An IEEE 754 80-bit extended number (AIFF's sample rate) as a double:
// infinite when out of range, NaN for the not-a-number patterns.
double FromExtended(const unsigned char bytes[10]);

}  // namespace sondrel::render
