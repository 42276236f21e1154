// The operator's own objects, the record edit dialogue and the position
// entry.
//
// An own object is a PositsTable entry whose column 18 is "+" (live, sent
// with "*"), "_" (killed, sent so that others remove it) or "*" (kept,
// sent only by a NETCON rotation).
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::transmit {

// INPUTS "AddOBJ".
void AddObject(Lork& lk);
// The record edit dialogue shared by objects, the own station and DF fixes:
// edits `record` in place; `answer` is "Y" when the operator accepted.
void EditRecord(Lork& lk, std::string& record, std::string& answer);
// The hooked-station "E" command on `slot`: edit, and on acceptance store
// it as an own live object due at once.
void EditHooked(Lork& lk, int slot);
// EditHooked with a new 18-character position written from column 26 first
// (none when empty); slot 0 is the own station, stored without a mark and
// with its position report made due.
void EditStation(Lork& lk, int slot, const std::string& newPosition);
// The course and speed questions of the record edit, on `rec`: a
// non-empty valid answer is written, anything else keeps the old value.
void CourseSpeedQuestions(Lork& lk, std::string& rec);
// "U" on the hooked station curPosit: uplink toggle ("+" <-> "*").
void UplinkToggle(Lork& lk);
// Kills the own live object in slot curPosit ("+" becomes "_"); other
// records are left alone.
void KillObject(Lork& lk);
// INPUTS "Save-my" ('*': kept only) and "Up-my" ('+': transmitted): the own
// position stored as a new numbered object.
void StoreOwnAsObject(Lork& lk, char entryMark);
// The packet of own object `slot` ('+' or '*' live, '_' killed), for the
// object pass and the NETCON rotation.
void SendObject(Lork& lk, char mark, int slot);

// Asks latitude and longitude over an 18-character position text
// ("3859.11N/07629.22W") until it is well formed.
void LatLonEntry(Lork& lk, std::string& position);
// Digits, point and hemisphere where they belong, minutes below 60,
// longitude starting with 0 or 1.
bool ValidLatLon(const std::string& position);
// The text of an object packet: name, "*" (live) or "_" (killed), then the
// record from its time stamp on, trailing blanks removed.
std::string ObjectPacket(const std::string& record, char mark);
// The same in today's form: ";" + name + "*" or "_" + time + position.
std::string ModernObjectPacket(const std::string& record, char mark);
// The size digit pair of an area object spanning `degrees`: at most 99.
int AreaSize(double degrees);
// The three callsign characters numbered own objects are named after.
std::string OwnObjectStem(const std::string& ownRecord);

}  // namespace lork::transmit
