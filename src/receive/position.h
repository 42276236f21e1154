// Position reports: the fixed-column forms (plain "!" and time-stamped
// "@ * - /"), objects, the "LORK DE" identification beacon and the compact
// mobile form, all turned into one 80-character station record.
//
// What the decoders read from the header of the line being handled
// (lk.rx, set by MyCall): colonPos, sourceLen, lineLen, fromCall, and
// objectFlag. Positions in the line are 1-based; information offset n is the
// character at colonPos + n.
//
// What they leave: the output record of DoRcvPkt (80 characters) with
// lk.stations.positReady raised, lk.stations.curPosit at the station's slot
// (a new station gets its slot from AddPosit), lk.rx.rxStatus, and the
// station's text for its latest entry in lk.rx.beaconText / beaconPending.
// The routines that rewrite the line keep lk.rx.lineLen (and colonPos where
// it moves) in step with it.
#pragma once

#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::receive {

// Information offset of the comment: time-stamped form, plain form, and
// each with a course/speed extension (record column 48 "/"). The plain form's
// comment then starts right after the extension, at record column 52.
inline constexpr int kCommentStamped = 28;
inline constexpr int kCommentPlain = 21;
inline constexpr int kCommentCourseSpeed = 36;
inline constexpr int kCommentPlainCourseSpeed = 28;

// Alarm code of the weather-alarm test that makes a station the alarm
// station.
inline constexpr int kWxAlarmCode = 12;

// Tries the fixed-column forms on `line`. When one is valid and its type is
// known, builds `outRecord` and runs Posit; the plain form moves
// lk.rx.colonPos to just before its "!". True when a report was decoded (or
// refused as a kill of an unknown station, "Kll:"); false when no
// fixed-column form is present, so the caller may try grid squares.
bool DecodePosition(Lork& lk, std::string& line, std::string& outRecord);
// The test DecodePosition starts with: a fixed-column form is present in
// `line`, whose header ends at `colonPos`.
bool FixedColumnPosition(std::string_view line, int colonPos);

// Finishes a decoded report for lk.rx.fromCall: finds or creates the slot,
// raises positReady, sets rxStatus ("Pos:", or "Kll:" for a kill of a
// station not in the table, which changes nothing), and hands the comment
// (stampText + the line from colonPos + commentOffset) to the latest text.
// `colonPos` is the header position the comment offset counts from (the
// grid-square forms pass their own start).
void Posit(Lork& lk, std::string_view line, char typeChar, std::string_view stampText,
           int colonPos, int commentOffset, int alarmCode);

// An object report (name at offsets 1-9, "*" or "-" at 10, position from 18)
// becomes a report of the object itself, tagged with the sender's call in
// columns 76-80. Only when offset 26 is "/" and the name is not all blanks;
// then true, with fromCall the
// object's name, colonPos and lineLen for the new line, curPosit the
// object's slot (-1 new) and objectFlag set.
bool ConvertObject(Lork& lk, std::string& line);
// The object's name (9 characters) when ConvertObject would convert the
// line: symbol table "/" at information offset 26 and a name that is not
// all blanks; "" otherwise (the line stays the sender's).
std::string ObjectName(Lork& lk, const std::string& line);

// "LORK DE" + call (positions 9-14) + SSID (15) + optional position becomes
// an ordinary "CALL-S>LORK:..." line. Gives the new length.
int ConvertLorkDe(Lork& lk, std::string& line);

// The compact mobile report: the position packed in the 6 characters of the
// destination field `dest` and the 6 information bytes after the code-28
// character. Rewrites `line` into a time-stamped position line (lineLen
// follows).
void CompactDecode(Lork& lk, std::string_view dest, std::string& line);

// Default symbol code of the station in curPosit (its SSID's character of
// ssidSymbols, "/" without an SSID), overridden by a "{x}" latest text, or
// the own record's symbol for slot 0. Always one character.
char SymbolFromSsid(Lork& lk);

}  // namespace lork::receive
