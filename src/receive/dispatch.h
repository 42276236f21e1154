// Receive dispatch: one monitored line from the TNC, cleaned, echoed, its
// header split and judged, then routed to the decoder that understands its
// information field, while the station's reception lists (LatestTable,
// PathTable, HeardCounts, AllTable) are kept up to date.
//
// Header terms (lk.rx, valid until the next line): lineLen, sourceLen,
// colonPos, fromCall, destType. Positions are 1-based; information offset n
// is the character at colonPos + n. A field past the end of the line reads
// as empty, so every test on it simply fails.
//
// Every line ends with a status code in lk.rx.rxStatus (shown at column 2
// of the bottom row on the map), and lk.core.traceText "Finished RcvPkt".
#pragma once

#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::receive {

// Lines longer than this are not packets ("Long").
inline constexpr int kMaxLineLen = 128;

// MyCall's acceptance codes.
inline constexpr int kReject = 0;
inline constexpr int kAccept = 1;
inline constexpr int kCompactReport = 99;

// Handles one TNC line (rewritten in place as it is cleaned and converted).
// Sets rxStatus, curPosit, curLatest; a decoded position leaves its
// 80-character record in `outRecord` with positReady raised, for the receive
// loop to store. A decoder may leave a further line in lk.rx.followUpLine.
void DoRcvPkt(Lork& lk, std::string& line, std::string& outRecord);

// Splits and judges the header of `line` (lk.rx.lineLen long): sets
// sourceLen, colonPos, fromCall, destType and rxStatus; gives kReject,
// kAccept or kCompactReport.
int MyCall(Lork& lk, std::string& line);

// SPACE, meteor-scatter or grid-square mode: every packet is accepted.
bool AnyModeActive(const Lork& lk);

// Prints `text` at column `col` of the bottom row, only while the plain map
// is up (not VIEW, not dozing, no border display, no zoom menu open).
// Beyond column 2 the row is blanked first; with the junk filter on, a text
// with control characters is not shown as it is.
void BottomLine(Lork& lk, int col, const std::string& text);

// In VIEW mode, frames the echoed line (the row two above the bottom) from
// x1 to x2 in `colour`, `grow` pixels taller above and below. Nothing on
// other screens.
void FrameEchoRow(Lork& lk, int colour, int x1 = 0, int x2 = 639, int grow = 0);

// A "?LORK?" query in `line` (information from colonPos + 1): when this
// station is inside the queried area, its next position and beacon, its
// objects and its outgoing messages are moved forward. `spread` adds a
// random delay so that the stations that answer do not all send at once.
void QueryResponse(Lork& lk, const std::string& line, int colonPos, bool spread);

// Whether `call` may hold our transmissions: it is in `list` (callsigns
// separated by blanks or commas, any case), or the list is empty.
bool NetControlAllowed(std::string_view list, std::string_view call);

}  // namespace lork::receive
