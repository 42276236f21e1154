// The map list: which maps exist, where they lie, how far out each serves.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::map {

// Reads MAPLISTS\ + mapListName into the map-list tables; may set the view.
// Ends the program (exit code 1) when the list is missing and no map centre
// was configured.
void LoadMapList(Lork& lk);

// Asks for another map list, loads it and redraws.
void ChooseMapList(Lork& lk);
// MAP menu entries: swap the current and the previous map and draw it; lock
// or unlock the automatic map choice; draw the previous map over the current
// one; name the map in use on the top line.
void MapAlternate(Lork& lk);
void MapLock(Lork& lk);
void MapOverlay(Lork& lk);
void MapWhich(Lork& lk);

}  // namespace lork::map
