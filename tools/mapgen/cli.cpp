/*
 * Runs the two commands of the map tool from a list of arguments. RunCommand picks MapCommand or
 * ListCommand by the first word and turns their exceptions into exit codes: 2 with the help text
 * for wrong usage, 1 for other failures. Both commands read all options first, check that the
 * required ones came, and only then write. They are linked by the entries file: map runs append
 * one line each, and a list run reads those lines back.
 */
#include "cli.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "build.h"
#include "mapfile.h"
#include "sources.h"

namespace lork::mapgen {

namespace {

const char kUsage[] =
    "usage:\n"
    "  mapgen map --out FILE --centre LAT,LON --range R [--title TEXT]\n"
    "             [--encoding auto|plain|compressed] [--points N] [--labels N]\n"
    "             [--topo PATH,object=O[,shared=C][,single=C][,minus=O][,skip=ID]...]\n"
    "             [--rings PATH,object=O,colour=C] [--geojson PATH,colour=C]\n"
    "             [--shp PATH,colour=C] [--gmt PATH,colour=C]\n"
    "             [--border-ref PATH,object=O[,dist=D]] [--places FILE.tsv]\n"
    "             [--list-entry FILE]... [--fit PATH,object=O,id=ID|name=NAME[,pad=P]]\n"
    "  mapgen list --out FILE --view LAT,LON,RANGE [--title TEXT] [--note]\n"
    "             [--text LINE]... --entries FILE\n"
    "Degrees take N/S/E/W or a sign (north and east positive). Colours 0..15;\n"
    "-1 leaves that kind of arc out. A list entries file holds lines of\n"
    "NAME<TAB>LAT<TAB>LON<TAB>RANGE<TAB>COMMENT as --list-entry writes them.\n";

// A type of its own so that RunCommand can tell a wrong command line from a failed run. Its
// handler must stay ahead of the one for std::exception, which would catch it as well.
struct Usage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "PATH,key=value,..." -> path and keys.
struct LayerArg {
  std::string path;
  // A multimap because skip may be given many times. Get suits keys given once, since find may
  // return any one of several equal keys.
  std::multimap<std::string, std::string> keys;
  std::string Get(const std::string& k, const std::string& def = "") const {
    auto it = keys.find(k);
    return it == keys.end() ? def : it->second;
  }
};

// "us.json,object=land,skip=02,skip=15" gives the path us.json and three keys. The path can't
// contain a comma, but a value may contain '=', as only the first one splits.
LayerArg SplitLayer(const std::string& arg) {
  LayerArg l;
  std::istringstream in(arg);
  std::string part;
  bool first = true;
  while (std::getline(in, part, ',')) {
    if (first) {
      l.path = part;
      first = false;
      continue;
    }
    const auto eq = part.find('=');
    if (eq == std::string::npos) throw Usage("expected key=value in " + arg);
    l.keys.insert({part.substr(0, eq), part.substr(eq + 1)});
  }
  // Also reached for an empty argument, where the loop never runs.
  if (l.path.empty()) throw Usage("missing path in " + arg);
  return l;
}

double Number(const std::string& s, const std::string& what) {
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The number must use up the whole text, so "12km" is refused. strtod also reads "inf" and
  // "nan", which callers have to exclude by their own bounds.
  if (s.empty() || !end || *end) throw Usage("bad number for " + what + ": " + s);
  return v;
}

int Colour(const std::string& s, const std::string& what) {
  const double v = Number(s, what);
  // The cast drops a fraction, so 6.5 no longer equals itself and is refused.
  if (v != static_cast<int>(v) || v < -1 || v > 15) throw Usage("colour outside -1..15 for " + what);
  return static_cast<int>(v);
}

std::vector<std::string> SplitComma(const std::string& s) {
  std::vector<std::string> f;
  std::istringstream in(s);
  std::string part;
  while (std::getline(in, part, ',')) f.push_back(part);
  return f;
}

// Longitude may go to 360 either way, so a centre can also be given in the 0 to 360 manner.
void LatLon(const std::string& latText, const std::string& lonText, double& lat, double& lon) {
  if (!ParseDegrees(latText, 'N', 'S', lat) || lat < -90 || lat > 90) throw Usage("bad latitude " + latText);
  if (!ParseDegrees(lonText, 'E', 'W', lon) || lon < -360 || lon > 360) throw Usage("bad longitude " + lonText);
}

// Binary mode keeps the line ends as the text has them. The flush is part of the test so that a
// full disk is reported here; a failure on closing in the destructor would go unnoticed.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f || !(f << text) || !(f.flush())) throw std::runtime_error("cannot write " + path);
}

// Keeps each parsed topology for the length of one map run, as --fit, --topo, --rings and
// --border-ref often name the same file.
class Sources {
 public:
  // The reference stays good while more files are added, because std::map does not move its
  // elements. The key is the path as typed, so two spellings of one file are parsed twice.
  const Topology& Topo(const std::string& path) {
    auto it = topos_.find(path);
    if (it == topos_.end()) it = topos_.emplace(path, ParseTopology(ReadFile(path))).first;
    return it->second;
  }

 private:
  std::map<std::string, Topology> topos_;
};

int MapCommand(const std::vector<std::string>& args, std::ostream& out) {
  MapSpec want;
  std::string outPath;
  std::vector<std::string> entryFiles;
  std::vector<Polyline> lines;
  std::vector<Place> places;
  // Border references wait here until all options are read, since clipping them needs the final
  // centre and range.
  std::vector<std::pair<LayerArg, double>> refs;
  bool haveCentre = false, haveRange = false, haveFit = false;
  double fitLat = 0, fitLon = 0, fitRange = 0;
  Sources src;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on past the value, so it must be called just once for each option that takes one.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw Usage(a + " needs a value");
      return args[++i];
    };
    if (a == "--out") {
      outPath = value();
    } else if (a == "--centre" || a == "--center") {
      const auto f = SplitComma(value());
      if (f.size() != 2) throw Usage("--centre takes LAT,LON");
      LatLon(f[0], f[1], want.lat, want.lon);
      haveCentre = true;
    } else if (a == "--range") {
      want.range = Number(value(), a);
      // The negated test also stops NaN, and the upper bound stops infinity.
      if (!(want.range > 0) || want.range > 100000) throw Usage("range out of bounds");
      haveRange = true;
    } else if (a == "--fit") {
      // Centre and range from a geometry's box, unless given.
      const LayerArg l = SplitLayer(value());
      // The id wins when both id and name are given.
      const std::string key = l.Get("id", l.Get("name"));
      Box b;
      if (!GeometryBox(src.Topo(l.path), l.Get("object"), key, b)) throw std::runtime_error("no geometry " + key);
      const double pad = Number(l.Get("pad", "1.05"), "pad");
      fitLat = (b.north + b.south) / 2;
      fitLon = (b.east + b.west) / 2;
      // The reverse of the measure in SpecBox. A geometry 4 degrees high and 10 wide, centred at
      // latitude 60, needs 2 * 60 = 120 and 5 * 45 * 0.5 = 112.5; the larger one times 1.05 gives
      // 126.
      fitRange = pad * std::max((b.north - b.south) / 2 * 60,
                                (b.east - b.west) / 2 * 45 * std::cos(fitLat * M_PI / 180));
      haveFit = true;
    } else if (a == "--title") {
      want.title = value();
    } else if (a == "--encoding") {
      const std::string& e = value();
      if (e == "auto") want.encoding = EncodingChoice::Auto;
      else if (e == "plain") want.encoding = EncodingChoice::Plain;
      else if (e == "compressed") want.encoding = EncodingChoice::Compressed;
      else throw Usage("unknown encoding " + e);
    } else if (a == "--points") {
      want.maxRecords = static_cast<int>(Number(value(), a));
      // The message spells the bounds out as text, so it has to be changed along with kMaxRecords.
      if (want.maxRecords < 1 || want.maxRecords > kMaxRecords) throw Usage("--points takes 1..3000");
    } else if (a == "--labels") {
      want.maxLabels = static_cast<int>(Number(value(), a));
      if (want.maxLabels < 0 || want.maxLabels > kMaxLabels) throw Usage("--labels takes 0..199");
    } else if (a == "--topo") {
      const LayerArg l = SplitLayer(value());
      TopoLayer t;
      t.object = l.Get("object");
      if (t.object.empty()) throw Usage("--topo needs object=NAME");
      t.sharedColour = Colour(l.Get("shared", "6"), "shared");
      t.singleColour = Colour(l.Get("single", "3"), "single");
      t.minusObject = l.Get("minus");
      // Walks all skip keys, where Get would return just one.
      for (auto [it, end] = l.keys.equal_range("skip"); it != end; ++it) t.skipIds.insert(it->second);
      const auto got = TopoLines(src.Topo(l.path), t);
      lines.insert(lines.end(), got.begin(), got.end());
    } else if (a == "--rings") {
      const LayerArg l = SplitLayer(value());
      const auto got = TopoRings(src.Topo(l.path), l.Get("object"), Colour(l.Get("colour", "3"), "colour"));
      lines.insert(lines.end(), got.begin(), got.end());
    } else if (a == "--geojson" || a == "--shp" || a == "--gmt") {
      const LayerArg l = SplitLayer(value());
      const int c = Colour(l.Get("colour", "3"), "colour");
      const auto got = a == "--geojson" ? ReadGeoJson(ReadFile(l.path), c)
                       : a == "--shp"   ? ReadShapefile(l.path, c)
                                        : ReadGmtLines(ReadFile(l.path), c);
      lines.insert(lines.end(), got.begin(), got.end());
    } else if (a == "--border-ref") {
      const LayerArg l = SplitLayer(value());
      refs.push_back({l, Number(l.Get("dist", "0.05"), "dist")});
    } else if (a == "--places") {
      const auto got = ReadPlaces(ReadFile(value()));
      places.insert(places.end(), got.begin(), got.end());
    } else if (a == "--list-entry") {
      entryFiles.push_back(value());
    } else {
      throw Usage("unknown option " + a);
    }
  }
  // Done after the loop, so an explicit --centre or --range wins wherever it stands relative to
  // --fit.
  if (haveFit && !haveCentre) {
    want.lat = fitLat;
    // A box across the date line can have its middle past 180: 190 becomes -170.
    want.lon = fitLon > 180 ? fitLon - 360 : fitLon;
    haveCentre = true;
  }
  if (haveFit && !haveRange) {
    // Rounded up, so that the geometry still fits: 125.3 becomes 126.
    want.range = std::ceil(fitRange);
    haveRange = true;
  }
  if (outPath.empty() || !haveCentre || !haveRange) throw Usage("map needs --out, and --centre and --range or --fit");
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
  const std::string name = outPath.substr(outPath.find_last_of('/') + 1);
  if (!IsDosName(name)) throw Usage("map file name must be a DOS 8.3 name: " + name);
  // Borders the source drew as the edge of its land take the border colour.
  for (const auto& [l, dist] : refs) {
    TopoLayer t;
    t.object = l.Get("object");
    // Leaves out arcs that belong to one geometry only, so that coastlines do not serve as a
    // border reference.
    t.singleColour = -1;
    // Both sides are clipped to the box that BuildMap will use, which keeps the comparison to the
    // map's own area. The want must not change after this.
    const NearIndex near(ClipToBox(TopoLines(src.Topo(l.path), t), SpecBox(want)), dist);
    lines = RecolourNear(ClipToBox(lines, SpecBox(want)), near, 3, 6);
  }
  BuildReport rep;
  const MapModel m = BuildMap(want, lines, places, &rep);
  // The map goes out before the entries, so a failed build or write adds nothing to the lists.
  WriteText(outPath, WriteMapFile(m));
  for (const auto& f : entryFiles) {
    // Opened for appending: many runs can share one file, and repeating a run adds a second line
    // for the same map.
    std::ofstream e(f, std::ios::app);
    const ListEntry le = EntryFor(want, name);
    // The order of the columns must match what ListCommand reads. A tab inside the title would end
    // the comment early there, because only the fifth field is used.
    if (!(e << le.file << '\t' << Decimal(le.lat, 4) << '\t' << Decimal(le.lon, 4) << '\t'
            << Decimal(le.range, 5) << '\t' << le.comment << '\n'))
      throw std::runtime_error("cannot write " + f);
  }
  out << name << ": " << RecordCount(m) << " records from " << rep.sourcePoints << " points, "
      << m.labels.size() << " labels, tolerance " << Decimal(rep.tolerance, 5) << " deg, "
      << (m.encoding == Encoding::Compressed ? "compressed" : "plain") << ", scale " << Decimal(m.scale, 3)
      << "\n";
  return 0;
}

int ListCommand(const std::vector<std::string>& args, std::ostream& out) {
  ListHeader h;
  std::string outPath, entriesPath;
  bool haveView = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw Usage(a + " needs a value");
      return args[++i];
    };
    if (a == "--out") {
      outPath = value();
    } else if (a == "--view") {
      const auto f = SplitComma(value());
      if (f.size() != 3) throw Usage("--view takes LAT,LON,RANGE");
      LatLon(f[0], f[1], h.lat, h.lon);
      h.range = Number(f[2], "range");
      haveView = true;
    } else if (a == "--title") {
      h.title = value();
    } else if (a == "--note") {
      h.defaultNote = true;
    } else if (a == "--text") {
      h.notes.push_back(value());
    } else if (a == "--entries") {
      entriesPath = value();
    } else {
      throw Usage("unknown option " + a);
    }
  }
  if (outPath.empty() || !haveView || entriesPath.empty()) throw Usage("list needs --out, --view and --entries");
  std::vector<ListEntry> entries;
  std::istringstream in(ReadFile(entriesPath));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> f;
    std::istringstream ls(line);
    std::string part;
    while (std::getline(ls, part, '\t')) f.push_back(part);
    // Four fields are enough: getline yields nothing after a final tab, so an entry with an empty
    // comment arrives without its fifth field.
    if (f.size() < 4) throw std::runtime_error("bad entry line: " + line);
    ListEntry e;
    e.file = f[0];
    e.lat = Number(f[1], "entry latitude");
    e.lon = Number(f[2], "entry longitude");
    e.range = Number(f[3], "entry range");
    e.comment = f.size() > 4 ? f[4] : "";
    entries.push_back(e);
  }
  WriteText(outPath, WriteMapList(h, entries));
  out << outPath.substr(outPath.find_last_of('/') + 1) << ": " << entries.size() << " maps\n";
  return 0;
}

}  // namespace

// "77.5W" gives -77.5 and "-77W" gives 77, as letter and sign both count. A letter of the other
// axis is not removed and makes the number fail. The two letters must be passed in upper case; v
// may be overwritten even when the result is false.
bool ParseDegrees(const std::string& text, char posLetter, char negLetter, double& v) {
  std::string t = text;
  double sign = 1;
  if (!t.empty()) {
    const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(t.back())));
    if (last == posLetter || last == negLetter) {
      sign = last == negLetter ? -1 : 1;
      t.pop_back();
    }
  }
  char* end = nullptr;
  v = std::strtod(t.c_str(), &end);
  // The empty test catches a lone letter such as "W", for which strtod would report no error.
  if (t.empty() || !end || *end) return false;
  v *= sign;
  return true;
}

// Expects the arguments without the program's name. Asking for help is a success and prints to
// out; giving no command prints the same text to err and returns 2.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
      (args.empty() ? err : out) << kUsage;
      return args.empty() ? 2 : 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "map") return MapCommand(rest, out);
    if (args[0] == "list") return ListCommand(rest, out);
    throw Usage("unknown command " + args[0]);
  } catch (const Usage& e) {
    err << "mapgen: " << e.what() << "\n" << kUsage;
    return 2;
  } catch (const std::exception& e) {
    err << "mapgen: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace lork::mapgen
