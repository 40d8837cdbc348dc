/*
 * Checks the constants that plug-in and host must agree on: error codes and their messages, the
 * stored bytes of interface IDs, and result codes. The ID tests start from the published text:
 * groupBytes parses it, guidBytes reorders that result, and fromPublished picks one of the two by
 * _WIN32. Since the posix_abi and windows_abi constants are both compiled in, one build tests the
 * byte orders and result codes of both platforms. The tests share no changing state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "vst3/base_interfaces.h"
#include "vst3/component_interfaces.h"
#include "vst3/controller_interfaces.h"
#include "vst3/factory_interfaces.h"
#include "vst3/stream_interfaces.h"
#include "vst3/types.h"
#include "vst3/view_interfaces.h"

namespace zarnek::vst3 {
namespace {

TEST(ErrorCodes, MessagesByCode) {
  struct Case {
    int code;
    const char* message;
  };
  // Codes -1 to -7 have a text of their own. The last four rows, -8, 1, -1000 and the largest int,
  // lie outside that range and share the fallback text.
  const Case cases[] = {
      {-1, "not implemented"},  {-2, "invalid argument"},      {-3, "nil stream"},
      {-4, "short read"},       {-5, "invalid length"},        {-6, "stream failure"},
      {-7, "short write"},      {-8, "unknown error"},         {1, "unknown error"},
      {-1000, "unknown error"}, {2147483647, "unknown error"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ErrorMessage(c.code), c.message) << c.code;
    base::Error err = ErrorFromCode(c.code);
    EXPECT_EQ(err.Message(), c.message) << c.code;
    // The code must survive even where the text is the fallback: -1000 reads back as -1000.
    EXPECT_EQ(base::CodeOf(err), c.code);
  }
  // Zero means success, so it must not turn into an error with the fallback text.
  EXPECT_TRUE(ErrorFromCode(0).Ok());
}

TEST(ErrorCodes, MatchByValueThroughWrapping) {
  // The order matters: the constant for a code is looked up below at index -code - 1, so -1 is
  // entry 0 and -7 is entry 6.
  const base::ErrorDef* constants[] = {&ErrNotImplemented, &ErrInvalidArgument, &ErrNullStream,
                                       &ErrShortRead,      &ErrInvalidLength,   &ErrStreamFailure,
                                       &ErrShortWrite};
  for (int code = -1; code >= -7; --code) {
    base::Error wrapped = base::Error::Wrap("set component state", ErrorFromCode(code));
    for (const base::ErrorDef* constant : constants) {
      // For a given code one constant must match through the wrapper and the other six must not.
      EXPECT_EQ(base::Is(wrapped, *constant), constant->code == code) << code;
    }
    // A code made elsewhere, not from the constant, still matches it.
    EXPECT_TRUE(base::Is(base::Error::WithCode(code, "x"), *constants[-code - 1]));
  }
  // A code without a constant of its own must not be taken for a neighbouring one.
  EXPECT_FALSE(base::Is(ErrorFromCode(-8), ErrShortRead));
}

// The bytes of a published ID "AAAAAAAA-BBBBBBBB-CCCCCCCC-DDDDDDDD", each
// group most significant byte first: how Linux and macOS store it.
TUID groupBytes(std::string_view text) {
  // Reads two hex digits per byte and first steps over a dash. In "E831FF31-F2D54301-..." index 8
  // is the dash, so byte 4 comes from index 9 and is 0xF2. The text must hold exactly 32 digits to
  // fill the 16 bytes.
  TUID id{};
  int byte = 0;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    if (text[i] == '-') ++i;
    id.bytes[byte++] =
        static_cast<std::uint8_t>(std::stoul(std::string(text.substr(i, 2)), nullptr, 16));
  }
  return id;
}

// The same ID as a Windows GUID: the first group and the two halves of the
// second reversed.
TUID guidBytes(std::string_view text) {
  const TUID plain = groupBytes(text);
  TUID id = plain;
  // Entry i names the plain byte that goes to place i: E8 31 FF 31 F2 D5 43 01 becomes 31 FF 31 E8
  // D5 F2 01 43. Bytes 8 to 15 stay as copied. The order is its own inverse, so applying it twice
  // gives the plain bytes back.
  const int swapped[8] = {3, 2, 1, 0, 5, 4, 7, 6};
  for (int i = 0; i < 8; ++i) id.bytes[i] = plain.bytes[swapped[i]];
  return id;
}

// The stored bytes of a published ID on the platform built for.
TUID fromPublished(std::string_view text) {
#if defined(_WIN32)
  return guidBytes(text);
#else
  return groupBytes(text);
#endif
}

TEST(InterfaceIDs, StoredBytesOfThePublishedIDs) {
  struct Case {
    const TUID* id;
    const char* published;
  };
  const Case cases[] = {
      {&IID_FUnknown, "00000000-00000000-C0000000-00000046"},
      {&IID_IPluginFactory, "7A4D811C-52114A1F-AED9D2EE-0B43BF9F"},
      {&IID_IPluginFactory2, "0007B650-F24B4C0B-A464EDB9-F00B2ABB"},
      {&IID_IPluginFactory3, "4555A2AB-C1234E57-9B122910-36878931"},
      {&IID_IComponent, "E831FF31-F2D54301-928EBBEE-25697802"},
      {&IID_IAudioProcessor, "42043F99-B7DA453C-A569E79D-9AAEC33D"},
      {&IID_IEditController, "DCD7BBE3-7742448D-A874AACC-979C759E"},
      {&IID_IComponentHandler2, "F040B4B3-A36045EC-ABCDC045-B4D5A2CC"},
      {&IID_IBStream, "C3BF6EA2-30994752-9B6BF990-1EE33E9B"},
      {&IID_IPlugView, "5BC32507-D06049EA-A6151B52-2B755B29"},
      {&IID_IRunLoop, "18C35366-97764F1A-9C5B8385-7A871389"},
      {&IID_ITimerHandler, "10BDD94F-41424774-821FAD8F-ECA72CA9"},
  };
  for (const Case& c : cases) EXPECT_TRUE(*c.id == fromPublished(c.published)) << c.published;
}

// Both platforms' byte orders, whichever is built for: the documented
// IComponent bytes, and FUnknown alike on both.
TEST(InterfaceIDs, EachPlatformsByteOrder) {
  struct Case {
    const int* position;
    const char* published;
    std::uint8_t stored[16];
  };
  const Case cases[] = {
      {posix_abi::kIdBytePosition,
       "E831FF31-F2D54301-928EBBEE-25697802",
       {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01, 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78,
        0x02}},
      {windows_abi::kIdBytePosition,
       "E831FF31-F2D54301-928EBBEE-25697802",
       {0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43, 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78,
        0x02}},
      {windows_abi::kIdBytePosition,
       "00000000-00000000-C0000000-00000046",
       {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}},
  };
  for (const Case& c : cases) {
    const TUID groups = groupBytes(c.published);
    TUID stored{};
    // The table maps a byte's place in the published text to its place in storage, hence the index
    // on the left side.
    for (int i = 0; i < 16; ++i) stored.bytes[c.position[i]] = groups.bytes[i];
    for (int i = 0; i < 16; ++i) EXPECT_EQ(stored.bytes[i], c.stored[i]) << c.published << " " << i;
    // The row's platform is told by the address of its table, not by its contents.
    const bool windows = c.position == windows_abi::kIdBytePosition;
    EXPECT_TRUE(stored == (windows ? guidBytes(c.published) : groupBytes(c.published)));
  }
  // The platform's own conversions agree and go both ways.
  EXPECT_TRUE(TUIDFromGroups(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802) == IID_IComponent);
  // TUIDGroupByte must give byte i in published order, whatever order the build stores.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(TUIDGroupByte(IID_IComponent, i),
              groupBytes("E831FF31-F2D54301-928EBBEE-25697802").bytes[i]);
  }
}

// The result codes of both platforms, as the binary interface defines them.
TEST(ResultCodes, EachPlatformsValues) {
  // The constants are signed, the expected values unsigned so that they can be written in hex. The
  // cast below keeps the bits: -1 compares equal to 0xFFFFFFFF.
  struct Case {
    std::int32_t posix, windows;
    std::uint32_t expectedPosix, expectedWindows;
  };
  const Case cases[] = {
      {posix_abi::kNoInterface, windows_abi::kNoInterface, 0xFFFFFFFFu, 0x80004002u},
      {posix_abi::kResultOk, windows_abi::kResultOk, 0, 0},
      {posix_abi::kResultFalse, windows_abi::kResultFalse, 1, 1},
      {posix_abi::kInvalidArgument, windows_abi::kInvalidArgument, 2, 0x80070057u},
      {posix_abi::kNotImplemented, windows_abi::kNotImplemented, 3, 0x80004001u},
      {posix_abi::kInternalError, windows_abi::kInternalError, 4, 0x80004005u},
      {posix_abi::kNotInitialized, windows_abi::kNotInitialized, 5, 0x8000FFFFu},
      {posix_abi::kOutOfMemory, windows_abi::kOutOfMemory, 6, 0x8007000Eu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(c.posix), c.expectedPosix);
    EXPECT_EQ(static_cast<std::uint32_t>(c.windows), c.expectedWindows);
  }
}

TEST(InterfaceIDs, ComparisonIsByRawBytes) {
  TUID changed = IID_IComponent;
  // Flips one bit in the last byte, 0x02 to 0x03, so a comparison that stopped early would miss
  // it.
  changed.bytes[15] ^= 1;
  EXPECT_FALSE(changed == IID_IComponent);
  EXPECT_TRUE(SameTUID(AsChar8(IID_IComponent), IID_IComponent));
  EXPECT_FALSE(SameTUID(changed.bytes, IID_IComponent));
  EXPECT_TRUE(TUIDFromBytes(AsChar8(IID_IBStream)) == IID_IBStream);
}

}  // namespace
}  // namespace zarnek::vst3
