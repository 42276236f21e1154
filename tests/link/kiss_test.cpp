/*
 * Checks KISS framing in both directions: KissEncode against bytes written out by hand, and
 * KissDecoder fed with the same bytes. The decoder keeps its state between Feed calls and appends
 * finished frames to the caller's vector. The later tests give it noise, broken escapes and
 * overlong data, and expect the next good frame to come through.
 */
#include "link/kiss.h"

#include <gtest/gtest.h>

namespace lork::link {
namespace {

std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// payload is the plain data without the type byte; wire is the whole escaped frame with both
// FENDs.
struct Case {
  uint8_t port, command;
  std::string payload, wire;
};

const Case kCases[] = {
    {0, 0, "AB", B({0xC0, 0x00, 'A', 'B', 0xC0})},
    {0, 0, B({0xC0}), B({0xC0, 0x00, 0xDB, 0xDC, 0xC0})},
    {0, 0, B({0xDB}), B({0xC0, 0x00, 0xDB, 0xDD, 0xC0})},
    // Escape bytes alone are plain data.
    {0, 0, B({0xDB, 0xDC, 0xC0, 0xDD}), B({0xC0, 0x00, 0xDB, 0xDD, 0xDC, 0xDB, 0xDC, 0xDD, 0xC0})},
    {0, 1, B({30}), B({0xC0, 0x01, 30, 0xC0})},
    // The type byte is escaped too: port 12 data is C0, port 13 command 11 is DB.
    {12, 0, "x", B({0xC0, 0xDB, 0xDC, 'x', 0xC0})},
    {13, 11, "", B({0xC0, 0xDB, 0xDD, 0xC0})},
};

TEST(Kiss, EncodeAndDecodeTable) {
  for (const auto& c : kCases) {
    EXPECT_EQ(KissEncode(c.port, c.command, c.payload), c.wire);
    KissDecoder d;
    std::vector<KissFrame> out;
    d.Feed(c.wire, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].port, c.port);
    EXPECT_EQ(out[0].command, c.command);
    EXPECT_EQ(out[0].payload, c.payload);
  }
}

TEST(Kiss, DecoderSurvivesSplitsRepeatedFendsAndNoise) {
  std::string stream = "junk before" + B({0xC0, 0xC0, 0xC0}) + KissEncode(0, 0, B({'a', 0xC0, 'b'})) +
                       B({0xC0, 0xC0}) + KissEncode(1, 0, "second");
  KissDecoder d;
  std::vector<KissFrame> out;
  // Single bytes also split the DB DC pair, so a pending escape must outlast a Feed call.
  for (char c : stream) d.Feed(std::string_view(&c, 1), out);  // one byte at a time
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].payload, B({'a', 0xC0, 'b'}));
  EXPECT_EQ(out[1].port, 1);
  EXPECT_EQ(out[1].payload, "second");
  EXPECT_EQ(d.counts().frames, 2u);
}

TEST(Kiss, BadEscapeDropsOnlyThatFrame) {
  KissDecoder d;
  std::vector<KissFrame> out;
  // Two bad escapes: DB followed by 'x', and DB cut off by the closing FEND.
  d.Feed(B({0xC0, 0x00, 'a', 0xDB, 'x', 'b', 0xC0}) + KissEncode(0, 0, "ok") + B({0xC0, 0x00, 0xDB, 0xC0}), out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].payload, "ok");
  EXPECT_EQ(d.counts().badEscape, 2u);
}

TEST(Kiss, OverlongFrameDroppedToNextFendInBoundedMemory) {
  KissDecoder d;
  std::vector<KissFrame> out;
  // Exactly the limit passes; one more byte drops the frame.
  d.Feed(KissEncode(0, 0, std::string(KissDecoder::kMaxFrame - 1, 'a')), out);
  // The type byte counts towards the limit, hence a payload of kMaxFrame - 1.
  ASSERT_EQ(out.size(), 1u);
  out.clear();
  d.Feed(B({0xC0, 0x00}), out);
  std::string mega(1 << 20, 'z');
  for (int i = 0; i < 4; ++i) d.Feed(mega, out);  // four megabytes, no FEND
  d.Feed(B({0xC0}) + KissEncode(0, 0, "after"), out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].payload, "after");
  // Counted once per frame, though the excess came over four Feed calls.
  EXPECT_EQ(d.counts().tooLong, 1u);
}

}  // namespace
}  // namespace lork::link
