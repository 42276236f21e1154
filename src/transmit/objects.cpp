/*
 * Edits fixed-column position records by dialogue, stores them in the station table and turns
 * table entries into object packets. Columns count from 1, and column 18 decides how a listed
 * entry is treated. EditRecord is the shared core: it changes a copy and hands that back on "Y",
 * after which EditStation or AddObject sets the mark, stores the record through NewPosit and
 * curPosit, and makes it due. Killing and toggling change the mark in place. SendObject builds its
 * packet from the stored entry. Slot 0 is the own station and gets no object mark.
 */
#include "transmit/objects.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/plot.h"
#include "map/symbols.h"
#include "special/df.h"
#include "stations/select.h"
#include "stations/table.h"
#include "tnc/ports.h"
#include "transmit/cycle.h"
#include "receive/modern.h"

namespace lork::transmit {

namespace {

using stations::kColEntryMark;
using stations::kPositWidth;

// Eight columns of latitude, one separator and nine of longitude.
constexpr int kPosWidth = 18;

double Now(Lork& lk) { return lk.pf.clock.Now(); }
int PromptLine(Lork& lk) { return lk.core.textRows - 2; }

// False for an empty string, so a bare Enter never counts as a number.
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Prints `question` on the prompt row, shows "? " at `col` (or right after
// the question when that is further on) and reads the answer there.
std::string AskAt(Lork& lk, const std::string& question, int col, bool upper = true) {
  core::PromptRow(lk);
  auto& s = lk.pf.screen;
  s.Print(Left(question, 78));
  // The "? " may stand over the question's own question mark, never over
  // its words.
  const std::string visible = RTrim(question);
  // The answer starts one blank past the question unless `col` lies further right. "Enter new
  // COURSE (090)" has 22 characters, so both give column 24; a longer text pushes it on, to 77 at
  // most.
  int after = 2 + static_cast<int>(visible.size());
  if (!visible.empty() && visible.back() == '?') --after;
  s.Locate(PromptLine(lk), std::min(std::max(col, after), 77));
  s.Print("? ");
  std::string a = PacketSafe(core::InputLine(lk, platform::Screen::kCols + 1 - s.Col()));
  return upper ? UCase(a) : a;
}

void ShowRecordLine(Lork& lk, const std::string& rec) {
  core::BottomNotice(lk, " POS: " + Left(rec, 74), 11);
}

// Pads first, so a record shorter than the mark column gives a blank instead of an index past its
// end.
char MarkOf(const std::string& rec) { return PadTo(rec, kPositWidth)[kColEntryMark - 1]; }

// Slots of the list, never the own station.
bool ListSlot(Lork& lk, int slot) {
  return slot >= 1 && slot <= std::min(lk.stations.positCount, stations::kMaxPosits);
}

// Due now, then again by `period`. objectNextTime is shared by the objects, so it may only move
// earlier here; a later value would hold back others.
void DueAt(Lork& lk, int slot, double period) {
  auto& st = lk.stations;
  st.positSendPeriod[static_cast<size_t>(slot)] = static_cast<float>(period);
  st.positNextSend[static_cast<size_t>(slot)] = static_cast<float>(Now(lk));
  lk.tx.objectNextTime = std::min(lk.tx.objectNextTime, Now(lk));
}

// Stores NewPosit in slot curPosit. The edited text is the operator's own,
// so a shorter comment replaces the old one rather than leaving its tail.
void StoreEdited(Lork& lk) {
  auto& st = lk.stations;
  // curPosit can be negative after a search without a match, so the slot is range-checked before
  // the direct write. Slot 0 passes, because the own station is edited through here too.
  const int slot = st.curPosit;
  stations::StorePosit(lk);
  if (slot >= 0 && slot <= std::min(st.positCount, stations::kMaxPosits))
    st.PositsTable[static_cast<size_t>(slot)] = PadTo(st.NewPosit, kPositWidth);
}

// Numbers the move and writes it over the comment, padded to the record's end so that no old text
// shows behind it. The listed "+" entries drop to "*", leaving the moved one as the live object:
// `rec` is the caller's copy, untouched by the loop, and gets its "+" and its place in the table
// afterwards.
void GameMove(Lork& lk, std::string& rec) {
  auto& rx = lk.rx;
  auto& st = lk.stations;
  rx.gameMyMove += 1;
  SetCols(rec, 45, PadTo("Move #" + NumText(rx.gameMyMove), kPositWidth - 44));
  const int count = std::min(st.positCount, stations::kMaxPosits);
  for (int i = 1; i <= count; ++i) {
    std::string& r = st.PositsTable[static_cast<size_t>(i)];
    if (MarkOf(r) == '+') SetCols(r, kColEntryMark, "*");
  }
  auto& s = lk.pf.screen;
  s.Locate(2, 20);
  s.Print("My Move #" + NumText(rx.gameMyMove));
  s.Locate(2, 35);
  s.Print("His #" + NumText(rx.gameHisMove));
  core::FrameRow(lk, 2, 14);
}

// A whole number answer in 0..limit as three digits, or "" to keep the old.
std::string ThreeDigitAnswer(const std::string& answer, int limit) {
  // With limit 360, "90" becomes "090", while "361", "-5" and an empty answer give "". The digit
  // and length tests come first, so Val sees at most three plain digits.
  const std::string a = Trim(answer);
  if (!AllDigits(a) || a.size() > 3 || Val(a) > limit) return {};
  return Right("000" + a, 3);
}

// Course 090 and speed 012 give "090/" in columns 45-48 and "/012/" in 48-52, together "090/012/".
// Both write the slash in column 48, so either answer alone leaves it in place. Once one is
// written the comment starts at 53; with neither, commentCol keeps the caller's value.
void CourseAndSpeed(Lork& lk, std::string& rec, const map::Extension& ext, int& commentCol) {
  const std::string course = ThreeDigitAnswer(
      AskAt(lk, "Enter new COURSE (" + ext.courseText + ")                          ", 24), 360);
  if (!course.empty()) {
    SetCols(rec, 45, course + "/");
    commentCol = 53;
  }
  ShowRecordLine(lk, rec);
  const std::string speed = ThreeDigitAnswer(
      AskAt(lk, "Enter new SPEED  (" + ext.speedText + ")       ", 24), 999);
  if (!speed.empty()) {
    SetCols(rec, 48, "/" + speed + "/");
    commentCol = 53;
  }
  ShowRecordLine(lk, rec);
}

}  // namespace

// Padding comes first because the symbol column is indexed directly. The comment column is
// dropped, as no comment question follows here.
void CourseSpeedQuestions(Lork& lk, std::string& rec) {
  rec = PadTo(rec, kPositWidth);
  int commentCol = 0;
  CourseAndSpeed(lk, rec, map::ReadExtension(rec, rec[stations::kColSymCode - 1]), commentCol);
}

// One degree gives sqrt(1501), cut to 38; zero gives 1, and 99 is reached at about 6.5 degrees.
// Infinite, NaN and huge input is caught first, since converting such a value to int is undefined.
int AreaSize(double degrees) {
  const double d = std::fabs(degrees);
  if (!std::isfinite(d) || d > 1e6) return 99;
  return std::min(99, static_cast<int>(std::sqrt(d * 1500 + 1)));
}

namespace {

// The shape spans from the map centre to the cursor, so the operator sets both before editing. The
// result fills columns 45-51 as type, latitude size, colour and longitude size: a filled box of
// one degree each way in colour 3 is "938/338". Too large a span is cut to 99 with a warning, and
// the dialogue goes on.
void AreaShape(Lork& lk, std::string& rec) {
  const double dLon = lk.cfg.mapCentreLon - lk.map.cursorLon;
  const double dLat = lk.cfg.mapCentreLat - lk.map.cursorLat;
  const int lonSize = AreaSize(dLon), latSize = AreaSize(dLat);
  if (lonSize >= 99 || latSize >= 99) {
    core::BottomNotice(lk, "WARNING:  Size truncated to 400 miles. ", 14);
    core::AlertSound(lk, 1);
  }
  core::PromptRow(lk);
  lk.pf.screen.Print("Type of AREA:  Box, Circle, Line, or Triangle");
  const std::string kind = core::WaitKey(lk);
  int type = 0;  // anything else is a circle
  if (kind == "B") type = 4;
  if (kind == "L") type = 1;
  if (kind == "T") type = 3;
  bool fill = false;
  if (type != 1) {
    core::PromptRow(lk);
    lk.pf.screen.Print("Fill it with color? (Y/N) (N)");
    fill = core::WaitKey(lk) == "Y";
  }
  // A line is never filled, so type 6 is free to mean a line whose longitude difference is
  // negative. Filling turns circle 0 into 5, triangle 3 into 8 and box 4 into 9.
  if (type == 1 && dLon < 0)
    type = 6;
  else if (fill)
    type += 5;
  const std::string answer = Trim(AskAt(lk, "Select color.  (0 to 8 are dim, 9 to 15 are bright)", 24));
  // The colour field is two characters wide whatever the answer.
  std::string colour = "/5";
  // "3" becomes "/3" and "12" stays "12"; an empty answer, text or a number above 15 keeps the
  // default "/5".
  if (AllDigits(answer) && answer.size() <= 2 && Val(answer) <= 15)
    colour = answer.size() == 1 ? "/" + answer : answer;
  const auto two = [](int n) { return Right("0" + std::to_string(n), 2); };
  SetCols(rec, 45, std::to_string(type) + two(latSize) + colour + two(lonSize));
}

}  // namespace

// `record` changes only when the operator accepts, so a caller can drop the edit by testing
// `answer` for "Y". Game mode accepts at once without questions.
void EditRecord(Lork& lk, std::string& record, std::string& answer) {
  answer.clear();
  std::string rec = PadTo(record, kPositWidth);
  if (core::On(lk.cfg.gameMode)) {
    GameMove(lk, rec);
    record = rec;
    answer = "Y";
    return;
  }
  SetCols(rec, 11, PadTo(lk.stations.stampRecved, 7));
  ShowRecordLine(lk, rec);
  const std::string symbol = map::PickSymbol(lk);
  // Only a single printable character replaces the symbol; any other result of the picker keeps
  // the old one. `sym` is read after this, so a newly picked symbol decides which questions
  // follow.
  if (symbol.size() == 1 && static_cast<unsigned char>(symbol[0]) >= 32) SetCols(rec, stations::kColSymCode, symbol);
  ShowRecordLine(lk, rec);
  const char sym = rec[stations::kColSymCode - 1];
  const map::Extension ext = map::ReadExtension(rec, sym);
  int commentCol = ext.commentCol;

  if (sym == 'l') {
    AreaShape(lk, rec);
    commentCol = 53;
  } else {
    CourseAndSpeed(lk, rec, ext, commentCol);
  }
  if (sym == '\\') {
    special::DfBearingEntry(lk, rec);
    rec = PadTo(rec, kPositWidth);
    // The bearing and quality stay; the comment follows them.
    commentCol = 61;
  }
  ShowRecordLine(lk, rec);

  std::string question = "Enter new / modified comments ";
  if (commentCol == 61)
    question += "for  this  Direction Finder? ";
  else if (commentCol != 45)
    question += "(or hit CR if same)? ";
  else
    question += "(or hit CR)? ";
  core::PromptRow(lk);
  lk.pf.screen.Print(question);
  lk.pf.screen.Locate(PromptLine(lk), std::min(commentCol + (MarkOf(rec) == '+' ? 4 : 0), 79));
  // The columns from commentCol to the end of the record, so typing cannot run past it.
  const int room = std::max(0, kPositWidth + 1 - commentCol);
  const std::string comment = PacketSafe(core::InputLine(lk, room));
  if (!comment.empty()) {
    // A PHG text takes the place of the course and speed field at column 45 instead of following
    // it. The blanks added behind the comment wipe the tail of a longer old one.
    if (UCase(Left(comment, 3)) == "PHG") commentCol = 45;
    SetCols(rec, commentCol, comment + std::string(37, ' '));
  }
  ShowRecordLine(lk, rec);

  const std::string stamp = Trim(AskAt(
      lk, "Enter DAY-TIME (DDHHMM). ENTER if now, S if SAME, (end with z if ZULU)? " + std::string(19, ' '), 72,
      false));
  if (stamp.empty()) {
    // The stamp's first character is skipped because it belongs in column 18, where a listed entry
    // has its mark.
    SetCols(rec, 19, PadTo(Mid(lk.stations.stampEntered, 2), 7));
  } else if (UCase(stamp) != "S") {
    const bool zulu = stamp.back() == 'z' || stamp.back() == 'Z';
    // "1530" is stored as "001530/" and "1530z" as "001530z". A lone "z" leaves no digits and so
    // changes nothing.
    const std::string digits = zulu ? stamp.substr(0, stamp.size() - 1) : stamp;
    // Anything but up to six digits keeps the old stamp.
    if (AllDigits(digits) && digits.size() <= 6) SetCols(rec, 19, Right("000000" + digits, 6) + (zulu ? "z" : "/"));
  }
  ShowRecordLine(lk, rec);

  for (;;) {
    core::PromptRow(lk);
    lk.pf.screen.Print("New position report correct and accurate (y/n) ? _                           ");
    const std::string key = core::WaitKey(lk);
    if (key == "Y") {
      record = rec;
      answer = "Y";
      break;
    }
    // The end of the run counts as "N", so closing the program leaves this loop without storing a
    // half-checked record.
    if (key == "N" || core::RunEnding(lk)) {
      answer = "N";
      break;
    }
    if (!key.empty()) core::AlertSound(lk, 1);
  }
  core::BlankRow(lk, PromptLine(lk));
}

// t[] counts from 0 and Cols from 1, so t[4] is column 5. In "3859.11N/07629.22W" columns 3-7 give
// the minutes 59.11 and 10-12 the degrees 076. The digit tests run before Val, and the length test
// before any indexing.
bool ValidLatLon(const std::string& t) {
  if (t.size() != kPosWidth) return false;
  const auto digits = [&](int from, int to) { return AllDigits(Cols(t, from, to)); };
  if (!digits(1, 4) || t[4] != '.' || !digits(6, 7) || (t[7] != 'N' && t[7] != 'S')) return false;
  if (!digits(10, 14) || t[14] != '.' || !digits(16, 17) || (t[17] != 'E' && t[17] != 'W')) return false;
  if (t[9] != '0' && t[9] != '1') return false;
  const bool latOk = Val(Cols(t, 1, 2)) <= 90 && Val(Cols(t, 3, 7)) < 60;
  const bool lonOk = Val(Cols(t, 10, 12)) <= 180 && Val(Cols(t, 13, 17)) < 60;
  return latOk && lonOk;
}

// Works on a copy, so `position` is written only once the whole text passes ValidLatLon. A
// rejected answer stays in the copy and is shown in the next question.
void LatLonEntry(Lork& lk, std::string& position) {
  std::string t = PadTo(position, kPosWidth);
  for (;;) {
    std::string a;
    core::TextPrompt(lk, "Latitude (" + Left(t, 8) + ")", a);
    a = Trim(PacketSafe(a));
    bool typed = !a.empty();
    if (!a.empty()) {
      // The zeros fill in what the operator leaves off, and the old hemisphere letter stays unless
      // typed over: "3859.1" over "4012.34N" becomes "3859.10N". Longitude below works the same
      // way.
      SetCols(t, 1, "0000.00");
      SetCols(t, 1, Left(a, 8));  // never into the symbol table or longitude
    }
    a.clear();
    core::TextPrompt(lk, "Longitude (" + Mid(t, 10) + ")", a);
    a = Trim(PacketSafe(a));
    typed = typed || !a.empty();
    if (!a.empty()) {
      SetCols(t, 10, "00000.00");
      SetCols(t, 10, Left(a, 9));
    }
    if (ValidLatLon(t)) break;
    // Enter at both questions is the way out after a bad answer: the
    // position stays as it was.
    if (!typed) return;
    if (core::RunEnding(lk)) return;  // the position is left as it was
    core::PromptRow(lk);
    lk.pf.screen.Print("BAD FORMAT! Pse include leading zeros...");
    core::AlertSound(lk, 1);
    tnc::TncPause(lk, 2);
  }
  position = t;
}

// The new position goes in before the dialogue, so the operator confirms the record as it will be
// stored. Any answer but "Y" returns before the table, the schedule or the map flags are touched.
void EditStation(Lork& lk, int slot, const std::string& newPosition) {
  auto& st = lk.stations;
  if (slot < 0 || slot > std::min(st.positCount, stations::kMaxPosits)) return;
  std::string rec = PadTo(st.PositsTable[static_cast<size_t>(slot)], kPositWidth);
  if (!newPosition.empty()) SetCols(rec, stations::kColLat, PadTo(newPosition, kPosWidth));
  std::string answer;
  EditRecord(lk, rec, answer);
  if (answer != "Y") return;
  if (slot != 0) {
    SetCols(rec, kColEntryMark, "+");
  } else {
    lk.map.defaultMapNotice = false;
    lk.map.qthUnset = 0;  // the operator has placed the own station
  }
  st.NewPosit = rec;
  st.curPosit = slot;
  StoreEdited(lk);
  DueAt(lk, slot, 5);
  // The own station has its own timer, so the position report is made due here besides the entry's
  // times set by DueAt.
  if (slot == 0) {
    lk.cfg.positPeriod = 5;
    lk.tx.positNextTime = Now(lk);
  }
}

void EditHooked(Lork& lk, int slot) { EditStation(lk, slot, ""); }

// Offers the map cursor's position as the default. An empty name abandons the object and redraws
// the map.
void AddObject(Lork& lk) {
  auto& st = lk.stations;
  std::string pos = stations::LatLonFromDegrees(lk.map.cursorLat, lk.map.cursorLon);
  LatLonEntry(lk, pos);
  std::string name;
  core::TextPrompt(lk, "Enter callsign or object name to add? ", name);
  // Nine characters at most, so column 10 stays blank between the name and the receive time.
  name = Left(Trim(PacketSafe(name)), 9);
  if (name.empty()) {
    map::DrawMap(lk);
    return;
  }
  std::string rec = PadTo(PadTo(name, 10) + PadTo(st.stampRecved, 7) + PadTo(st.stampEntered, 8) + pos + "/object",
                          kPositWidth);
  // The entered stamp begins in column 18, so the mark must go in after the record is put
  // together. The position then fills columns 26-43.
  SetCols(rec, kColEntryMark, "+");
  std::string answer;
  EditRecord(lk, rec, answer);
  if (answer != "Y") return;
  // An object of a name already listed takes over that entry rather than
  // leaving two of one name; the own station is never overwritten.
  stations::FindPosit(lk, Left(rec, 9));
  // Below 1 covers both no match and a match with the own station in slot 0. The lines after this
  // rely on curPosit naming the slot to fill.
  if (st.curPosit < 1) stations::AddPosit(lk, Left(rec, 10));
  st.NewPosit = rec;
  StoreEdited(lk);
  const int slot = st.curPosit;
  DueAt(lk, slot, 5);
  st.hookedPosit = -1;
  st.hookedPosit = slot;
  stations::ShowHooked(lk, slot);
}

// The entry stays in the list as "_" and is made due, so that the kill itself can go out. One that
// is already killed is not scheduled again.
void KillObject(Lork& lk) {
  auto& st = lk.stations;
  const int slot = st.curPosit;
  if (!ListSlot(lk, slot)) return;
  std::string& rec = st.PositsTable[static_cast<size_t>(slot)];
  if (MarkOf(rec) != '+') return;
  SetCols(rec, kColEntryMark, "_");
  DueAt(lk, slot, 8);
}

void UplinkToggle(Lork& lk) {
  auto& st = lk.stations;
  const int slot = st.curPosit;
  // The own station's column 18 is its report type, not an object mark.
  if (!ListSlot(lk, slot)) return;
  std::string& rec = st.PositsTable[static_cast<size_t>(slot)];
  rec = PadTo(rec, kPositWidth);
  // Every mark but "+" turns into "+", so this also revives a killed "_" object. Going back to "*"
  // leaves the send times as they are.
  if (MarkOf(rec) != '+') {
    SetCols(rec, kColEntryMark, "+");
    if (core::On(lk.cfg.uplinksEnabled)) DueAt(lk, slot, 8);
  } else {
    SetCols(rec, kColEntryMark, "*");
  }
}

// Takes the three characters before the dash, or before the first blank from column 4 on:
// "N0CALL-9" and "N0CALL" both give "ALL". With no blank found, the first three columns are used.
std::string OwnObjectStem(const std::string& ownRecord) {
  const std::string own = PadTo(ownRecord, kPositWidth);
  const int dash = Instr(Left(own, 9), "-");
  if (dash >= 5 && dash <= 7) return Mid(own, dash - 3, 3);
  int space = Instr(own, " ", 4);
  if (space < 4) space = 4;
  return Mid(own, space - 3, 3);
}

// With stem "ALL" and ALL1 and ALL2 listed, the new object is ALL3. The search moves curPosit at
// each try and ends with it negative; AddPosit then makes the entry that StoreEdited fills.
void StoreOwnAsObject(Lork& lk, char entryMark) {
  auto& st = lk.stations;
  const std::string own = PadTo(st.PositsTable[0], kPositWidth);
  const std::string stem = OwnObjectStem(own);
  // The next number no listed object of this stem carries yet.
  std::string name;
  for (int n = 1; n <= 999999; ++n) {
    name = stem + std::to_string(n);
    stations::FindPosit(lk, name);
    if (st.curPosit < 0) break;
  }
  std::string rec = PadTo(PadTo(name, 10) + PadTo(st.stampRecved, 7) + std::string(1, entryMark) + Mid(own, 19),
                          kPositWidth);
  // Columns 49-51 hold the speed digits of a course and speed field; letters there keep the own
  // station's speed from passing to the object.
  SetCols(rec, 49, "zro");
  stations::AddPosit(lk, name);
  st.NewPosit = rec;
  StoreEdited(lk);
}

void SendObject(Lork& lk, char mark, int slot) {
  if (mark != '+' && mark != '_') return;
  if (!core::On(lk.cfg.uplinksEnabled)) return;
  auto& st = lk.stations;
  if (slot < 1 || slot >= static_cast<int>(st.PositsTable.size())) return;
  std::string& rec = st.PositsTable[static_cast<size_t>(slot)];
  // `rec` refers to the table entry itself, so this padding and the receive time written below
  // stay in the list.
  rec = PadTo(rec, kPositWidth);
  SendToTnc(lk, 2, receive::ModernFormats(lk) ? ModernObjectPacket(rec, mark) : ObjectPacket(rec, mark));
  SetCols(rec, stations::kColRecved, PadTo(Left(st.stampRecved, 6), 6));
}

std::string ModernObjectPacket(const std::string& record, char mark) {
  const std::string rec = PadTo(record, kPositWidth);
  // "001530/" is kept: six digits, then one of "z", "/" or "h". "1530  z" fails at its fifth
  // character and is replaced by columns 11-16 of the record plus "z".
  std::string stamp = Cols(rec, 19, 25);
  // Today's decoders want a time they can read; "z" when it is none.
  if (stamp.find_first_not_of("0123456789", 0) < 6 || std::string_view("z/h").find(stamp[6]) == std::string_view::npos)
    stamp = Left(PadTo(Mid(rec, 11, 6), 6), 6) + "z";
  return RTrim(";" + Left(rec, 9) + (mark == '_' ? "_" : "*") + stamp + Mid(rec, 26));
}

// The name keeps its padding to nine characters, so the mark always stands tenth. Columns 10-18,
// with the receive time and the list mark, are left out.
std::string ObjectPacket(const std::string& record, char mark) {
  const std::string rec = PadTo(record, kPositWidth);
  return RTrim(Left(rec, 9) + (mark == '_' ? "_" : "*") + Mid(rec, 19));
}

}  // namespace lork::transmit
