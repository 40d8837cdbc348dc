/*
 * Captures stderr while a failure block is written and checks its shape: a head line, numbered
 * trace frames and a closing empty line, with the size bounded however long the description is.
 */
#include "base/diagnostics.h"

#include "capture_stderr.h"

#include <gtest/gtest.h>

#include <string>

namespace zarnek::base {
namespace {

using test_support::CapturedStderr;

TEST(WriteFailureBlock, WritesLabelDescriptionAndATrace) {
  CapturedStderr captured;
  WriteFailureBlock("BridgeCountClasses", "something broke");
  std::string text = captured.Take();
  const std::string head = "zarnek: panic in BridgeCountClasses: something broke\n";
  // Has to be an ASSERT: on a shorter text the substr below would start past the end and throw.
  ASSERT_EQ(text.substr(0, head.size()), head);
  // At least one frame line, and the block ends with an empty line.
  EXPECT_EQ(text.substr(head.size(), 3), "#0 ");
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
}

TEST(WriteFailureBlock, AHugeDescriptionIsCutButTheBlockStaysWhole) {
  CapturedStderr captured;
  WriteFailureBlock("label", std::string(100000, 'x'));
  std::string text = captured.Take();
  EXPECT_LE(text.size(), 8192u);
  EXPECT_EQ(text.rfind("zarnek: panic in label: xxx", 0), 0u);
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace zarnek::base
