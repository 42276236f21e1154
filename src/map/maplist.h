// The map list: which maps exist, where they lie, how far out each serves;
// the choice of map for a view and the four-slot cache of parsed map files.
#pragma once

#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::map {

// Reads MAPLISTS\ + mapListName into the map-list tables; may set the view.
// A list that is missing or holds no maps gives way to MAPLIST.USA; without
// a usable list the run goes on with no map. Either way listNotice tells
// the next map drawn.
void LoadMapList(Lork& lk);

// Asks for another map list, loads it and redraws.
void ChooseMapList(Lork& lk);

// currentMap (and previousMap) for the view, while the choice is automatic:
// the last listed map, in list order, that holds the whole view; entry 1
// when none does.
void ChooseMap(Lork& lk);
// slotInUse = the slot holding currentMap, loading the map when no slot
// does.
void FindOrLoadMap(Lork& lk);
// After a map draw: the map-list notice, once, and "Can't find MAPS!..."
// on every draw while no map file was ever loaded.
void MapNotices(Lork& lk);
// Reads the map file of currentMap into the next slot (evicting the least
// drawn one when all four are taken). A missing file leaves slot 0 to be
// drawn instead.
void LoadMapFile(Lork& lk);

// errorContext as a file of folder `dir`: a plain name is prefixed with
// `dir` + "\"; a name with a drive, a leading "\" or "/" or a leading ".."
// is kept.
void InDirectory(Lork& lk, std::string_view dir);
std::string InDirectoryName(std::string_view dir, std::string_view name);

// MAP menu entries: swap the current and the previous map and draw it; lock
// or unlock the automatic map choice; draw the previous map over the current
// one; name the map in use on the top line.
void MapAlternate(Lork& lk);
void MapLock(Lork& lk);
void MapOverlay(Lork& lk);
void MapWhich(Lork& lk);

}  // namespace lork::map
