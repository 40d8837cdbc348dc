/*
 * Checks the guard that runs a callable and turns an escaping exception into a neutral return
 * value plus one block of text on stderr. The block is a header naming the operation and the
 * failure, then numbered stack frames, then a blank line. The tests capture stderr, provoke
 * failures of several types and depths, and pick the text apart with the small helpers here.
 */
#include "bridge/support/guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

#include "base/diagnostics.h"
#include "capture_stderr.h"

namespace zarnek::bridge {
namespace {

using test_support::CapturedStderr;

// Without a newline, find gives npos and substr returns the whole text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(RecoverFailure, PassesResultsThroughWhenNothingFails) {
  CapturedStderr captured;
  // A result code other than success is still an ordinary return: it must pass through unchanged
  // and print nothing.
  EXPECT_EQ(RecoverFailureResult("Op", [] { return vst3::kNotImplemented; }),
            vst3::kNotImplemented);
  EXPECT_EQ(RecoverFailure<int>("Op", [] { return 42; }), 42);
  EXPECT_EQ(RecoverFailure<double>("Op", [] { return 0.25; }), 0.25);
  int calls = 0;
  RecoverFailure<void>("Op", [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(captured.Take(), "");
}

TEST(RecoverFailure, FailuresGiveTheNeutralResult) {
  CapturedStderr captured;
  EXPECT_EQ(RecoverFailureResult("A", []() -> vst3::tresult { throw std::runtime_error("x"); }),
            vst3::kResultFalse);
  EXPECT_EQ(RecoverFailure<vst3::int32>("B", []() -> vst3::int32 { throw std::bad_alloc(); }), 0);
  // An int carries no message, so the header falls back to a fixed phrase; a thrown string
  // literal, as in D, is printed as it is.
  EXPECT_EQ(RecoverFailure<double>("C", []() -> double { throw 7; }), 0.0);
  EXPECT_EQ(RecoverFailure<void*>("D", []() -> void* { throw "text"; }), nullptr);
  RecoverFailure<void>("E", [] { throw std::logic_error("y"); });
  std::string text = captured.Take();
  EXPECT_NE(text.find("zarnek: panic in A: x\n"), std::string::npos);
  EXPECT_NE(text.find("zarnek: panic in B: std::bad_alloc\n"), std::string::npos);
  EXPECT_NE(text.find("zarnek: panic in C: exception of unknown type\n"), std::string::npos);
  EXPECT_NE(text.find("zarnek: panic in D: text\n"), std::string::npos);
  EXPECT_NE(text.find("zarnek: panic in E: y\n"), std::string::npos);
}

TEST(RecoverFailure, OneBlockPerFailureWithAStackTrace) {
  CapturedStderr captured;
  RecoverFailureResult("BridgeGetClassInfo",
                       []() -> vst3::tresult { throw std::out_of_range("index 9"); });
  std::string text = captured.Take();
  EXPECT_EQ(firstLine(text), "zarnek: panic in BridgeGetClassInfo: index 9");
  std::string rest = text.substr(text.find('\n') + 1);
  // Searching backwards from position 0 can match only at the start, so this means "begins with #0
  // 0x".
  EXPECT_EQ(rest.rfind("#0 0x", 0), 0u) << rest;
  EXPECT_EQ(rest.substr(rest.size() - 2), "\n\n");
  // Starting at index 1 skips the header's own prefix, so a hit would mean a second block.
  EXPECT_EQ(text.find("zarnek:", 1), std::string::npos);
}

volatile int depthSink = 0;

// A call with depth 30 puts 31 frames of this function on the stack, for depths 30 down to 0;
// inlining would merge some of them.
[[gnu::noinline]] void throwFromDepth(int depth) {
  if (depth == 0) throw std::runtime_error("deep failure");
  throwFromDepth(depth - 1);
  depthSink = depth;  // keeps the recursion from becoming a loop
}

// Counts lines that start with '#' after a newline; the header always comes first, so frame 0 is
// counted too.
int frameLines(const std::string& block) {
  int lines = 0;
  for (std::size_t at = block.find("\n#"); at != std::string::npos;
       at = block.find("\n#", at + 1)) {
    ++lines;
  }
  return lines;
}

// The trace is the stack where the exception was raised, not where the guard
// caught it: the 30 frames of the recursion are in it.
TEST(RecoverFailure, TraceShowsWhereTheFailureWasRaised) {
#ifndef ZARNEK_THROW_HOOK
  GTEST_SKIP() << "throws are not hooked on this platform";
#endif
  // The stack at this point is the baseline: the trace must hold at least these frames plus 30,
  // unless the capture limit is lower.
  base::StackTrace here;
  base::CaptureStack(here);
  CapturedStderr captured;
  RecoverFailure<void>("Deep", [] { throwFromDepth(30); });
  std::string text = captured.Take();
  EXPECT_EQ(firstLine(text), "zarnek: panic in Deep: deep failure");
  EXPECT_GE(frameLines(text), std::min(here.count + 30, base::StackTrace::kMaxFrames)) << text;
}

// A throw caught inside the guarded code leaves no stale trace behind for a
// later failure of another type.
TEST(RecoverFailure, AnEarlierCaughtThrowIsNotReported) {
  try {
    throwFromDepth(30);
  } catch (const std::runtime_error&) {
  }
  CapturedStderr captured;
  RecoverFailure<void>("Shallow", [] { throw 5; });
  std::string text = captured.Take();
  EXPECT_EQ(firstLine(text), "zarnek: panic in Shallow: exception of unknown type");
  // The earlier recursion alone would give more than 30 frames, so a smaller count shows that its
  // trace was not reused.
  EXPECT_LT(frameLines(text), 30) << text;
}

}  // namespace
}  // namespace zarnek::bridge
