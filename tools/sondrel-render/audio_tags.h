// The text tags of audio files (title, artist, album, ...) as libsndfile reads
// and writes them, and which of them each output container holds.
#pragma once

#include <sndfile.h>

#include <string>
#include <utility>
#include <vector>

namespace sondrel::render {

// libsndfile's string type (SF_STR_TITLE, ...) and the text.
using AudioTags = std::vector<std::pair<int, std::string>>;

// Every text tag of an open file, in libsndfile's order.
AudioTags ReadTags(SNDFILE* file);

// The tag's name for messages: "title", "track number".
std::string TagName(int type);

// Whether a file of libsndfile's `format` (container and encoding) keeps a
// tag of `type` when it is set before the audio is written.
bool FormatHoldsTag(int format, int type);

// Sets each tag that `format` holds on a file opened for writing; returns the
// names of those it cannot hold (or not whole: MP3 keeps a date's year).
std::vector<std::string> WriteTags(SNDFILE* file, int format, const AudioTags& tags);

// "date, album and track number".
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace sondrel::render
