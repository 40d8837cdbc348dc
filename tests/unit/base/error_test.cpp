/*
 * Checks how errors are built, nested and matched. Wrapping and joining compose the message while
 * the causes stay reachable, so Is() finds a sentinel at depth; sentinels without a code match by
 * identity, those with one by its value.
 */
#include "base/error.h"

#include <gtest/gtest.h>

namespace zarnek::base {
namespace {

constexpr ErrorDef ErrFirst{"first"};
constexpr ErrorDef ErrSecond{"second"};
constexpr ErrorDef ErrCoded{"coded", -4};

TEST(Error, SuccessAndSentinels) {
  Error ok;
  EXPECT_TRUE(ok.Ok());
  EXPECT_FALSE(Is(ok, ErrFirst));

  Error first = ErrFirst;
  EXPECT_FALSE(first.Ok());
  EXPECT_EQ(first.Message(), "first");
  EXPECT_TRUE(Is(first, ErrFirst));
  EXPECT_FALSE(Is(first, ErrSecond));
  // Same text is not the same identity.
  EXPECT_FALSE(Is(Error::New("first"), ErrFirst));
}

TEST(Error, WrapKeepsCauseReachable) {
  Error wrapped = Error::Wrap("outer", Error::Wrap("middle", ErrFirst));
  EXPECT_EQ(wrapped.Message(), "outer: middle: first");
  EXPECT_TRUE(Is(wrapped, ErrFirst));
  EXPECT_EQ(wrapped.Unwrap().Message(), "middle: first");

  // WithCause takes the message as it is, whereas Wrap appends the cause's message after a colon.
  Error custom = Error::WithCause("parameter 3 is odd (first)", ErrFirst);
  EXPECT_EQ(custom.Message(), "parameter 3 is odd (first)");
  EXPECT_TRUE(Is(custom, ErrFirst));
}

TEST(Error, JoinListsMessagesAndKeepsPartsMatchable) {
  EXPECT_TRUE(Error::Join({Error(), Error()}).Ok());
  // The successful error in the middle is dropped, so three inputs leave two parts and two message
  // lines.
  Error joined = Error::Join({ErrFirst, Error(), Error::Wrap("ctx", ErrSecond)});
  EXPECT_EQ(joined.Message(), "first\nctx: second");
  EXPECT_TRUE(Is(joined, ErrFirst));
  EXPECT_TRUE(Is(joined, ErrSecond));
  EXPECT_TRUE(Is(Error::Wrap("outer", joined), ErrSecond));
  EXPECT_EQ(joined.Parts().size(), 2u);
}

TEST(Error, CodesMatchByValue) {
  Error coded = Error::Wrap("read", Error::WithCode(-4, "short read"));
  // The texts "short read" and "coded" differ; the shared code -4 makes the match, even through
  // the wrapping.
  EXPECT_TRUE(Is(coded, ErrCoded));
  EXPECT_EQ(CodeOf(coded), -4);
  EXPECT_EQ(CodeOf(ErrFirst), 0);
}

TEST(Error, ResultCarriesValueOrError) {
  Result<int> good = 5;
  EXPECT_TRUE(good.Ok());
  EXPECT_EQ(good.value, 5);
  Result<int> bad = ErrFirst;
  EXPECT_FALSE(bad.Ok());
  EXPECT_TRUE(Is(bad.error, ErrFirst));
}

}  // namespace
}  // namespace zarnek::base
