// The preset file reader against files a host writes and files built to break
// it: every offset and size in them comes from outside.
#include "vst_preset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sondrel::render {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The ID is stored as text, one byte per digit, so its 32 characters fill bytes 8 to 39 of the
// header.
const std::string kClassId = "96A7C7234B6B4A829E8BEE289F869ACC";

// Writes the low width bytes of value, lowest first, over what is there. The file is never grown,
// so at + width must lie within it, and width may be at most 8 because a shift by 64 bits is
// undefined. A negative argument wraps to unsigned: -1 with width 8 becomes eight 0xFF bytes.
void putLittle(Bytes& file, std::size_t at, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A written preset: the header (48 bytes), Comp "abc" at 48, Cont "wxyz" at
// 51, the list at 55 with its entries at 63 and 83; 103 bytes.
Bytes goodFile() { return WriteVstPreset({kClassId, {'a', 'b', 'c'}, Bytes{'w', 'x', 'y', 'z'}}); }

// These follow from the chunk sizes in goodFile: 48 + 3 + 4 = 55 for the list, 8 bytes of tag and
// count before the first entry at 63, and 20 bytes per entry, which puts the second at 83 and the
// end at 103.
constexpr std::size_t kList = 55, kComp = 63, kCont = 83;

TEST(VstPreset, WrittenFileHasTheStandardLayoutAndReadsBack) {
  const Bytes file = goodFile();
  ASSERT_EQ(file.size(), 103u);
  // The explicit length 8 is needed because the literal contains zero bytes; without it the string
  // would end after the \1.
  EXPECT_EQ(std::string(file.begin(), file.begin() + 8), std::string("VST3\1\0\0\0", 8));
  EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 40), kClassId);
  // Checks just the lowest byte of the eight-byte list offset, which is enough to hold 55.
  EXPECT_EQ(file[40], kList);
  EXPECT_EQ(std::string(file.begin() + kList, file.begin() + kList + 8),
            std::string("List\2\0\0\0", 8));
  EXPECT_EQ(std::string(file.begin() + kComp, file.begin() + kComp + 4), "Comp");
  EXPECT_EQ(std::string(file.begin() + kCont, file.begin() + kCont + 4), "Cont");

  const auto read = ParseVstPreset(file);
  ASSERT_TRUE(read.Ok()) << read.error.Message();
  EXPECT_EQ(read.value.classId, kClassId);
  EXPECT_EQ(read.value.component, (Bytes{'a', 'b', 'c'}));
  ASSERT_TRUE(read.value.controller.has_value());
  EXPECT_EQ(*read.value.controller, (Bytes{'w', 'x', 'y', 'z'}));

  // Without controller state: one chunk, and none read back.
  const auto alone = ParseVstPreset(WriteVstPreset({kClassId, {'a'}, std::nullopt}));
  ASSERT_TRUE(alone.Ok()) << alone.error.Message();
  EXPECT_FALSE(alone.value.controller.has_value());
}

// Chunks are found through the list wherever they lie; other chunk types are
// skipped; a chunk may be empty.
TEST(VstPreset, ChunksAreFoundThroughTheList) {
  // Built by hand because WriteVstPreset puts the list last and Comp first, an order the reader
  // must not depend on.
  Bytes file(48, 0);
  const Bytes header = WriteVstPreset({kClassId, {}, std::nullopt});
  std::copy(header.begin(), header.begin() + 48, file.begin());
  // The list first, then an Info chunk, then Cont before Comp.
  const std::size_t list = 48, entries = 3, data = list + 8 + 20 * entries;
  // With three entries, data is 48 + 8 + 60 = 116. The nine bytes added hold Info at 116, Cont at
  // 118 and Comp at 121, ending at 125.
  file.resize(data + 9);
  putLittle(file, 40, list, 8);
  std::copy_n("List", 4, file.begin() + list);
  putLittle(file, list + 4, entries, 4);
  const std::pair<const char*, std::pair<std::size_t, std::size_t>> chunks[] = {
      {"Info", {data, 2}}, {"Cont", {data + 2, 3}}, {"Comp", {data + 5, 4}}};
  for (std::size_t k = 0; k < entries; ++k) {
    // An entry is a 4-byte tag, an 8-byte offset and an 8-byte size, hence the stride of 20 and
    // the fields at 4 and 12.
    const std::size_t at = list + 8 + 20 * k;
    std::copy_n(chunks[k].first, 4, file.begin() + at);
    putLittle(file, at + 4, chunks[k].second.first, 8);
    putLittle(file, at + 12, chunks[k].second.second, 8);
  }
  // Each chunk has its own letters, so a wrong offset or size shows up in the bytes read back.
  std::copy_n("<>CCCMMMM", 9, file.begin() + data);
  const auto read = ParseVstPreset(file);
  ASSERT_TRUE(read.Ok()) << read.error.Message();
  EXPECT_EQ(read.value.component, (Bytes{'M', 'M', 'M', 'M'}));
  EXPECT_EQ(*read.value.controller, (Bytes{'C', 'C', 'C'}));

  // With both chunks empty, neither takes up any room between the header and the list; sharing a
  // position must not be taken for an overlap.
  const auto empty = ParseVstPreset(WriteVstPreset({kClassId, {}, Bytes{}}));
  ASSERT_TRUE(empty.Ok()) << empty.error.Message();
  EXPECT_TRUE(empty.value.component.empty());
}

// Each case damages a good file; the reader must refuse it with the reason,
// without reading outside the bytes it was given (the sanitizer builds run
// this too).
TEST(VstPreset, HostileFilesAreRefused) {
  // The largest signed 64-bit value: adding almost any offset or size to it overflows, so a bounds
  // check that sums first would go wrong.
  constexpr std::uint64_t kHuge = 0x7FFFFFFFFFFFFFFF;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* message;
  };
  // The numbers sit close to the limits of the 103-byte file. A list header at 103 - 7 = 96 would
  // need bytes up to 104. Cut to 102 bytes, the file has 39 after the list header, room for one
  // whole entry instead of two. Cont with size 5 runs from 51 to 56 and so takes the first byte of
  // the list at 55. Cont moved to 50 shares that byte with Comp, which covers 48 to 50.
  const Case cases[] = {
      {"empty", [](Bytes& f) { f.clear(); }, "shorter than the 48-byte header"},
      {"cut in the header", [](Bytes& f) { f.resize(47); }, "shorter than the 48-byte header"},
      {"other magic", [](Bytes& f) { f[3] = '2'; }, "does not start with \"VST3\""},
      {"other version", [](Bytes& f) { f[4] = 2; }, "format version 2"},
      {"class ID not hex", [](Bytes& f) { f[20] = 'G'; }, "not 32 hexadecimal digits"},
      {"class ID with a zero", [](Bytes& f) { f[39] = 0; }, "not 32 hexadecimal digits"},
      {"list offset negative", [](Bytes& f) { putLittle(f, 40, -1, 8); }, "lies outside"},
      {"list offset in the header", [](Bytes& f) { putLittle(f, 40, 8, 8); }, "lies outside"},
      {"list offset past the end", [](Bytes& f) { putLittle(f, 40, 1 << 20, 8); }, "lies outside"},
      {"list offset huge", [&](Bytes& f) { putLittle(f, 40, kHuge, 8); }, "lies outside"},
      {"list header cut", [](Bytes& f) { putLittle(f, 40, f.size() - 7, 8); }, "lies outside"},
      {"no List tag", [](Bytes& f) { f[kList] = 'l'; }, "no \"List\""},
      {"list cut short", [](Bytes& f) { f.resize(f.size() - 1); }, "claims 2 entries"},
      {"entry count past the end", [](Bytes& f) { putLittle(f, kList + 4, 3, 4); },
       "claims 3 entries; the file has room for 2"},
      {"entry count negative", [](Bytes& f) { putLittle(f, kList + 4, 0xFFFFFFFF, 4); },
       "claims -1 entries"},
      {"entry count huge", [](Bytes& f) { putLittle(f, kList + 4, 0x7FFFFFFF, 4); },
       "claims 2147483647 entries"},
      {"chunk past the end", [](Bytes& f) { putLittle(f, kComp + 4, 200, 8); }, "reaches outside"},
      {"chunk offset negative", [](Bytes& f) { putLittle(f, kComp + 4, -3, 8); },
       "reaches outside"},
      {"chunk size negative", [](Bytes& f) { putLittle(f, kComp + 12, -1, 8); }, "reaches outside"},
      {"chunk size huge", [&](Bytes& f) { putLittle(f, kComp + 12, kHuge, 8); }, "reaches outside"},
      {"chunk offset huge", [&](Bytes& f) { putLittle(f, kComp + 4, kHuge, 8); },
       "reaches outside"},
      {"offset plus size wraps",
       [&](Bytes& f) {
         // In unsigned 64-bit arithmetic 60 + 0xFFFFFFFFFFFFFFF0 wraps to 44, which is less than
         // 103, so a check of the sum alone would accept this chunk.
         putLittle(f, kComp + 4, 60, 8);
         putLittle(f, kComp + 12, 0xFFFFFFFFFFFFFFF0, 8);
       },
       "reaches outside"},
      {"chunk one byte too long", [](Bytes& f) { putLittle(f, kCont + 12, 5, 8); },
       "overlaps the file's header or its chunk list"},
      {"chunk over the header", [](Bytes& f) { putLittle(f, kComp + 4, 40, 8); },
       "overlaps the file's header"},
      {"chunk over the list",
       [](Bytes& f) {
         // Bytes 55 to 62 are exactly the list's tag and count. They lie inside the file, so the
         // bounds check passes and only the overlap check can refuse them.
         putLittle(f, kCont + 4, kList, 8);
         putLittle(f, kCont + 12, 8, 8);
       },
       "overlaps the file's header or its chunk list"},
      {"chunks overlap", [](Bytes& f) { putLittle(f, kCont + 4, 50, 8); },
       "chunks \"Comp\" and \"Cont\" overlap"},
      {"two Comp chunks", [](Bytes& f) { std::copy_n("Comp", 4, f.begin() + kCont); },
       "two chunks \"Comp\""},
      {"no Comp chunk", [](Bytes& f) { std::copy_n("Prog", 4, f.begin() + kComp); },
       "no \"Comp\" chunk"},
      {"no chunks", [](Bytes& f) { putLittle(f, kList + 4, 0, 4); }, "no \"Comp\" chunk"},
  };
  for (const auto& c : cases) {
    // A fresh file per case keeps the damages from adding up, so the message can be tied to a
    // single change.
    Bytes file = goodFile();
    c.damage(file);
    const auto read = ParseVstPreset(file);
    ASSERT_FALSE(read.Ok()) << c.what;
    // The table holds just the telling part of each message, so this looks for a substring. It
    // proves that the file was refused for the intended reason and not by an earlier check.
    EXPECT_NE(read.error.Message().find(c.message), std::string::npos)
        << c.what << ": " << read.error.Message();
  }
}

TEST(VstPreset, HeaderSniffing) {
  EXPECT_TRUE(LooksLikeVstPreset(goodFile()));
  // The right tag alone is not enough: four bytes are too few to pass as a preset.
  EXPECT_FALSE(LooksLikeVstPreset(Bytes{'V', 'S', 'T', '3'}));
  EXPECT_FALSE(LooksLikeVstPreset(Bytes{'Z', 'A', 'R', 'N', 'E', 'K', 2, 0, 0, 0}));
}

}  // namespace
}  // namespace sondrel::render
