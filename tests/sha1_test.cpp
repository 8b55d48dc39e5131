// SHA-1 as the system's library computes it for the download: the standard test messages, fed
// whole or in pieces of any size, and the one-call sum against the running one.

#include "platform/Sha1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/TestSupport.h"

using platform::ParseSha1Hex;
using platform::Sha1;
using platform::Sha1Hex;
using testsupport::Sha1Of;

namespace {

struct Vector {
  const char* Name;
  std::string Message;
  const char* Sum;
};

// The test messages of FIPS 180 and RFC 3174, and one that ends exactly where the padding's
// length field would no longer fit.
const std::vector<Vector>& Vectors() {
  static const std::vector<Vector> vectors = {
      {"Empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"Abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"Message448Bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"Message896Bits",
       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "a49b2446a02c645bf419f995b67091253a04a259"},
      {"MillionA", std::string(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {"QuickBrownFox", "The quick brown fox jumps over the lazy dog",
       "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
  };
  return vectors;
}

// Bytes of every value, so that no byte order slip can hide behind plain text.
std::string Mixed(std::size_t size) { return testsupport::MixedBytes(size, 2463534242u); }

std::string SumOf(const std::string& message) {
  Sha1 sha1;
  sha1.Update(message);
  return Sha1Hex(sha1.Digest());
}

}  // namespace

TEST(Sha1, GivesTheStandardSumsRunningAndInOneCall) {
  for (const Vector& vector : Vectors()) {
    SCOPED_TRACE(vector.Name);
    EXPECT_EQ(SumOf(vector.Message), vector.Sum);
    EXPECT_EQ(Sha1Hex(Sha1Of(vector.Message)), vector.Sum);
  }
}

TEST(Sha1, SumDoesNotDependOnHowTheMessageIsCutIntoPieces) {
  // Every cut of a message that spans several blocks, around the block and padding edges too.
  const std::string message = Mixed(3 * 64 + 9);
  const std::string whole = SumOf(message);
  for (std::size_t cut = 0; cut <= message.size(); ++cut) {
    Sha1 sha1;
    sha1.Update(std::string_view(message).substr(0, cut));
    sha1.Update(std::string_view(message).substr(cut));
    ASSERT_EQ(Sha1Hex(sha1.Digest()), whole) << "cut at " << cut;
  }
  // Pieces of every size from one byte up, as a network read might hand them over.
  for (std::size_t piece = 1; piece <= 130; ++piece) {
    Sha1 sha1;
    for (std::size_t at = 0; at < message.size(); at += piece)
      sha1.Update(std::string_view(message).substr(at, piece));
    ASSERT_EQ(Sha1Hex(sha1.Digest()), whole) << "pieces of " << piece;
  }
}

TEST(Sha1, ADigestOnTheWayLeavesTheSumGoingOn) {
  Sha1 sha1;
  sha1.Update("ab");
  EXPECT_EQ(Sha1Hex(sha1.Digest()), "da23614e02469a0d7c7bd1bdab5c9c474b1904dc");
  sha1.Update("c");
  EXPECT_EQ(Sha1Hex(sha1.Digest()), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // A moved sum goes on where it stood.
  Sha1 moved = std::move(sha1);
  moved.Update("dbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq");
  EXPECT_EQ(Sha1Hex(moved.Digest()), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}

TEST(Sha1, RunningAndOneCallSumsAgreeOnEveryLengthAroundTheBlockEdges) {
  // Lengths 0 to 300 take the padding through every position of one block and the next.
  const std::string message = Mixed(300);
  for (std::size_t length = 0; length <= message.size(); ++length) {
    const std::string part = message.substr(0, length);
    ASSERT_EQ(SumOf(part), Sha1Hex(Sha1Of(part))) << "length " << length;
  }
}

TEST(Sha1, ReadsFortyHexDigitsOfEitherCaseAndNothingElse) {
  const auto upper = ParseSha1Hex("A9993E364706816ABA3E25717850C26C9CD0D89D");
  ASSERT_TRUE(upper.has_value());
  EXPECT_EQ(Sha1Hex(*upper), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(ParseSha1Hex("a9993e364706816aba3e25717850c26c9cd0d89d"), upper);

  const char* refused[] = {
      "",
      "a9993e364706816aba3e25717850c26c9cd0d89",    // 39 digits
      "a9993e364706816aba3e25717850c26c9cd0d89d0",  // 41 digits
      "g9993e364706816aba3e25717850c26c9cd0d89d",   // not a hex digit
      " a9993e364706816aba3e25717850c26c9cd0d89",   // blank inside
      "a9993e36-4706816aba3e25717850c26c9cd0d89",
  };
  for (const char* text : refused) EXPECT_EQ(ParseSha1Hex(text), std::nullopt) << text;
}
