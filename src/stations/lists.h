// The full-screen list views of the station tables.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::stations {

// The POSITS list with its legend.
void ShowPositsList(Lork& lk);

// The ALL list; `headings` when opened by its key (the title is drawn).
void ShowAllList(Lork& lk, bool headings);
void ShowHeardLog(Lork& lk);
void ShowLatestList(Lork& lk);
// The POSITS list restricted to the SHOW JUST selection.
void ShowJustList(Lork& lk);
void ShowDigiList(Lork& lk);
void ShowBulletins(Lork& lk);
void ShowMail(Lork& lk);

// The page keys on a list: move its first entry by `lines` (negative: back)
// and show the list that is up again. LATEST, HEARD and DIGIPEATERS share
// one first entry.
void ScrollLatestList(Lork& lk, int lines);
void ScrollPositsList(Lork& lk, int lines);
void ScrollAllList(Lork& lk, int lines);
void ScrollDxList(Lork& lk, int lines);

}  // namespace lork::stations
