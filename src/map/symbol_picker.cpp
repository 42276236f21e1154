// The symbol menus: one key per menu, the code at the key's place in the
// menu's code list; "." at a submenu's key opens that submenu.
#include <string_view>

#include "core/lork.h"
#include "core/prompts.h"
#include "map/symbols.h"

namespace lork::map {
namespace {

enum MenuId { kTop, kBuildings, kSpecial, kObjects, kMobiles, kVehicles, kLetters, kPacket, kWeather,
              kPrecip, kVisibility, kStorms, kNone };

struct Submenu {
  char key;
  MenuId menu;
};

struct Menu {
  std::string_view text, keys, codes;
  std::array<Submenu, 6> subs{};  // key 0 ends the list
};

// Codes are quoted as written in the menus; the top menu's "." entries and
// "B" (not in its key list) open submenus, and so does "W" for the WX entry.
const std::array<Menu, kNone>& Menus() {
  static const std::array<Menu, kNone> menus = {{
      {"SYMBOLS:  Bldings, DF, Fire, Mobiles, Objects, Packet, Special, WX", "DFLMOPSWB", "\\:L......",
       {{{'B', kBuildings}, {'M', kMobiles}, {'O', kObjects}, {'P', kPacket}, {'S', kSpecial}, {'W', kWeather}}}},
      {"BUILDINGS:  AMSAT, FireDept, Hospital, Lighthouse, QTH, School, Yagi-qth", "FHLQSY", "dhL-Ky", {}},
      {"SPECIAL:  Ant, Buoy, IOTA, Milepost, School, VorTac", "ABIMSV", "rNimKV", {}},
      {"OBJECTs: 0-9, Area, Bars, Circle, Dot, Hump, J, Kross, Quake, U, X, Z", "0123456789ABCDHJKQUXZ",
       "0123456789l!o/),+Qu.z", {}},
      {"MOBILES:  Air Balloon Helo Jet biKe Orbiting Pwrboat Rail Sail Vehicls...", "ABHJKOPRSV", "'OX^bSs=Y.",
       {{{'V', kVehicles}}}},
      {"VEHICLES:  Amblnce, Bus, Car, Firetrk, Jeep, LETTERS, Police, RV, Truck, Van", "ABCFJLPRTV",
       "aU>fj.PRkv", {{{'L', kLetters}}}},
      {"SELECT VEHICLE LETTER between A - J", "ABCDEFGHIJ", "ABCDEFGHIJ", {}},
      {"PACKET TYPES:  BBS, Digi, Gate, Mbox, Node, Portable, QTH, TcpIp, dXcluster", "BDGMNPQTX", "[#&]x;-}%",
       {}},
      {"WEATHER:  Precip>, Storms>, Visibility>, NWSstn, WXstn", "NWPSV", "W_...",
       {{{'P', kPrecip}, {'S', kStorms}, {'V', kVisibility}}}},
      {"PRECIP:  BlowingSnow, Drizzle, slEEt, FreezingRain, Rain, Snow 'shwr *shwr", "BDEFRS'*", "BDeF\"*IG", {}},
      {"VISIBILITY:  Cloudy, Dust, Fog, Haze, smoKe, PartlyCdy, Sunny", "CDFHKPS", "(S{HEp$", {}},
      {"STORMS:  Advisry, Floods, Gale, Hurricane, Lightng, torNado, Tstorm", "AFGHLNT", "<wg@JtT", {}},
  }};
  return menus;
}

MenuId SubmenuOf(const Menu& m, char key) {
  for (const Submenu& s : m.subs)
    if (s.key == key) return s.menu;
  return kNone;
}

}  // namespace

std::string PickSymbol(Lork& lk) {
  MenuId id = kTop;
  // Each step goes one menu deeper, so the walk ends.
  for (int depth = 0; depth < kNone; ++depth) {
    const Menu& m = Menus()[id];
    const std::string key = core::MenuPrompt(lk, m.text);
    if (key.size() != 1) return {};
    const size_t at = m.keys.find(key[0]);
    if (at == std::string_view::npos) return {};
    const MenuId next = SubmenuOf(m, key[0]);
    if (next == kNone) return std::string(1, m.codes[at]);
    id = next;
  }
  return {};
}

}  // namespace lork::map
