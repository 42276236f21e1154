/*
 * Checks AX.25 UI frames in their two forms, bytes on the air and monitor text. A UiFrame goes to
 * bytes through EncodeUi and back through DecodeUi, and to text through MonitorLine and back
 * through ParseMonitorLine. The layout test builds its expected bytes by hand, so a mistake shared
 * by encoder and decoder would still show. Invalid input must give no frame, and DecodeUi must
 * also name the reason.
 */
#include "link/ax25.h"

#include <gtest/gtest.h>

namespace lork::link {
namespace {

Ax25Address A(std::string call, int ssid = 0, bool h = false) { return Ax25Address{std::move(call), ssid, h}; }

// Takes ints because values such as 0xC0 would be a narrowing error in a list of signed char. Zero
// bytes are kept too.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Address characters travel shifted left by one, which frees the low bit for the end mark: 'A'
// 0x41 becomes 0x82. The caller pads short calls to six characters.
std::string Shifted(std::string_view call6) {
  std::string s;
  for (char c : call6) s.push_back(static_cast<char>(static_cast<uint8_t>(c) << 1));
  return s;
}

TEST(Ax25, EncodeLaysOutAddressBits) {
  UiFrame f{A("APDW16"), A("N0CALL", 7), {A("RELAY", 0, true), A("WIDE2", 2)}, "!hi"};
  // An SSID byte is 0x60 plus the SSID shifted by one, plus 1 on the last address and 0x80 for a
  // set H bit. WIDE2-2 comes last, so it gives 0x60 | 4 | 1 = 0x65.
  std::string expect = Shifted("APDW16") + B({0xE0}) + Shifted("N0CALL") + B({0x60 | 7 << 1}) +
                       Shifted("RELAY ") + B({0xE0}) + Shifted("WIDE2 ") + B({0x60 | 2 << 1 | 1}) +
                       B({0x03, 0xF0}) + "!hi";
  EXPECT_EQ(EncodeUi(f), expect);
  // Without digipeaters the source ends the address field.
  std::string bare = EncodeUi(UiFrame{A("CQ"), A("K0ABC"), {}, ""});
  // Seven destination bytes and six call characters precede the source's SSID byte, hence index
  // 13.
  EXPECT_EQ(static_cast<uint8_t>(bare[13]), 0x61);
  EXPECT_EQ(bare.size(), 16u);
}

TEST(Ax25, RoundTripsEveryDigipeaterCount) {
  for (int n = 0; n <= kMaxDigis; ++n) {
    UiFrame f{A("APDW16", 0), A("W9XYZ", 15), {}, std::string("info\xC0\xDB", 6)};
    // The first half of the path has H set: with n = 4, DIGI0 and DIGI1.
    for (int i = 0; i < n; ++i) f.digis.push_back(A("DIGI" + std::to_string(i), i, i < n / 2));
    // Starts as an error, so the kNone check below proves that success writes it.
    DecodeError why = DecodeError::kTooShort;
    auto back = DecodeUi(EncodeUi(f), &why);
    ASSERT_TRUE(back) << n;
    EXPECT_EQ(*back, f);
    EXPECT_EQ(why, DecodeError::kNone);
  }
}

TEST(Ax25, InvalidFramesGiveTheirReason) {
  std::string good = EncodeUi(UiFrame{A("APDW16"), A("N0CALL"), {A("RELAY")}, "x"});
  std::string noEnd;
  // Eleven addresses with the low bit clear, more than the two ends and the digipeaters may take.
  for (int i = 0; i < 11; ++i) noEnd += Shifted("DIGI  ") + B({0x60});
  noEnd += B({0x03, 0xF0});
  std::string lowerCase = good;
  lowerCase[0] = static_cast<char>('a' << 1);
  std::string innerSpace = Shifted("N0 ALL") + B({0x60}) + good.substr(7);
  std::string iframe = good;
  // Three addresses fill bytes 0 to 20, so the control byte is at 21 and the PID at 22.
  iframe[21] = 0x00;
  std::string netrom = good;
  netrom[22] = static_cast<char>(0xCF);
  std::string oneAddress = Shifted("APDW16") + B({0x61, 0x03, 0xF0, 'x'});
  struct {
    const char* what;
    std::string bytes;
    DecodeError why;
  } cases[] = {
      {"empty", "", DecodeError::kTooShort},
      {"half an address", good.substr(0, 10), DecodeError::kTooShort},
      {"no control", good.substr(0, 21), DecodeError::kTooShort},
      {"one address", oneAddress, DecodeError::kTooShort},
      {"no extension bit in 10", noEnd, DecodeError::kNoEnd},
      {"lower case", lowerCase, DecodeError::kBadAddress},
      {"space inside a call", innerSpace, DecodeError::kBadAddress},
      {"I frame", iframe, DecodeError::kNotUi},
      {"other PID", netrom, DecodeError::kNotUi},
  };
  for (const auto& c : cases) {
    DecodeError why = DecodeError::kNone;
    EXPECT_FALSE(DecodeUi(c.bytes, &why)) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
  }
}

TEST(Ax25, MonitorLineForms) {
  UiFrame f{A("APDW16"), A("N0CALL", 7), {A("RELAY", 0, true), A("WIDE", 0, true), A("WIDE2", 2)}, "!4903.50N"};
  // One star marks the last repeated digipeater, so RELAY goes without although its H bit is set.
  EXPECT_EQ(MonitorLine(f), "N0CALL-7>APDW16,RELAY,WIDE*,WIDE2-2:!4903.50N\r\n");
  EXPECT_EQ(MonitorLine(f, {.autoLf = false}), "N0CALL-7>APDW16,RELAY,WIDE*,WIDE2-2:!4903.50N\r");
  EXPECT_EQ(MonitorLine(f, {.autoLf = true, .headerLn = true}), "N0CALL-7>APDW16,RELAY,WIDE*,WIDE2-2:\r\n!4903.50N\r\n");
  EXPECT_EQ(MonitorLine(f, {.autoLf = false, .headerLn = false, .mrpt = false}), "N0CALL-7>APDW16:!4903.50N\r");
  // No star when nothing was repeated; an H bit after a clear one still marks the last.
  f.digis = {A("RELAY"), A("WIDE")};
  EXPECT_EQ(MonitorHeader(f), "N0CALL-7>APDW16,RELAY,WIDE");
  f.digis = {A("RELAY"), A("WIDE", 0, true)};
  EXPECT_EQ(MonitorHeader(f), "N0CALL-7>APDW16,RELAY,WIDE*");
  // A frame is always one line: inner breaks become blanks, trailing ones go.
  f.info = "a\rb\nc\r\n";
  EXPECT_EQ(MonitorLine(f, {.autoLf = false}), "N0CALL-7>APDW16,RELAY,WIDE*:a b c\r");
}

TEST(Ax25, ParseMonitorLineSetsHUpToTheStar) {
  // Lower case is accepted, "-0" means no SSID, and the first colon ends the header, so later ones
  // belong to the text.
  auto f = ParseMonitorLine("n0call-7>APDW16-0,RELAY,WIDE*,WIDE2-2:>status: with colon\r\n");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->src, A("N0CALL", 7));
  EXPECT_EQ(f->dest, A("APDW16"));
  ASSERT_EQ(f->digis.size(), 3u);
  EXPECT_TRUE(f->digis[0].h);
  EXPECT_TRUE(f->digis[1].h);
  EXPECT_FALSE(f->digis[2].h);
  EXPECT_EQ(f->digis[2].ssid, 2);
  EXPECT_EQ(f->info, ">status: with colon");
  EXPECT_EQ(MonitorLine(*f, {.autoLf = false}), "N0CALL-7>APDW16,RELAY,WIDE*,WIDE2-2:>status: with colon\r");

  for (const char* bad : {"no colon", "N0CALL:x", ">APDW16:x", "N0CALL>:x", "TOOLONGC>APDW16:x", "N0CALL>APDW16-16:x",
                          "N0CALL>APDW16,:x", "N0CALL>APDW16 <UI>:x", "N0CALL>APDW16,A,B,C,D,E,F,G,H,I:x",
                          "N0-CALL>APDW16:x", "N0CALL>AP\xC7S:x"})
    EXPECT_FALSE(ParseMonitorLine(bad)) << bad;
}

}  // namespace
}  // namespace lork::link
