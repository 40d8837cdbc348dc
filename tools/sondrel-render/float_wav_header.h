// A finishing touch to the float WAV files libsndfile writes.
//
// The format chunk of a non-PCM WAV file carries a two-byte extension size
// (zero here); libsndfile leaves it out, and readers such as sox warn about
// it. libsndfile pads the header with a PAD chunk before the data, so the
// field fits without moving a single sample: the chunks between the format
// chunk and the padding move up two bytes and the padding shrinks by two.
#pragma once

#include <string>

#include "base/error.h"

namespace sondrel::render {

// Rewrites the header of the finished float WAV file open at `fd` in place;
// leaves any other layout as it is.
zarnek::base::Error CompleteFloatWavHeader(int fd, const std::string& name);

}  // namespace sondrel::render
