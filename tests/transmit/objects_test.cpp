/*
 * Runs the operator's object commands against scripted keys and checks the fixed 80-column station
 * record they leave, and for some of them the packet that follows. Each test queues its answers
 * before the call, because the dialogues read from that queue while they run; a leftover key would
 * be taken by the next dialogue. The mark in column 18 links the parts: "+" is a live own object,
 * "_" a killed one, "*" one kept but not sent, and "@" a station's own report. Editing, killing
 * and toggling change that mark, and the object pass sends according to it once the clock reaches
 * the record's next send time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stations/table.h"
#include "transmit/cycle.h"
#include "transmit/objects.h"
#include "transmit/own_position.h"
#include "tx_fixture.h"

namespace lork {
namespace {

using test::TxFixture;

// 18 characters, which fill columns 26 to 43 of a record; the symbol follows in column 44.
constexpr const char* kPos = "3859.11N/07629.22W";

// Puts the cursor and the map centre on the point that kPos spells out, so a new object whose
// latitude and longitude are kept with Enter lands exactly there. North and west are positive
// degrees.
class Objects : public TxFixture {
 protected:
  Objects() {
    stations::MakeStamps(lk);
    lk.map.cursorLat = 38 + 59.11 / 60;
    lk.map.cursorLon = 76 + 29.22 / 60;
    lk.cfg.mapCentreLat = lk.map.cursorLat;
    lk.cfg.mapCentreLon = lk.map.cursorLon;
  }
  // Enter alone, from an empty text, accepts the value the dialogue offers.
  void Answer(const std::string& text) {
    fx.keys.Type(text);
    fx.keys.Push("\r");
  }
  // Answers for the record dialogue of an ordinary symbol: symbol kept,
  // course, speed, comment, day-time, then the confirmation key.
  void Dialogue(const std::string& course, const std::string& speed, const std::string& comment,
                const std::string& stamp, const std::string& confirm = "Y") {
    Answer("");
    Answer(course);
    Answer(speed);
    Answer(comment);
    Answer(stamp);
    // The confirmation is a single key with no Enter after it.
    fx.keys.Push(confirm);
  }
  // A received station in slot 1.
  int Received(const std::string& name, const std::string& from18) {
    stations::AddPosit(lk, name);
    // Ten columns of name and seven of stamp and blank make 17, so the caller's text starts in
    // column 18.
    std::string rec = PadTo(name, 10) + "141130 " + from18;
    lk.stations.PositsTable[lk.stations.curPosit] = PadTo(rec, 80);
    return lk.stations.curPosit;
  }
  std::string Rec(int slot) const { return lk.stations.PositsTable[slot]; }
  // The last argument of Mid is a length, so this gives seven characters, as many as the day-time
  // field in columns 19 to 25 that it is compared with.
  std::string Now6() const { return Mid(lk.stations.stampEntered, 2, 7); }
  int Tones() const { return static_cast<int>(fx.speaker.tones.size()); }
};

TEST_F(Objects, NewObjectWithTheDefaultTemplateIsSentAsNameStarStampPositionAndComment) {
  Answer("");  // latitude kept
  Answer("");  // longitude kept
  // Typed in lower case, stored and sent in capitals.
  Answer("buoy");
  Dialogue("", "", "", "");
  transmit::AddObject(lk);
  ASSERT_EQ(lk.stations.positCount, 1);
  const std::string rec = Rec(1);
  EXPECT_EQ(rec.size(), 80u);
  EXPECT_EQ(Cols(rec, 1, 10), "BUOY      ");
  EXPECT_EQ(Cols(rec, 18, 18), "+");
  EXPECT_EQ(lk.stations.hookedPosit, 1);
  EXPECT_EQ(lk.stations.positSendPeriod[1], 5);

  // Moves the clock past the new object's due time; the pass is called directly, without a whole
  // transmit cycle.
  fx.Advance(1);
  transmit::ObjectPass(lk);
  const std::string sent = Take();
  EXPECT_NE(sent.find("BUOY     *" + Now6() + kPos + "/object\r"), std::string::npos) << sent;
  // After the send the receive columns carry the time it went out.
  EXPECT_EQ(Cols(Rec(1), 11, 16), Left(lk.stations.stampRecved, 6));
}

TEST_F(Objects, EmptyNameOrNoAtTheConfirmationAddsNothing) {
  Answer("");
  Answer("");
  // An empty name ends the command at once: no record questions are asked, so no answers are
  // queued for them.
  Answer("");
  transmit::AddObject(lk);
  EXPECT_EQ(lk.stations.positCount, 0);

  Answer("");
  Answer("");
  Answer("CAR");
  Dialogue("90", "30", "north", "", "N");
  transmit::AddObject(lk);
  EXPECT_EQ(lk.stations.positCount, 0);
}

TEST_F(Objects, AnyOtherKeyAtTheConfirmationBeepsAndAsksAgain) {
  const int slot = Received("W1ABC", std::string("@141130z") + kPos + ">090/030 mobile");
  const std::string before = Rec(slot);
  // "Q" and the "X" below are refused with one tone each; the lower-case "n" then counts as No and
  // drops the edit.
  Dialogue("", "", "", "S", "Q");
  fx.keys.Push("X");
  fx.keys.Push("n");
  const int tones = Tones();
  transmit::EditHooked(lk, slot);
  EXPECT_EQ(Rec(slot), before);
  EXPECT_EQ(Tones() - tones, 2);
  EXPECT_EQ(fx.keys.Waiting(), 0u);
}

TEST_F(Objects, KilledObjectKeepsGoingOutWithUnderscoreAtGrowingIntervals) {
  const int slot = Received("HAZARD", std::string("+141130z") + kPos + "/object");
  lk.stations.curPosit = slot;
  transmit::KillObject(lk);
  EXPECT_EQ(Cols(Rec(slot), 18, 18), "_");
  EXPECT_EQ(lk.stations.positSendPeriod[slot], 8);

  RunCycles(200, 1);
  std::vector<double> at;
  // Only writes that begin with the name in nine columns, the killed mark and the old stamp are
  // counted.
  for (const auto& w : writes)
    if (w.bytes.rfind("HAZARD   _141130z", 0) == 0) at.push_back(w.at);
  // Four sends give three gaps and so at least two comparisons in the loop; with fewer the test
  // could pass without showing any growth.
  ASSERT_GE(at.size(), 4u) << Take();
  for (size_t i = 2; i < at.size(); ++i) EXPECT_GT(at[i] - at[i - 1], at[i - 1] - at[i - 2]);
  EXPECT_EQ(Cols(Rec(slot), 18, 18), "_");

  // A record that is not a live own object is not killed.
  const int other = Received("W1ABC", std::string("@141130z") + kPos + ">");
  lk.stations.curPosit = other;
  transmit::KillObject(lk);
  EXPECT_EQ(Cols(Rec(other), 18, 18), "@");
}

TEST_F(Objects, UplinkMakesAReceivedStationAnOwnLiveObjectUnderItsName) {
  const int slot = Received("W1ABC-7", std::string("@141130z") + kPos + ">090/030 mobile");
  lk.stations.curPosit = slot;
  transmit::UplinkToggle(lk);
  EXPECT_EQ(Cols(Rec(slot), 18, 18), "+");
  fx.Advance(1);
  transmit::ObjectPass(lk);
  EXPECT_NE(Take().find(std::string("W1ABC-7  *141130z") + kPos + ">090/030 mobile\r"), std::string::npos);

  // Toggled back it is kept but no longer sent.
  transmit::UplinkToggle(lk);
  EXPECT_EQ(Cols(Rec(slot), 18, 18), "*");
  // Long enough for any send still scheduled to fall due, so silence comes from the mark and not
  // from the timer.
  fx.Advance(1000);
  transmit::ObjectPass(lk);
  EXPECT_EQ(Take().find("W1ABC-7"), std::string::npos);

  // Nothing goes out while uplinks are off.
  transmit::UplinkToggle(lk);
  lk.cfg.uplinksEnabled = 0;
  transmit::SendObject(lk, '+', slot);
  EXPECT_EQ(Take(), "");

  // The own station is no object.
  lk.stations.curPosit = 0;
  transmit::UplinkToggle(lk);
  EXPECT_EQ(Cols(Rec(0), 18, 18), "@");
}

TEST_F(Objects, EditedStationBecomesAnOwnObjectDueAtOnce) {
  const int slot = Received("W1ABC", std::string("@141130z") + kPos + ">090/030 mobile");
  // "5" and "12" become "005/012/" in columns 45 to 52, the empty comment keeps "mobile" behind
  // them, and "S" keeps the old day-time.
  Dialogue("5", "12", "", "S");
  transmit::EditHooked(lk, slot);
  const std::string rec = Rec(slot);
  EXPECT_EQ(Cols(rec, 18, 18), "+");
  EXPECT_EQ(Cols(rec, 19, 25), "141130z");
  EXPECT_EQ(Cols(rec, 45, 52), "005/012/");
  EXPECT_EQ(Cols(rec, 53, 58), "mobile");
  EXPECT_EQ(lk.stations.positSendPeriod[slot], 5);
  EXPECT_LE(lk.stations.positNextSend[slot], pf.clock.Now());
}

struct AnswerCase {
  const char* course;
  const char* speed;
  // The eighth column tells the outcomes apart: "/" after newly written values, the old blank when
  // both answers were refused.
  const char* ext;  // columns 45-52 afterwards
};

class CourseSpeed : public Objects, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CourseSpeed, AnswersBecomeThreeDigitsOrKeepTheOldValue) {
  const int slot = Received("W1ABC", std::string("@141130z") + kPos + ">090/030 mobile");
  Dialogue(GetParam().course, GetParam().speed, "", "S");
  transmit::EditHooked(lk, slot);
  EXPECT_EQ(Cols(Rec(slot), 45, 52), GetParam().ext);
}

// Refused here are letters, a course above 360, a four-digit speed, a sign and an exponent. Only
// plain digits within range replace the old numbers.
INSTANTIATE_TEST_SUITE_P(Objects, CourseSpeed,
                         ::testing::Values(AnswerCase{"5", "12", "005/012/"}, AnswerCase{"", "", "090/030 "},
                                           AnswerCase{"45", "7", "045/007/"}, AnswerCase{"abc", "x1", "090/030 "},
                                           AnswerCase{"361", "1000", "090/030 "},
                                           AnswerCase{"-5", "1e3", "090/030 "}));

TEST_F(Objects, DayTimeAnswers) {
  const struct {
    const char* answer;
    // Short times are filled with zeros on the left, so "1234z" gives "001234z", and six bare
    // digits get a "/" behind them. Letters among the digits or too many characters leave the old
    // stamp.
    std::string stamp;
  } cases[] = {{"1234z", "001234z"}, {"141015", "141015/"}, {"S", "141130z"}, {"", Now6()},
               {"12ab", "141130z"},  {"12345678", "141130z"}};
  for (const auto& c : cases) {
    const int slot = Received("W1ABC", std::string("@141130z") + kPos + ">");
    Dialogue("", "", "", c.answer);
    transmit::EditHooked(lk, slot);
    EXPECT_EQ(Cols(Rec(slot), 19, 25), c.stamp) << c.answer;
    // Empties the table so that the next case gets the same slot again.
    lk.stations.positCount = 0;
  }
}

TEST_F(Objects, BadAnswersNeverReachTheRecordOrThePacket) {
  const int slot = Received("W1ABC", std::string("@141130z") + kPos + ">");
  Answer("");
  fx.keys.Type("9\x03\r");  // Ctrl-C inside an answer is dropped, Enter ends it
  // The line feed is dropped and does not end the answer, which makes the speed 12.
  Answer("1\n2");
  // Two control characters to be dropped, then far more text than the 80-column record can take.
  fx.keys.Type("hi\x01\x1b there" + std::string(300, 'Q'));
  fx.keys.Push("\r");
  Answer("");
  fx.keys.Push("Y");
  transmit::EditHooked(lk, slot);
  const std::string rec = Rec(slot);
  ASSERT_EQ(rec.size(), 80u);
  EXPECT_EQ(Cols(rec, 45, 52), "009/012/");
  // The cast matters where char is signed: a byte above 127 would otherwise compare as negative.
  for (const char c : rec) EXPECT_GE(static_cast<unsigned char>(c), 32) << rec;
  fx.Advance(1);
  transmit::ObjectPass(lk);
  const std::string sent = Take();
  const size_t at = sent.find("W1ABC    *");
  ASSERT_NE(at, std::string::npos) << sent;
  const std::string line = sent.substr(at, sent.find('\r', at) - at);
  for (const char c : line) EXPECT_GE(static_cast<unsigned char>(c), 32);
  // Nine columns of name, the "*" and columns 19 to 80 of the record, which are 62, make 72.
  EXPECT_LE(line.size(), 72u);
  EXPECT_NE(line.find("009/012/hi there"), std::string::npos) << line;
}

TEST_F(Objects, CommentsReplaceTheOldTextAndPhgMovesThemToTheExtension) {
  const int slot = Received("W1ABC", std::string("@141130z") + kPos + ">090/030 a long old comment");
  Dialogue("", "", "new", "S");
  transmit::EditHooked(lk, slot);
  EXPECT_EQ(RTrim(Mid(Rec(slot), 45)), "090/030 new");

  // Works on the record the first edit left. The PHG text starts in column 45 and takes the place
  // of course and speed, while "new" above stood behind them in column 53.
  Dialogue("", "", "PHG5360/club", "S");
  transmit::EditHooked(lk, slot);
  EXPECT_EQ(RTrim(Mid(Rec(slot), 45)), "PHG5360/club");
}

TEST_F(Objects, LatitudeAndLongitudeEntry) {
  std::string pos = kPos;
  // Missing digits are filled with zeros on the right and the hemisphere is kept, so "38" becomes
  // 3800.00N.
  Answer("38");
  Answer("");
  transmit::LatLonEntry(lk, pos);
  EXPECT_EQ(pos, "3800.00N/07629.22W");

  // A longitude of 200 degrees or more is refused and both are asked again.
  pos = kPos;
  const int tones = Tones();
  Answer("");
  Answer("20000.00W");
  Answer("3901.50s");
  // Digits fill the field from the left: 076 degrees, then 1 as the tens of minutes, which gives
  // 07610.00W. The lower-case "s" above is stored as "S".
  Answer("0761");
  transmit::LatLonEntry(lk, pos);
  EXPECT_EQ(pos, "3901.50S/07610.00W");
  EXPECT_EQ(Tones() - tones, 1);
  EXPECT_EQ(fx.keys.Waiting(), 0u);

  // After a bad answer, Enter at both questions leaves the position as it
  // was instead of asking for ever.
  pos = kPos;
  Answer("12");
  // Filled up with zeros, "2" reads as 200 degrees and is refused. The accepted latitude of 12
  // must not survive either, as the final comparison shows.
  Answer("2");
  Answer("");
  Answer("");
  transmit::LatLonEntry(lk, pos);
  EXPECT_EQ(pos, kPos);
  EXPECT_EQ(fx.keys.Waiting(), 0u);

  // Answers too long for their field stay inside it.
  pos = kPos;
  // Everything past the 8 characters of latitude or the 9 of longitude is cut; a spill would
  // damage the separator or lengthen the position.
  Answer("3859.11N/1234");
  Answer("07629.22WXYZ");
  transmit::LatLonEntry(lk, pos);
  EXPECT_EQ(pos, kPos);
}

// The refused forms are, in order, degrees out of range, a missing digit, letters among the
// digits, an unknown hemisphere, 75 minutes and a trailing blank.
TEST(ValidLatLon, Formats) {
  EXPECT_TRUE(transmit::ValidLatLon("3859.11N/07629.22W"));
  EXPECT_TRUE(transmit::ValidLatLon("0000.00S/17959.99E"));
  EXPECT_FALSE(transmit::ValidLatLon("3859.11N/27629.22W"));
  EXPECT_FALSE(transmit::ValidLatLon("385.11N/07629.22W"));
  EXPECT_FALSE(transmit::ValidLatLon("38AB.11N/07629.22W"));
  EXPECT_FALSE(transmit::ValidLatLon("3859.11X/07629.22W"));
  EXPECT_FALSE(transmit::ValidLatLon("3875.11N/07629.22W"));
  EXPECT_FALSE(transmit::ValidLatLon("3859.11N/07629.22W "));
}

TEST_F(Objects, AreaObjectSizesComeFromTheCentreToCursorDistance) {
  // The "l" in the symbol column is what brings up the area questions in place of course and
  // speed.
  const int slot = Received("FLOOD", std::string("+141130z") + kPos + "l");
  lk.map.cursorLat = lk.cfg.mapCentreLat + 0.1;  // sqrt(0.1 * 1500 + 1) = 12.3
  lk.map.cursorLon = lk.cfg.mapCentreLon - 0.2;  // sqrt(301) = 17.3
  auto area = [&](const std::string& type, const std::string& fill, const std::string& colour) {
    Answer("");
    fx.keys.Push(type);
    // A line is not asked whether it is filled, so its case passes an empty string; a key queued
    // here would answer the colour question instead.
    if (!fill.empty()) fx.keys.Push(fill);
    Answer(colour);
    Answer("");
    Answer("S");
    fx.keys.Push("Y");
    transmit::EditHooked(lk, slot);
    EXPECT_EQ(fx.keys.Waiting(), 0u);
    return Cols(Rec(slot), 45, 51);
  };
  const int tones = Tones();
  // Read as type 4, latitude size 12, colour 12, longitude size 17. Filling adds 5 to the type, so
  // a filled box is 9, and a colour below 10 is written with a slash, as in "/3".
  EXPECT_EQ(area("B", "N", "12"), "4121217");
  EXPECT_EQ(area("C", "Y", "3"), "512/317");
  EXPECT_EQ(area("T", "N", ""), "312/517");
  // A colour past 15 is the default one.
  EXPECT_EQ(area("L", "", "20"), "112/517");
  EXPECT_EQ(Tones(), tones);

  // The cursor east of the centre: the line is drawn the other way.
  lk.map.cursorLon = lk.cfg.mapCentreLon + 0.2;
  EXPECT_EQ(area("L", "", "9"), "612/917");

  // Further than the field holds: cut at 99 with the warning and a beep.
  lk.map.cursorLat = lk.cfg.mapCentreLat + 10;
  // Ten degrees give sqrt(15001), about 122, which two digits cannot hold.
  EXPECT_EQ(area("B", "Y", "14"), "9991417");
  EXPECT_GT(Tones(), tones);
  // The limit has to apply before the conversion to a whole number, since a value this large does
  // not fit an int.
  EXPECT_EQ(transmit::AreaSize(1e300), 99);
}

TEST_F(Objects, GameModeMakesAMoveInsteadOfTheDialogue) {
  lk.cfg.gameMode = -1;
  const int live = Received("PIECE", std::string("+141130z") + kPos + "/object");
  std::string rec = Rec(live);
  std::string answer;
  // The edit works on a copy, yet the table's live record also changes: it becomes "*" so the old
  // place is no longer sent. No keys are queued, because the move confirms itself with "Y".
  transmit::EditRecord(lk, rec, answer);
  EXPECT_EQ(answer, "Y");
  EXPECT_EQ(RTrim(Mid(rec, 45)), "Move # 1");
  EXPECT_EQ(Cols(Rec(live), 18, 18), "*");
  EXPECT_EQ(fx.Text(2, 20, 11), "My Move # 1");
}

TEST_F(Objects, OwnPositionStoredAsNumberedObjects) {
  transmit::StoreOwnAsObject(lk, '*');
  transmit::StoreOwnAsObject(lk, '+');
  ASSERT_EQ(lk.stations.positCount, 2);
  EXPECT_EQ(Cols(Rec(1), 1, 10), "ALL1      ");
  EXPECT_EQ(Cols(Rec(2), 1, 10), "ALL2      ");
  EXPECT_EQ(Cols(Rec(1), 18, 18), "*");
  EXPECT_EQ(Cols(Rec(2), 18, 18), "+");
  // A length of 25 covers the seven columns of day-time and the 18 of position.
  EXPECT_EQ(Mid(Rec(2), 19, 25), Mid(Rec(0), 19, 25));
  EXPECT_EQ(Cols(Rec(2), 49, 51), "zro");

  // The stem is the last three characters of the call once the "-" and what follows it are cut,
  // and a running number is added: N0CALL-9 gives ALL1, then ALL2.
  EXPECT_EQ(transmit::OwnObjectStem(PadTo("W1AW", 80)), "1AW");
  EXPECT_EQ(transmit::OwnObjectStem(PadTo("KA1ABC-12", 80)), "ABC");
  EXPECT_EQ(transmit::OwnObjectStem(PadTo("K1AB-1", 80)), "1AB");
}

TEST_F(Objects, DeletingALiveOwnObjectIsRefusedWithTheKillMessage) {
  Received("W1ABC", std::string("@141130z") + kPos + ">");
  const int slot = Received("BUOY", std::string("+141130z") + kPos + "/object");
  const int tones = Tones();
  // A live "+" record stays in the table; after the kill below its mark is "_" and the same call
  // succeeds.
  EXPECT_FALSE(stations::DeletePosit(lk, slot));
  EXPECT_EQ(lk.stations.positCount, 2);
  EXPECT_EQ(fx.Text(lk.core.textRows - 2, 2, 78),
            "KILL vice DELETE your own OBJ so that it is killed from everyone elses screen!");
  EXPECT_EQ(Tones() - tones, 1);
  lk.stations.curPosit = slot;
  transmit::KillObject(lk);
  EXPECT_TRUE(stations::DeletePosit(lk, slot));
}

TEST_F(Objects, HeadingEntryWritesTheTrueCourse) {
  lk.cfg.magVariation = -10;
  // The "m" marks a magnetic heading: 90 plus the variation of -10 gives 80 true.
  Answer("90m");
  transmit::OwnHeadingEntry(lk);
  EXPECT_EQ(Cols(Rec(0), 45, 52), "080/000/");
  // The fixture's comment began in column 45, so it has been moved behind the eight new columns
  // and not overwritten.
  EXPECT_EQ(Cols(Rec(0), 53, 64), "Home station");
  EXPECT_EQ(lk.map.ownCourse, 80);
  // Headings past 360 wrap round, so 365 is stored as 5. The answers in the loop below must leave
  // this value alone.
  Answer("365");
  transmit::OwnHeadingEntry(lk);
  EXPECT_EQ(Cols(Rec(0), 45, 48), "005/");
  for (const char* kept : {"", "east", "9x"}) {
    Answer(kept);
    transmit::OwnHeadingEntry(lk);
    EXPECT_EQ(Cols(Rec(0), 45, 48), "005/") << kept;
  }
}

TEST_F(Objects, OwnPositionEntryEditsTheOwnStationAndMakesItDue) {
  Answer("3901.00N");
  Answer("");
  Dialogue("", "", "", "");
  lk.map.qthUnset = -1;  // a first run's
  lk.map.defaultMapNotice = true;
  transmit::OwnPositionEntry(lk);
  const std::string own = Rec(0);
  EXPECT_EQ(lk.map.qthUnset, 0);  // the hints go
  EXPECT_FALSE(lk.map.defaultMapNotice);
  EXPECT_EQ(Cols(own, 26, 43), "3901.00N/07629.22W");
  // The own station goes through the same dialogue as an object but keeps its "@".
  EXPECT_EQ(Cols(own, 18, 18), "@");
  EXPECT_EQ(lk.cfg.positPeriod, 5);
  // The fixture had put this time out of reach at 1e9, so the entry itself must have made the
  // position due.
  EXPECT_LE(lk.tx.positNextTime, pf.clock.Now());
}

}  // namespace
}  // namespace lork
