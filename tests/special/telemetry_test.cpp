// The telemetry page: definitions from the message lines, packets from ALL,
// the page text as the operator sees it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run.h"
#include "core/text.h"
#include "receive/rx_fixture.h"
#include "special/telemetry.h"

namespace lork::special {
namespace {

// Each call takes the field at pos and moves pos on, so the calls must run in sequence. Once no
// comma is left, the last field is returned again: "a,bc,d" gives d on the third and fourth calls.
// A brace with no comma after it starts a message id, which is dropped.
TEST(NextCsvField, FieldsIdsAndTheEndOfTheList) {
  struct Case {
    const char* text;
    std::vector<std::string> fields;  // successive calls from position 1
  };
  const Case cases[] = {
      {"a,bc,d", {"a", "bc", "d", "d"}},
      {"a,,b", {"a", "", "b"}},
      {",x", {"", "x"}},
      {"", {"", ""}},
      {"a,b{1", {"a", "b", "b"}},          // one-character id
      {"a,b{A12", {"a", "b", "b"}},        // today's longer ids go whole
      {"a,b{", {"a", "b"}},
      {"a,{x,y}", {"a", "{x", "y}"}},      // a brace with a comma after it is text
      {"1,2,3,4,5,6,7,8{99999", {"1", "2", "3", "4", "5", "6", "7", "8", "8"}},
  };
  for (const Case& c : cases) {
    int pos = 1;
    for (size_t i = 0; i < c.fields.size(); ++i) {
      // A preset value shows that the call really overwrites the field, even with an empty one.
      std::string field = "stale";
      NextCsvField(c.text, pos, field);
      EXPECT_EQ(field, c.fields[i]) << c.text << " call " << i;
    }
  }
}

// The first four characters pick the list, in capitals and from the first column; the fifth is
// skipped and the rest is the value.
TEST(TelemetryDefinitions, WordsAndValues) {
  TelemetryDefinitions d;
  EXPECT_TRUE(ReadTelemetryDefinition(d, "PARM.Volt,Temp"));
  EXPECT_EQ(d.parm, "Volt,Temp");
  EXPECT_TRUE(ReadTelemetryDefinition(d, "EQNS:0,2,0"));  // any fifth character
  EXPECT_EQ(d.eqns, "0,2,0");
  // A bare keyword is accepted and empties the list.
  EXPECT_TRUE(ReadTelemetryDefinition(d, "BITS"));
  EXPECT_EQ(d.bits, "");
  for (const char* no : {"", "PAR", "parm.x", " PARM.x", "Hello there"})
    EXPECT_FALSE(ReadTelemetryDefinition(d, no)) << no;
  // No accepted line named UNIT, so the default must survive the rejected ones.
  EXPECT_EQ(d.unit, TelemetryDefinitions{}.unit);
}

// There are 13 names, five channels and then eight bits. With five given, E fills the rest. The 15
// coefficients work the same way: after 0,2,0 the last 0 repeats, which leaves channels 2 to 5
// scaled to zero.
TEST(TelemetryLabels, ShortListsRepeatTheirLastField) {
  TelemetryDefinitions d;
  d.parm = "A,B,C,D,E";
  d.eqns = "0,2,0";
  d.bits = "10101010,Title{12";
  const TelemetryLabels t = ParseTelemetryDefinitions(d);
  for (size_t n = 5; n < 13; ++n) EXPECT_EQ(t.names[n], "E");
  EXPECT_EQ(t.eqns[0], (std::array<float, 3>{0, 2, 0}));
  for (size_t ch = 1; ch < 5; ++ch) EXPECT_EQ(t.eqns[ch], (std::array<float, 3>{0, 0, 0}));
  // The first field of BITS holds the eight active states, the second the title, with the id {12
  // cut off.
  EXPECT_EQ(t.active, (std::array<double, 8>{1, 0, 1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(t.title, "Title");
}

// An ALL line as reception writes it: unit, stamp, text from column 18.
std::string AllLine(const std::string& call, const std::string& stamp, const std::string& text) {
  // 9 + 1 + 6 + 1 = 17 characters come before the text. With a three-character serial that puts
  // the comma after it in column 23.
  return PadTo(PadTo(call, 9) + " " + stamp + " " + text, 120);
}

TEST(TelemetryRow, ScalingBitsAndDamagedPackets) {
  TelemetryDefinitions d;
  d.eqns = "0.01,-1,5,0,0.5,-10,0,1,0,0,0,0,0,0,0";
  d.bits = "11110000,x";
  const TelemetryLabels t = ParseTelemetryDefinitions(d);
  struct Case {
    const char* text;
    const char* row;
  };
  // With active states 11110000, the packet 10101010 agrees at bits 1, 3, 6 and 8, and those show
  // their names; the others show dots. In the second packet 1a0 reads as 1, so channel 1 is 0.01 -
  // 1 + 5 = 4.01.
  const Case cases[] = {
      // a raw^2 + b raw + c: 100 - 100 + 5; 0.5 x 200 - 10; 50; 0; 0.
      // Bits count where they equal the active state, set or clear.
      {"T#005,100,200,050,000,255,10101010",
       "005 1234  5        90      50    0     0    Firs ...  3rd  ... ... 6th ... 8th "},
      // Letters end the number or read 0; missing channels and bits read 0.
      {"T#006,1a0,abc,-20", "006 1234  4.01    -10     -20    0     0    ...  ...  ...  ... 5th 6th 7th 8th "},
  };
  for (const Case& c : cases) {
    const std::string line = AllLine("N0TLM", "141234", c.text);
    // A row is only asked for once the line has passed the shape check, since the row is read from
    // fixed places.
    ASSERT_TRUE(IsTelemetryLine(line)) << c.text;
    EXPECT_EQ(TelemetryRow(t, line), c.row) << c.text;
  }
  // A serial of fewer than three characters moves the "," off column 23.
  EXPECT_FALSE(IsTelemetryLine(AllLine("N0TLM", "141234", "T#5,100,200")));
  // The T# must stand at the very start of the text.
  EXPECT_FALSE(IsTelemetryLine(AllLine("N0TLM", "141234", ">T#005,100")));
}

// Sends packets through the real receive path and reads the page back from the screen rows.
class TelemetryPageTest : public receive::testing::RxTest {
 protected:
  // A message a station sends to itself, as heard.
  void Definition(const std::string& call, const std::string& text) {
    // The addressee is padded to nine characters so that the colon after it falls in its fixed
    // place.
    Rx(call + ">LORK:" + PadTo(call, 9) + ":" + text);
  }
  std::string Page(int row) { return RTrim(f.Row(row)); }
};

TEST_F(TelemetryPageTest, DefaultsShowRawValues) {
  Rx("N0TLM>LORK:T#005,100,200,050,000,255,10101010");
  TelemetryPage(lk, true);
  EXPECT_EQ(lk.core.screenName, "TLM");
  EXPECT_EQ(Page(2), "   LORK TELEMETRY FOR DEFAULT TITLE");
  EXPECT_EQ(Page(4), "SER TIME Analog-1 Analog2 Anlg3 Anlg4 Anlg5 Firs 2nd  3rd  4th 5th 6th 7th 8th");
  EXPECT_EQ(Page(5), "         units1   units2  unit3 unit4 unt5  one  Bit  Bit  Bit Bit Bit Bit one");
  EXPECT_EQ(Page(6), "--- ---- -------- ------- ----- ----- ----- ---- ---- ---- --- --- --- --- ---");
  // Without definitions the analog values pass through unscaled, and a bit shows its name when it
  // is 1.
  EXPECT_EQ(Page(7), "005 1200  100      200     50    0     255  Firs ...  3rd  ... 5th ... 7th ...");
  EXPECT_EQ(Page(8), "");
  EXPECT_EQ(f.Pixel(2, 2), 5);
  EXPECT_EQ(f.Pixel(100, 10), 14);
}

TEST_F(TelemetryPageTest, HeardDefinitionsLabelAndScaleEveryStationsPackets) {
  // One set of definitions serves the whole page, whichever station sent the packet.
  Definition("N0TLM", "PARM.Batt,Solar,Temp,Wind,Rain,Door,Pump,Fan,Lamp,Alrm,Heat,Gate,Sp");
  Definition("N0TLM", "UNIT.Volts,Amps,degF,mph,in,open,on,on,on,on,on,shut,x");
  // Three coefficients per channel: 120 x 0.1 = 12, 10 - 5 = 5, and 0.01 x 150 x 150 - 10 = 215.
  // Channel 4 is always 0, and channel 5 gives 1 for a raw 0.
  Definition("N0TLM", "EQNS.0,0.1,0,0,1,-5,0.01,0,-10,0,0,0,1,1,1");
  Definition("N0TLM", "BITS.11000000,Hilltop site");
  // A second station's definition replaces the first one's.
  Definition("K9TLM", "UNIT.Volts,Amps,degC,kts,mm,open,on,on,on,on,on,shut,x{12");
  Rx("N0TLM>LORK:T#001,120,010,150,033,000,11110000");
  // A minute passes and the stamps are made again, so the second packet carries 1201 and its place
  // on the page can be told from the first.
  f.Advance(60);
  stations::MakeStamps(lk);
  Rx("K9TLM>LORK:T#077,000,000,000,000,000,00000000");
  TelemetryPage(lk, true);
  // K9TLM replaced only the units; title, names and scaling still come from N0TLM.
  EXPECT_EQ(Page(2), "   LORK TELEMETRY FOR Hilltop site");
  // Names and units are cut to their columns, four characters for bits 4-8.
  EXPECT_EQ(Page(4), "SER TIME Batt     Solar   Temp  Wind  Rain  Door Pump Fan  LampAlrmHeatGateSp");
  EXPECT_EQ(Page(5), "         Volts    Amps    degC  kts   mm    open on   on   on  on  on  shutx");
  // Active states 11000000 against a packet of zeros: bits 1 and 2 differ and show dots, the other
  // six agree.
  EXPECT_EQ(Page(7), "077 1201  0       -5      -10    0     1    ...  ...  Fan  LampAlrmHeatGateSp");
  EXPECT_EQ(Page(8), "001 1200  12       5       215   0     1    Door Pump ...  ... AlrmHeatGateSp");
}

// Where two lines define the same list, the slot number decides, not the age. Lines in OutMsgs are
// read after the mail and so override it.
TEST_F(TelemetryPageTest, TheHighestMessageSlotWinsAndOwnLinesComeLast) {
  auto& mail = lk.stations.MailLog;
  mail[5] = PadTo("N0TLM>N0TLM:BITS.11111111,Newer but lower", 80);
  mail[9] = PadTo("N0TLM>N0TLM:BITS.11111111,Older but higher", 80);
  const TelemetryDefinitions heard = HeardTelemetryDefinitions(lk);
  EXPECT_EQ(heard.bits, "11111111,Older but higher");
  lk.tx.OutMsgs[1] = PadTo("1  N0TLM    :BITS.11111111,Own line", 80);
  lk.tx.outCount = 1;
  EXPECT_EQ(HeardTelemetryDefinitions(lk).bits, "11111111,Own line");
  // The text is still in slot 1, but with a count of 0 it is not read.
  lk.tx.outCount = 0;
  EXPECT_EQ(HeardTelemetryDefinitions(lk).bits, "11111111,Older but higher");
}

TEST_F(TelemetryPageTest, SixteenNewestRowsAndARedrawWhenAPacketArrives) {
  for (int i = 1; i <= 20; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "T#%03d,%03d,000,000,000,000,00000000", i, i);
    lk.stations.AllTable[i] = AllLine("N0TLM", "141200", text);
  }
  // The lines were written straight into the table, so the count has to be set by hand.
  lk.stations.allCount = 20;
  TelemetryPage(lk, true);
  // The newest packet is on top. Rows 7 to 22 hold 16 packets, 020 down to 005, and row 23 stays
  // blank.
  EXPECT_EQ(Left(f.Row(7), 3), "020");
  EXPECT_EQ(Left(f.Row(22), 3), "005");
  EXPECT_EQ(Trim(f.Row(23)), "");
  // A packet heard while the page is up redraws it in place.
  Rx("N0TLM>LORK:T#021,000,000,000,000,000,00000000");
  // TelemetryPage has already returned, so this redraw comes from receiving the packet. 021 takes
  // the top row and 005 drops off the bottom.
  EXPECT_EQ(Left(f.Row(7), 3), "021");
  EXPECT_EQ(Left(f.Row(22), 3), "006");
}

TEST_F(TelemetryPageTest, BadDefinitionsNeverBreakThePage) {
  const std::string junk = std::string(200, 'Z') + ",\x01,{,{{";
  // 1e39 is beyond the range of the float that holds a coefficient, and "PARM.{2" has an id but no
  // value.
  for (const std::string& text : std::vector<std::string>{"PARM." + junk, "UNIT." + junk, "EQNS.1e39,-1e39,abc,,,,{1", "EQNS.", "BITS.", "BITS.1{", "PARM.{2"})
    Definition("N0TLM", text);
  Rx("N0TLM>LORK:T#001,999,999,999,999,999,11111111");
  TelemetryPage(lk, true);
  for (int row = 1; row <= lk.core.textRows; ++row) EXPECT_EQ(f.Row(row).size(), 80u);
  // Only serial and time are compared, since they come from the packet line and not from the
  // definitions.
  EXPECT_EQ(Left(f.Row(7), 9), "001 1200 ");
}

}  // namespace
}  // namespace lork::special
