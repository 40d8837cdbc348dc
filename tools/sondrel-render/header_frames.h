// The number of frames a WAV or AIFF header claims its data chunk holds.
//
// libsndfile quietly counts only the frames a truncated file still has; the
// header's own figure shows that the file was cut short.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sondrel::render {

// The frames the header of the file at `path` claims, for WAV (RIFF, RIFX)
// and AIFF files of uncompressed samples of `bytesPerFrame` bytes; none for
// other files, for a header that leaves the length open (streamed files) or
// one that cannot be walked.
std::optional<std::int64_t> HeaderFrames(const std::string& path, int bytesPerFrame);

}  // namespace sondrel::render
