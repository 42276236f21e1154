// Position decoding: the fixed-column forms, weather stations' positions,
// objects, the "LORK DE" beacon, compact mobile reports and SymbolFromSsid.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/lork.h"
#include "core/text.h"
#include "receive/position.h"
#include "stations/table.h"
#include "support/compact_encoder.h"
#include "support/fixture.h"

namespace lork::receive {
namespace {

// A Lork whose header state is set the way the dispatcher leaves it before
// it hands a line to the position decoders.
class PositionTest : public ::testing::Test {
 protected:
  PositionTest() {
    auto& st = lk.stations;
    st.PositsTable[0] = PadTo("N0OWN     141200 @141200z3900.00N/07700.00W-own", 80);
    st.LatestTable[0] = PadTo("N0OWN     141200 own beacon", 120);
    st.stampDDHHMM = "141205";
    st.stampRecved = "141205 ";
    st.stampEntered = "@141205z";
  }

  // The header of `line` as MyCall splits it, the station looked up in
  // both tables and listed as the dispatcher lists it.
  void Heard(const std::string& line) {
    auto& rx = lk.rx;
    rx.lineLen = static_cast<int>(line.size());
    rx.sourceLen = Instr(line, ">", 4) - 1;
    rx.colonPos = Instr(line, ":", 7);
    rx.fromCall = PadTo(Left(line, rx.sourceLen), 9);
    rx.objectFlag = false;
    rx.beaconPending = true;
    rx.beaconText = Mid(line, rx.colonPos + 1);
    stations::FindPosit(lk, rx.fromCall);
    stations::FindLatest(lk, rx.fromCall);
    if (lk.stations.curLatest == -1) stations::AddLatest(lk, rx.fromCall);
    rx.rxStatus = "LRK:";
    lk.stations.positReady = false;
  }

  // Runs the object converter where the dispatcher would, then the
  // fixed-column decoder. Gives whether a report was decoded.
  bool Decode(std::string line) {
    Heard(line);
    const char c10 = At(line, lk.rx.colonPos + 10);
    if (c10 == '*' || c10 == '-') ConvertObject(lk, line);
    lastLine = line;
    out.clear();
    return DecodePosition(lk, line, out);
  }

  // Decodes and stores the report as the receive loop does.
  void DecodeAndStore(const std::string& line) {
    ASSERT_TRUE(Decode(line));
    ASSERT_TRUE(lk.stations.positReady);
    lk.stations.NewPosit = out;
    stations::StorePosit(lk);
  }

  static char At(const std::string& s, int pos) {
    return pos >= 1 && pos <= static_cast<int>(s.size()) ? s[static_cast<size_t>(pos - 1)] : '\0';
  }
  std::string Slot(int slot) const { return lk.stations.PositsTable[static_cast<size_t>(slot)]; }
  int SlotOf(const std::string& unit) {
    stations::FindPosit(lk, PadTo(unit, 9));
    return lk.stations.curPosit;
  }

  test::Fixture f;
  Lork& lk = f.lk;
  std::string out, lastLine;
};

struct FormCase {
  const char* name;
  const char* line;
  const char* columns18to80;  // expected record from column 18, blank-padded
  const char* text;           // the comment handed to the latest text
};
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class FixedForms : public PositionTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FixedForms, RecordColumnsAndText) {
  const FormCase& c = GetParam();
  ASSERT_TRUE(Decode(c.line));
  ASSERT_EQ(out.size(), 80u);
  EXPECT_EQ(Left(out, 17), "N0CALL    141205 ");
  EXPECT_EQ(Mid(out, 18), PadTo(c.columns18to80, 63));
  EXPECT_TRUE(lk.stations.positReady);
  EXPECT_EQ(lk.rx.rxStatus, "Add:");  // a new station: its slot was just made
  EXPECT_EQ(Left(Slot(lk.stations.curPosit), 9), "N0CALL   ");
  // The station is new in the latest list, so its comment becomes its text.
  EXPECT_TRUE(lk.rx.beaconPending);
  EXPECT_EQ(lk.rx.beaconText, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Position, FixedForms,
    ::testing::Values(
        FormCase{"Stamped", "N0CALL>LORK:@092345/3859.11N/07629.22W>Test",
                 "@092345/3859.11N/07629.22W>Test", "@092345/Test"},
        FormCase{"StampedZulu", "N0CALL>LORK:/092345z3859.11S\\07629.22e#x",
                 "/092345z3859.11S\\07629.22e#x", "/092345/x"},
        FormCase{"StampedCourseSpeed", "N0CALL>LORK,WIDE*:@092345/3859.11N/07629.22W>090/035 comment",
                 "@092345/3859.11N/07629.22W>090/035 comment", "@092345/comment"},
        FormCase{"Plain", "N0CALL>LORK:Hello !3859.11N/07629.22W-Home", "!******/3859.11N/07629.22W-Home",
                 "Home"},
        FormCase{"PlainCourseSpeed", "N0CALL>LORK:!3859.11N/07629.22W>090/035/going home",
                 "!******/3859.11N/07629.22W>090/035/going home", "/going home"},
        FormCase{"PlainWithoutComment", "N0CALL>LORK:!3859.11N/07629.22W-", "!******/3859.11N/07629.22W-",
                 ""},
        // A "!" and a "." five places on inside the comment of a stamped
        // report do not hide the report.
        FormCase{"StampedWithBangInComment", "N0CALL>LORK:@092345/3859.11N/07629.22W>Hi!abcd.e",
                 "@092345/3859.11N/07629.22W>Hi!abcd.e", "@092345/Hi!abcd.e"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PositionTest, LinesWithoutAFixedColumnFormAreNotDecoded) {
  const char* lines[] = {
      "N0CALL>LORK:!3859N/07629W-no point",                   // plain without "." after the "!"
      "N0CALL>LORK:@092345/3859.11N|07629.22W>bad table",     // symbol table
      "N0CALL>LORK:@092345/3859.11N/07629.22X>bad hemisphere",
      "N0CALL>LORK:@092345-3859.11N/07629.22W>bad terminator",
      "N0CALL>LORK:$092345/3859.11N/07629.22W>unknown type",
      "N0CALL>LORK:@092345/3859.11N/0762",                    // cut short
      "N0CALL>LORK:",
      "N0CALL>LORK:!",
      "N0CALL>LORK:just a beacon text",
      "AB>C:!.",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const int before = lk.stations.positCount;
    EXPECT_FALSE(Decode(line));
    EXPECT_FALSE(lk.stations.positReady);
    EXPECT_EQ(lk.stations.positCount, before);
    EXPECT_EQ(lk.rx.rxStatus, "LRK:");
    EXPECT_TRUE(lk.rx.beaconPending);  // the packet's text still becomes the latest text
  }
}

TEST_F(PositionTest, AKnownStationKeepsItsSlotAndItsLatestTimeFollowsAnUnchangedText) {
  DecodeAndStore("N0CALL>LORK:@092345/3859.11N/07629.22W>Test");
  const int slot = SlotOf("N0CALL");
  // The dispatcher stores the text as the latest text.
  auto& latest = lk.stations.LatestTable[static_cast<size_t>(lk.stations.curLatest)];
  latest = PadTo("N0CALL    141205 @092345/Test", 120);

  lk.stations.stampDDHHMM = "141230";
  lk.stations.stampRecved = "141230 ";
  ASSERT_TRUE(Decode("N0CALL>LORK:@092350/3859.12N/07629.22W>Test"));
  EXPECT_EQ(lk.stations.curPosit, slot);
  EXPECT_EQ(lk.stations.positCount, 1);
  EXPECT_EQ(lk.rx.rxStatus, "Pos:");
  // Known in the latest list: the text is the dispatcher's to store.
  EXPECT_FALSE(lk.rx.beaconPending);
  EXPECT_EQ(Cols(latest, 11, 16), "141230");

  latest = PadTo("N0CALL    141205 @092345/Something else", 120);
  lk.stations.stampDDHHMM = "141240";
  ASSERT_TRUE(Decode("N0CALL>LORK:@092350/3859.12N/07629.22W>Test"));
  EXPECT_EQ(Cols(latest, 11, 16), "141205");
}

TEST_F(PositionTest, KillReportsRemoveOnlyKnownStations) {
  ASSERT_TRUE(Decode("N0CALL>LORK:-092345/3859.11N/07629.22W>gone"));
  EXPECT_EQ(lk.rx.rxStatus, "Kll:");
  EXPECT_FALSE(lk.stations.positReady);
  EXPECT_EQ(lk.stations.positCount, 0);

  DecodeAndStore("N0CALL>LORK:@092345/3859.11N/07629.22W>here");
  ASSERT_TRUE(Decode("N0CALL>LORK:-092345/3859.11N/07629.22W>gone"));
  EXPECT_EQ(lk.rx.rxStatus, "Pos:");
  EXPECT_TRUE(lk.stations.positReady);
  EXPECT_EQ(Mid(out, 18, 1), "-");
}

// A weather station's report, as the weather decoder leaves it.
constexpr const char* kWxTail = "_090/005/T066#0291/P.../U-II(remote)w";

TEST_F(PositionTest, AWeatherStationsPlainPositionKeepsItsWeather) {
  DecodeAndStore("WX1>LORK:@092345/3859.11N/07629.22W_first");
  const int slot = SlotOf("WX1");
  SetCols(lk.stations.PositsTable[static_cast<size_t>(slot)], 44, kWxTail);

  ASSERT_TRUE(Decode("WX1>LORK:@092350/3859.20N/07629.30W_new comment"));
  EXPECT_EQ(Mid(out, 45), Spaces(36));
  lk.stations.NewPosit = out;
  stations::StorePosit(lk);
  EXPECT_EQ(Cols(Slot(slot), 18, 43), "@092350/3859.20N/07629.30W");
  EXPECT_EQ(Mid(Slot(slot), 44), kWxTail);
}

TEST_F(PositionTest, AWeatherStationsReportWithWeatherReplacesItAll) {
  DecodeAndStore("WX1>LORK:@092345/3859.11N/07629.22W_first");
  const int slot = SlotOf("WX1");
  SetCols(lk.stations.PositsTable[static_cast<size_t>(slot)], 44, kWxTail);

  ASSERT_TRUE(Decode("WX1>LORK:@092350/3859.11N/07629.22W_180/010/T050/R..."));
  EXPECT_EQ(Mid(out, 44, 22), "_180/010/T050/R...    ");
}

TEST_F(PositionTest, AWideAreaRelayIsMarkedInColumn80) {
  DecodeAndStore("WX1>LORK:@092345/3859.11N/07629.22W_first");
  const int slot = SlotOf("WX1");
  ASSERT_TRUE(Decode("WX1>LORK:@092350/3859.11N/07629.22W_WIDE-RN relay"));
  EXPECT_EQ(Mid(Slot(slot), 80, 1), "w");
  EXPECT_EQ(Mid(out, 45), Spaces(36));
}

TEST_F(PositionTest, ObjectsBecomeStationsTaggedWithTheirSender) {
  ASSERT_TRUE(Decode("N0CALL>LORK,WIDE:FLOOD    *092345/3859.11N/07629.22W>water over road"));
  EXPECT_EQ(Left(lastLine, 17), "FLOOD     >LORK,W");
  EXPECT_EQ(lk.rx.fromCall, "FLOOD    ");
  EXPECT_TRUE(lk.rx.objectFlag);
  EXPECT_EQ(Left(out, 10), "FLOOD     ");
  EXPECT_EQ(Cols(out, 18, 44), "*092345/3859.11N/07629.22W>");
  EXPECT_EQ(Cols(out, 45, 59), "water over road");
  EXPECT_EQ(Cols(out, 76, 80), "<ALL>");
  // An object's text is not its sender's latest text.
  EXPECT_FALSE(lk.rx.beaconPending);
  EXPECT_EQ(lk.stations.positCount, 1);
  EXPECT_EQ(Left(Slot(1), 9), "FLOOD    ");
}

TEST_F(PositionTest, ObjectKillsRemoveOnlyObjectsInTheTable) {
  // The dispatcher has turned the "_" of a killed object into "-".
  ASSERT_TRUE(Decode("N0CALL>LORK:FLOOD    -092345/3859.11N/07629.22W>"));
  EXPECT_EQ(lk.rx.rxStatus, "Kll:");
  EXPECT_EQ(lk.stations.positCount, 0);

  DecodeAndStore("N0CALL>LORK:FLOOD    *092345/3859.11N/07629.22W>water");
  ASSERT_TRUE(Decode("N0CALL>LORK:FLOOD    -092400/3859.11N/07629.22W>"));
  EXPECT_EQ(lk.stations.curPosit, 1);
  EXPECT_TRUE(lk.stations.positReady);
  EXPECT_EQ(Cols(out, 18, 25), "-092400/");
}

TEST_F(PositionTest, AnObjectWithoutItsTableCharacterIsLeftToTheSender) {
  std::string line = "N0CALL>LORK:FLOOD    *092345/3859.11N 07629.22W>";
  Heard(line);
  EXPECT_FALSE(ConvertObject(lk, line));
  EXPECT_EQ(line, "N0CALL>LORK:FLOOD    *092345/3859.11N 07629.22W>");
  EXPECT_EQ(lk.rx.fromCall, "N0CALL   ");
  EXPECT_FALSE(lk.rx.objectFlag);
}

// An object is stored under its name; a name of blanks makes no station.
TEST_F(PositionTest, ObjectNamesOfBlanksAreNoObjects) {
  const struct {
    const char* line;
    const char* stored;  // "" when the line is left to the sender
  } cases[] = {
      {"N0CALL>LORK:FLOOD    *092345/3859.11N/07629.22W>water", "FLOOD    "},
      {"N0CALL>LORK: X       *092345/3859.11N/07629.22W>x", " X       "},
      {"N0CALL>LORK:         *092345/3859.11N/07629.22W>blank", ""},
      {"N0CALL>LORK:         _092345/3859.11N/07629.22W>blank", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    Heard(line);
    EXPECT_EQ(ObjectName(lk, line), c.stored);
    EXPECT_EQ(ConvertObject(lk, line), std::string(c.stored) != "");
    EXPECT_EQ(lk.rx.fromCall, std::string(c.stored).empty() ? "N0CALL   " : c.stored);
  }
}

struct LorkDeCase {
  const char* in;
  const char* out;
};

TEST_F(PositionTest, LorkDeLinesBecomeHeaderLines) {
  const LorkDeCase cases[] = {
      {"LORK DE N0CALL1/092345/3859.11'07629.22(Hello", "N0CALL-1>LORK:@092345z3859.11N/07629.22WHello"},
      {"LORK DE N0CALL1!3859.11'07629.22(", "N0CALL-1>LORK:!3859.11N/07629.22W"},
      {"LORK DE AB1C  7!3859.11,07629.22)x", "AB1C-7>LORK:!3859.11S/07629.22Ex"},
      // A time with letters is no time: the position gets the plain mark.
      {"LORK DE N0CALL1/09A345/3859.11'07629.22(", "N0CALL-1>LORK:!3859.11N/07629.22W"},
      // Bytes above 127 and ":" sort after "9": no time either.
      {"LORK DE N0CALL1/0923\xb3" "5/3859.11'07629.22(", "N0CALL-1>LORK:!3859.11N/07629.22W"},
      {"LORK DE N0CALL1/\xff\x80\x90\xa0\xb0\xc0/3859.11'07629.22(", "N0CALL-1>LORK:!3859.11N/07629.22W"},
      {"LORK DE N0CALL1/0923:5/3859.11'07629.22(", "N0CALL-1>LORK:!3859.11N/07629.22W"},
      // No hemisphere codes: the text is copied as it is.
      {"LORK DE N0CALL1 just text", "N0CALL-1>LORK:just text"},
      {"LORK DE N0CALL1/092345/3859.11N07629.22W", "N0CALL-1>LORK:@092345z3859.11N07629.22W"},
      {"LORK DE", "->LORK:"},
  };
  for (const auto& c : cases) {
    std::string line = c.in;
    EXPECT_EQ(ConvertLorkDe(lk, line), static_cast<int>(std::string(c.out).size())) << c.in;
    EXPECT_EQ(line, c.out);
    EXPECT_EQ(lk.rx.lineLen, static_cast<int>(line.size()));
  }
}

TEST_F(PositionTest, AConvertedLorkDeBeaconDecodes) {
  std::string line = "LORK DE N0CALL1/092345/3859.11'07629.22(Hello";
  ConvertLorkDe(lk, line);
  ASSERT_TRUE(Decode(line));
  EXPECT_EQ(Left(out, 9), "N0CALL-1 ");
  EXPECT_EQ(Mid(out, 18, 27), "@092345z3859.11N/07629.22WH");
}

struct CompactCase {
  const char* name;
  test::CompactFix fix;
  const char* latLon;       // record columns 26-43
  const char* courseSpeed;  // record columns 45-51
};
void PrintTo(const CompactCase& c, std::ostream* os) { *os << c.name; }

class CompactReports : public PositionTest, public ::testing::WithParamInterface<CompactCase> {
 protected:
  // A compact report of `fix` from `call`, rewritten and decoded as the
  // dispatcher does it.
  bool HearCompact(const std::string& call, const test::CompactFix& fix, const std::string& tail = "") {
    const test::CompactReport c = test::EncodeCompact(fix, tail);
    std::string line = call + ">" + c.dest + ",WIDE2-2:" + c.info;
    Heard(line);
    CompactDecode(lk, Mid(line, lk.rx.sourceLen + 2, 6), line);
    EXPECT_EQ(lk.rx.lineLen, static_cast<int>(line.size()));
    return Decode(line);
  }
};

TEST_P(CompactReports, DecodeToTheEncodedFix) {
  const CompactCase& c = GetParam();
  ASSERT_TRUE(HearCompact("N0CALL-9", c.fix));
  EXPECT_EQ(Cols(out, 18, 25), "@141205z");
  EXPECT_EQ(Cols(out, 26, 43), c.latLon);
  EXPECT_EQ(Cols(out, 44, 44), ".");  // not in the table yet
  EXPECT_EQ(Cols(out, 45, 51), c.courseSpeed);
  EXPECT_EQ(Cols(out, 52, 58), "/LORKc ");
  EXPECT_EQ(Cols(out, 69, 78), c.fix.fresh ? Spaces(10) : " (old fix)");
}

INSTANTIATE_TEST_SUITE_P(
    Position, CompactReports,
    ::testing::Values(
        CompactCase{"NorthWest", {38.98517, 76.487, 90, 35}, "3859.11N/07629.22W", "090/035"},
        CompactCase{"SouthEast", {-33.8688, -151.2093, 359, 127}, "3352.13S/15112.56E", "359/127"},
        CompactCase{"NorthEast", {51.5, -0.1276, 0, 0}, "5130.00N/00007.66E", "000/000"},
        CompactCase{"SouthWest", {-22.9068, 43.1729, 164, 64}, "2254.41S/04310.37W", "164/064"},
        CompactCase{"NearThePoleAndDateLine", {89.99, 179.99, 399, 99}, "8959.40N/17959.40W", "399/099"},
        CompactCase{"SpeedInTens", {38.5, 76.25, 270, 450, true, true}, "3830.00N/07615.00W", "270/450"},
        CompactCase{"OldFix", {38.5, 76.25, 10, 5, false}, "3830.00N/07615.00W", "010/005"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompactReports, AKnownStationGetsItsSsidSymbolAndTheTailIsKept) {
  const test::CompactFix fix{38.5, 76.25, 10, 5};
  ASSERT_TRUE(HearCompact("N0CALL-9", fix, "*going home"));
  lk.stations.NewPosit = out;
  stations::StorePosit(lk);
  ASSERT_TRUE(HearCompact("N0CALL-9", fix, "*going home"));
  EXPECT_EQ(Cols(out, 44, 44), ">");
  EXPECT_EQ(Cols(out, 59, 69), "*going home");
}

TEST_F(CompactReports, DestinationCharactersAboveEightAreLoweredByEight) {
  // "9" is read like "1", whatever a mobile meant by it.
  std::string out1, out9;
  for (const char* dest : {"Q1PS6U", "Q9PS6U"}) {
    std::string line = std::string("N0CALL>") + dest + ":" + '\x1c' + "`KVDZc";
    Heard(line);
    CompactDecode(lk, Mid(line, lk.rx.sourceLen + 2, 6), line);
    ASSERT_TRUE(Decode(line));
    (dest[1] == '1' ? out1 : out9) = Cols(out, 26, 43);
  }
  EXPECT_EQ(out1, "3859.11N/03629.22W");
  EXPECT_EQ(out9, out1);
}

TEST_F(CompactReports, CharactersBelowTheRangeReadAsZero) {
  // Blanks in the destination and bytes below "@" in the information field.
  std::string line = std::string("N0CALL>      :") + '\x1c' + "!!! ?>";
  Heard(line);
  CompactDecode(lk, Mid(line, lk.rx.sourceLen + 2, 6), line);
  ASSERT_TRUE(Decode(line));
  EXPECT_EQ(Cols(out, 26, 51), "0000.00N/00000.00W.000/000");
  EXPECT_EQ(Cols(out, 69, 78), " (old fix)");

  // An information field shorter than its six bytes reads the missing ones
  // as zero too.
  line = std::string("N0CALL>      :") + '\x1c';
  Heard(line);
  CompactDecode(lk, Mid(line, lk.rx.sourceLen + 2, 6), line);
  ASSERT_TRUE(Decode(line));
  EXPECT_EQ(Cols(out, 26, 51), "0000.00N/00000.00W/000/000");
}

struct SsidCase {
  const char* unit;
  char symbol;
};

TEST_F(PositionTest, SymbolFromSsidReadsTheSsidCharacter) {
  const SsidCase cases[] = {
      {"N0CALL-9", '>'}, {"N0CALL", '/'},    {"N0CALL-1", 'a'}, {"N0CALL-7", '\''}, {"N0CALL-8", 's'},
      {"N0CALL-15", 'v'}, {"N0CALL-0", '/'}, {"N0CALL-16", '/'}, {"N0CALL-X", '/'},
      {"9A1AA", '/'},  // a call starting with digits has no SSID
  };
  for (const auto& c : cases) {
    stations::AddPosit(lk, c.unit);
    lk.stations.curLatest = -1;
    EXPECT_EQ(SymbolFromSsid(lk), c.symbol) << c.unit;
  }
}

TEST_F(PositionTest, SymbolFromSsidPrefersALatestTextSymbolAndTheOwnRecord) {
  stations::AddPosit(lk, "N0CALL-9");
  stations::AddLatest(lk, "N0CALL-9");
  SetCols(lk.stations.LatestTable[static_cast<size_t>(lk.stations.curLatest)], 18, "{k}rest");
  EXPECT_EQ(SymbolFromSsid(lk), 'k');

  lk.stations.curPosit = 0;
  EXPECT_EQ(SymbolFromSsid(lk), '-');
}

TEST_F(PositionTest, TheShownWeatherStationsNoticeIsRefreshed) {
  DecodeAndStore("WX1>LORK:@092345/3859.11N/07629.22W_first");
  const int slot = SlotOf("WX1");
  SetCols(lk.stations.PositsTable[static_cast<size_t>(slot)], 44, kWxTail);
  lk.rx.wxShownPosit = slot;
  ASSERT_TRUE(Decode("WX1>LORK:@092350/3859.11N/07629.22W_"));
  EXPECT_EQ(f.Text(1, 17, 34), PadTo(" WX1      090:05 MPH 066\xF8" "F        ", 34));
}

TEST_F(PositionTest, GarbageNeverBreaksTheRecordOrTheTable) {
  // Every decoder over many damaged lines: no crash, 80-column records,
  // counts within the table.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  const std::string good = "N0CALL>LORK:@092345/3859.11N/07629.22W>090/035 comment";
  const std::string object = "N0CALL>LORK:FLOOD    *092345/3859.11N/07629.22W>x";
  for (int i = 0; i < 3000; ++i) {
    std::string line = i % 2 ? good : object;
    line.resize(next() % (line.size() + 20), static_cast<char>(next() % 256));
    for (int k = next() % 6; k > 0; --k)
      if (!line.empty()) line[next() % line.size()] = static_cast<char>(next() % 256);
    if (Instr(line, ">", 4) < 4 || Instr(line, ":", 7) < 7) continue;
    Decode(line);
    const std::string& status = lk.rx.rxStatus;
    ASSERT_TRUE(status == "LRK:" || status == "Pos:" || status == "Add:" || status == "Kll:") << status;
    if (lk.stations.positReady) {
      ASSERT_EQ(out.size(), 80u) << line;
      lk.stations.NewPosit = out;
      stations::StorePosit(lk);
    }
    std::string de = "LORK DE " + line;
    ConvertLorkDe(lk, de);
    ASSERT_LE(lk.stations.positCount, stations::kMaxPosits);
  }
  for (int s = 0; s <= lk.stations.positCount; ++s) EXPECT_EQ(Slot(s).size(), 80u);
}

}  // namespace
}  // namespace lork::receive
