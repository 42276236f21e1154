// The full-screen list views of the station tables: ALL, LATEST, HEARD,
// POSITS (and its SHOW JUST form), DIGIPEATERS, BULLETINS and MAIL.
//
// Each list is drawn on the text page (core::TextScreen) under a title band
// in its colour: title on row 2, headings on row 4, underline on row 5,
// entries from row 6, 17 entries a page. On the 43-row screen the list is
// framed in its title colour. The first entry shown is kept per list family
// in StationsState (allFirst, latestFirst shared by LATEST, HEARD and
// DIGIPEATERS, positsFirst), so a list reopens where it was left.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::stations {

// Entries on one page, and the step of the page keys.
inline constexpr int kPageEntries = 17;
inline constexpr int kPageStep = 16;
// Text rows of the list entries: from the first entry row down to the last
// row reception may rewrite.
inline constexpr int kFirstEntryRow = 6;
inline constexpr int kLastEntryRow = 22;

// Clamps `first` (back to 0 when it is negative or beyond `count`), gives
// the last index shown (at most 16 further, at most `count`), prints the
// page counter "Pg n of m" at row 5 column 71 when there is more than one
// page, and leaves the text cursor at row 6 column 1.
int PageWindow(Lork& lk, int& first, int count);

// The ALL list; `headings` when opened by its key (the screen is cleared and
// the title drawn); without it only the entry rows are drawn again. With a
// station hooked, only that station's lines, in full.
void ShowAllList(Lork& lk, bool headings);
void ShowHeardLog(Lork& lk);
// The LATEST list; while the command letter (forceSend) is ">" each entry
// is shown in full, wrapping onto the next row.
void ShowLatestList(Lork& lk);
// The POSITS list with its legend and the track memory note.
void ShowPositsList(Lork& lk);
// The POSITS list restricted to the SHOW JUST selection (lk.map.showJust),
// without paging; an empty selection shows every station.
void ShowJustList(Lork& lk);
void ShowDigiList(Lork& lk);
// The bulletin board; clears the new-bulletin flag.
void ShowBulletins(Lork& lk);
// The MAIL screen: the mail ring oldest first.
void ShowMail(Lork& lk);

// The page keys on a list: move its first entry by `lines` (negative: back)
// and show the list that is up again. LATEST, HEARD and DIGIPEATERS share
// one first entry.
void ScrollLatestList(Lork& lk, int lines);
void ScrollPositsList(Lork& lk, int lines);
void ScrollAllList(Lork& lk, int lines);
void ScrollDxList(Lork& lk, int lines);

// The list side of showing one updated record: when the list of `tag`'s
// kind is up (" Bcn": the LATEST list "LSL"; " Pos": the POSITS list),
// rewrites the line of table slot `slot` with the first 80 characters of
// `record`, at row slot - first entry shown + 6, when that row is one of the
// entry rows (6..22) and above the message lines at the bottom of the
// screen. Gives true when that list is up (whether or not the row was
// visible), false when the caller has to show the record some other way.
bool ShowListLineOnList(Lork& lk, int slot, const std::string& record, const std::string& tag);

}  // namespace lork::stations
