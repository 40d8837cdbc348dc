/*
 * Carries text tags from an open input to an output and reports what was lost on the way. Reading
 * walks one table of libsndfile string types, and the same table supplies the names used in
 * messages. Writing first asks a rule for the container and then hands the text to libsndfile, so
 * either of them can cause a tag to be dropped. The container rule assumes that tags are set
 * before the audio.
 */
#include "audio_tags.h"

#include <array>

namespace sondrel::render {

namespace {

struct TagType {
  int type;
  const char* name;
};

// The order here is the order in which ReadTags returns tags, and so the order in which dropped
// names are listed.
constexpr std::array<TagType, 10> kTags = {{{SF_STR_TITLE, "title"},
                                            {SF_STR_COPYRIGHT, "copyright"},
                                            {SF_STR_SOFTWARE, "software"},
                                            {SF_STR_ARTIST, "artist"},
                                            {SF_STR_COMMENT, "comment"},
                                            {SF_STR_DATE, "date"},
                                            {SF_STR_ALBUM, "album"},
                                            {SF_STR_LICENSE, "license"},
                                            {SF_STR_TRACKNUMBER, "track number"},
                                            {SF_STR_GENRE, "genre"}}};

}  // namespace

AudioTags ReadTags(SNDFILE* file) {
  AudioTags tags;
  for (const auto& tag : kTags) {
    const char* text = sf_get_string(file, tag.type);
    // A null or empty string counts as no tag, so it is neither written nor reported as dropped
    // later.
    if (text != nullptr && *text != '\0') tags.emplace_back(tag.type, text);
  }
  return tags;
}

std::string TagName(int type) {
  for (const auto& tag : kTags) {
    if (tag.type == type) return tag.name;
  }
  return "tag " + std::to_string(type);
}

bool FormatHoldsTag(int format, int type) {
  // The mask strips the encoding and endianness bits, so 16-bit and float WAV take the same case.
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_RF64:
      // The LIST/INFO chunk has no field for a license.
      return type != SF_STR_LICENSE;
    case SF_FORMAT_AIFF:
      // Only the name, author, copyright and annotation chunks.
      return type == SF_STR_TITLE || type == SF_STR_COPYRIGHT || type == SF_STR_SOFTWARE ||
             type == SF_STR_ARTIST || type == SF_STR_COMMENT;
    case SF_FORMAT_FLAC:
    case SF_FORMAT_OGG:
    case SF_FORMAT_CAF:
      return true;
    case SF_FORMAT_MPEG:
      // ID3 frames; the encoder puts its own name in the software field.
      return type != SF_STR_COPYRIGHT && type != SF_STR_LICENSE && type != SF_STR_SOFTWARE;
    default:
      return false;
  }
}

std::vector<std::string> WriteTags(SNDFILE* file, int format, const AudioTags& tags) {
  std::vector<std::string> dropped;
  for (const auto& [type, text] : tags) {
    // The || skips sf_set_string for a tag the container cannot hold; a non-zero result means
    // libsndfile refused the text.
    if (!FormatHoldsTag(format, type) || sf_set_string(file, type, text.c_str()) != 0) {
      dropped.push_back(TagName(type));
    } else if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG && type == SF_STR_DATE &&
               text.size() > 4) {
      // ID3's year field: the rest of a full date is lost.
      dropped.push_back("date (all but its year)");
    }
  }
  return dropped;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // With three names, i = 1 adds ", " and i = 2 adds " and ".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace sondrel::render
