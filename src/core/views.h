// Map views: the saved views, the home view, showing the map again, the
// row-mode switch and dozing.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::core {

// Keys 1, 3, 5, 7, 9: the saved view of that slot, then the map is drawn.
// An empty slot (latitude 0) does nothing.
void RecallView(Lork& lk, int slot);
// MAP "Save": asks for slot 3, 5, 7 or 9 and keeps the current centre and
// range there.
void SaveViewMenu(Lork& lk);
// Notes the view in force as the home view (when the ports are opened).
void RecordHomeView(Lork& lk);
// End: back to the home view and draw the map; nothing before one was noted.
void HomeView(Lork& lk);
// Space: the map again, from page 1 without drawing when it still holds it.
void ShowMap(Lork& lk);
// F7: between 25 and 43 text rows (where the display has 43).
void ToggleTextRows(Lork& lk);
// F10: doze on the plain text screen; while dozing, the LATEST list.
void DozeKey(Lork& lk);

}  // namespace lork::core
