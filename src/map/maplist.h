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

}  // namespace lork::map
