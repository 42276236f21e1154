// The picture of every symbol code, in the vector language from the
// anchor pixel. Pictures are 10 to 30 pixels across; fills stay inside
// their own outline. Boxes, lines and circles move the pen, so a string
// drawn after them starts with a Pen step.
#include <array>

#include "map/symbols.h"
#include "platform/vector_draw.h"

namespace lork::map {
namespace {

using S = PictureStep;

// The text is compiled here, while the tables are being built, so each picture's string is parsed
// once, not at every drawing. A Draw step has no offset of its own: it starts wherever the steps
// before it left the pen.
S Draw(const char* text, int colour = kPenColour) {
  S s{S::kDraw};
  s.text = text;
  // The tables are filled from initializer lists, which copy their steps. The shared pointer lets
  // those copies hold one compiled program, and its const content keeps one copy from changing
  // another's.
  s.program = std::make_shared<const platform::DrawProgram>(platform::CompileDrawCommands(text));
  s.colour = colour;
  return s;
}
// Moves the pen and can set a colour for the strings that follow. In 'L', Pen(0, -6, 14) places
// the lamp above the tower body and gives the rays their colour.
S Pen(double dx, double dy, int colour = kPenColour) {
  S s{S::kPen, dx, dy};
  s.colour = colour;
  return s;
}
// The point (dx, dy) must lie inside a closed outline drawn earlier in the same picture, and
// border must be that outline's colour, or the fill runs out over the map. The picture '#' draws
// its outline in 10 and therefore passes 10 as the border.
S Fill(double dx, double dy, int colour = kStationColour, int border = kPenColour) {
  S s{S::kFill, dx, dy};
  s.colour = colour;
  s.border = border;
  return s;
}
S Circle(double dx, double dy, double r, int colour = kStationColour) {
  S s{S::kCircle, dx, dy, r};
  s.colour = colour;
  return s;
}
S Disc(double dx, double dy, double r, int colour = kStationColour) {
  S s{S::kDisc, dx, dy, r};
  s.colour = colour;
  return s;
}
// The end may be smaller than the start: 'F' uses 0 to 3.1 on its left arc and 3.1 to 0 on its
// right one, which gives the two opposite halves of a circle.
S Arc(double dx, double dy, double r, double start, double end, int colour = kStationColour) {
  S s{S::kArc, dx, dy, r};
  s.colour = colour;
  s.start = start;
  s.end = end;
  return s;
}
// The four numbers go into the step by position, so x2 sits in the field where a circle keeps its
// radius. The kind of the step decides how that field is read.
S Line(double x1, double y1, double x2, double y2, int colour = kStationColour) {
  S s{S::kLine, x1, y1, x2, y2};
  s.colour = colour;
  return s;
}
S Box(double x1, double y1, double x2, double y2, int colour = kStationColour) {
  S s{S::kBox, x1, y1, x2, y2};
  s.colour = colour;
  return s;
}
S FillBox(double x1, double y1, double x2, double y2, int colour = kStationColour) {
  S s{S::kFillBox, x1, y1, x2, y2};
  s.colour = colour;
  return s;
}
// The index travels in the field that holds the radius of a circle. The cast is needed because
// braces do not allow an int variable to narrow to double.
S Glyph(int index, double dx = 0, double dy = 0) {
  S s{S::kGlyph, dx, dy, static_cast<double>(index)};
  return s;
}

// Shapes several pictures share.
constexpr const char* kHouse = "be2d3l6u4g2e5f5h2u7d2ngf";
// The outline starts at (-7, 2), runs right to (7, 2), goes up and over a roof at y = -4 between x
// = 2 and x = -3, and closes at (-7, 2). It must stay closed around (0, -1), where its users start
// their fill.
constexpr const char* kCar = "bm-7,+2r14u3l3m-2,-3l5m-2,+3l2d3";
// The corners are (0, 5), (-5, 0), (0, -5) and (5, 0). The last blank move brings the pen back to
// the anchor.
constexpr const char* kDiamond = "bd5h5e5f5g5bu5";
// The corners are (-5, -1), (5, -1) and (0, 6). The pen ends at (-5, -1), not at the anchor, so
// 'G' needs a Pen step before its next string.
constexpr const char* kTriangleDown = "bm-5,-1r10m-5,+7m-5,-7";

// The fill comes before the wheels, whose circles cross the bottom edge at y = 2, so only the
// outline bounds it. 'P' repeats these steps by hand with its roof lights added; a change to the
// car's shape has to be made there too.
std::vector<S> CarSteps() {
  return {Draw(kCar), Fill(0, -1), Circle(-4, 3, 2), Circle(4, 3, 2)};
}

const std::vector<Picture>& Ordinary() {
  // Built on the first call and left unchanged until the program ends. The index keeps pointers to
  // these elements, so the vector must not grow or be reordered later.
  static const std::vector<Picture> table = [] {
    std::vector<Picture> t = {
        // Given pictures.
        {'-', {Draw(kHouse), Fill(0, -1)}},
        {'y', {Draw("be2d3l6u4g2e5f5h2u7r4l7g1e2bd2bre2bd2bre2"), Fill(0, -1)}},
        {'#', {Line(0, 0, 0, 0, 10), Pen(0, 0, 10), Draw("dg3lu3h3r3e3rf3r3g3d3lh4"), Fill(0, -1, kStationColour, 10)}},
        {'/', {Circle(0, 0, 3), Fill(0, -1)}},
        {'_', {Circle(0, 0, 5), Fill(0, -1)}},
        {'W', {Circle(0, 0, 6), Circle(0, 0, 3), Fill(0, -1)}},
        {';', {Draw("l4m+4,-8m+4,8lm-3,-7m-3,+7")}},
        {'}', {Draw(kDiamond), Glyph(10)}},
        {'x', {Draw(kDiamond)}},
        {'.', {Glyph(21)}},
        // Buildings.
        {'d', {Draw(kHouse), Fill(0, -1), Pen(-1, 0), Draw("c12u2eu2fd2gd")}},
        {'h', {Box(-6, -5, 6, 4), FillBox(-1, -4, 1, 3, 12), FillBox(-4, -1, 4, 1, 12)}},
        {'L', {Draw("bm-3,+4r6m-1,-9l4m-1,+9"), Fill(0, -1), Pen(0, -6, 14), Draw("nl5nr5nh3ne3nu3")}},
        {'K',
         {Box(-7, -3, 7, 4), Pen(0, 0), Draw("bm-8,-3e4r8f4l16"), Box(-1, 1, 1, 4), Line(0, -7, 0, -11),
          Line(1, -11, 3, -10, kSecondColour)}},
        // Special.
        {'\\', {Circle(0, 0, 5), Draw("ne7ng7")}},
        {':',
         {Draw("c12bm-4,+4r8m-2,-6m-2,+2m-1,-8m-2,+6m-1,-2m+0,+8"), Fill(0, 2, 12), Pen(-1, 3, 14),
          Draw("r2u2")}},
        {'r', {Draw("nm-4,+4nm+4,+4u10nl4nr4bd3nl3nr3")}},
        {'N', {Draw("bm-4,+2r8m-2,-6l4m-2,+6"), Fill(0, -1), Pen(0, -4), Draw("u4nl2nr2"), Line(-7, 3, 7, 3, 9)}},
        {'i', {Draw("bm-7,+3e3r8f3l14"), Fill(0, 1), Pen(0, 0), Draw("u7nm-4,+2nm+4,+2nm-3,-1nm+3,-1")}},
        {'m', {Box(-4, -9, 4, -3), Line(0, -3, 0, 4), Line(-2, -6, 2, -6, kSecondColour)}},
        {'V', {Draw("bm-3,-5r6m+3,+5m-3,+5l6m-3,-5m+3,-5"), Circle(0, 0, 2)}},
        // Objects.
        {'!', {Draw("bm-4,+4u8br4d8br4u8")}},
        {'o', {Circle(0, 0, 6)}},
        {')', {Draw("bm-7,+2e4r6f4l14")}},
        {',', {Draw("bm-1,-6r6l3d9gl2hu2")}},
        {'+', {Draw("nu6nd6nl6nr6")}},
        {'Q', {Draw("bl8e2f4e4f4e2"), Circle(0, 0, 9)}},
        {'u', {Draw("bm-4,-5d7fr6eu7")}},
        {'z', {Draw("bm-4,-4r8m-8,+8r8")}},
        // Mobiles.
        {'O', {Disc(0, -5, 5), Draw("bm-3,-2m+2,+5r2m+2,-5bm-2,+5d2l2u2")}},
        {'X', {Draw("bu5nl7nr7d2"), Disc(0, 0, 3), Pen(3, 0), Draw("r7nu2nd2")}},
        {'b', {Circle(-5, 2, 3), Circle(5, 2, 3), Pen(0, 0), Draw("bm-5,+2e4r4m+2,+4bm-2,-4e2r")}},
        {'S', {FillBox(-2, -2, 2, 2), Box(-9, -1, -4, 1), Box(4, -1, 9, 1), Line(-3, 0, -3, 0), Line(3, 0, 3, 0)}},
        {'s', {Draw("bm-8,-1r16m-3,+4l10m-3,-4"), Fill(0, 1), Pen(-3, -1), Draw("u3r4m+2,+3")}},
        {'=',
         {Line(-8, -2, 8, -2), Line(-8, 2, 8, 2), Line(-6, -4, -6, 4), Line(-2, -4, -2, 4), Line(2, -4, 2, 4),
          Line(6, -4, 6, 4)}},
        {'Y', {Draw("bm-7,+1r14m-2,+3l10m-2,-3"), Fill(0, 2), Pen(0, 1), Draw("u10m+6,+9l6"), Fill(2, -2)}},
        // Vehicles.
        {'a',
         {Box(-7, -4, 7, 3), Line(0, -3, 0, 1, 12), Line(-2, -1, 2, -1, 12), Circle(-4, 4, 2), Circle(4, 4, 2)}},
        {'U',
         {Box(-9, -4, 9, 3), Box(-7, -3, -4, -1, kSecondColour), Box(-2, -3, 1, -1, kSecondColour),
          Box(3, -3, 6, -1, kSecondColour), Circle(-5, 4, 2), Circle(5, 4, 2)}},
        {'f',
         {FillBox(-8, -2, 8, 3), Line(-7, -6, 5, -6, 12), Line(-7, -4, 5, -4, 12), Line(-5, -6, -5, -4, 12),
          Line(-1, -6, -1, -4, 12), Line(3, -6, 3, -4, 12), Circle(-5, 4, 2), Circle(5, 4, 2)}},
        {'j', {FillBox(-6, -1, 6, 2), Line(-1, -1, -1, -5), Line(2, -1, 2, -4), Line(2, -4, -1, -4),
               Circle(-8, 0, 2), Circle(-4, 3, 2), Circle(4, 3, 2)}},
        {'P', {Draw(kCar), Fill(0, -1), Circle(-4, 3, 2), Circle(4, 3, 2), Line(-2, -5, -1, -5, 12),
               Line(1, -5, 2, -5, 9)}},
        {'R', {Draw("bm-9,+3r18u3m-3,-3l15d6"), Box(-7, -1, -4, 1, kSecondColour), Box(-2, -1, 1, 1, kSecondColour),
               Circle(-5, 4, 2), Circle(5, 4, 2)}},
        {'k', {Box(-9, -5, 3, 3), Pen(0, 0), Draw("bm+4,+3u5r3m+2,+2d3l5"), Fill(6, 1), Circle(-6, 4, 2), Circle(0, 4, 2),
               Circle(6, 4, 2)}},
        {'v', {Draw("bm-8,+3r16u4m-3,-3l13d7"), Fill(0, 1), Circle(-5, 4, 2), Circle(5, 4, 2)}},
        {'>', CarSteps()},
        // Lettered vehicles drawn from the table (with the weather symbols on).
        {'A', CarSteps()},
        {'C', CarSteps()},
        // Packet stations.
        {'[', {Box(-6, -6, 6, 2), FillBox(-8, 4, 8, 5), Line(0, 2, 0, 4), Line(-4, -4, 2, -4, kSecondColour),
               Line(-4, -2, 4, -2, kSecondColour), Line(-4, 0, 0, 0, kSecondColour)}},
        {']', {Box(-7, -4, 7, 4), Pen(0, 0), Draw("bm-7,-4m+7,+5m+7,-5")}},
        {'%', {Circle(0, 0, 6), Line(-6, 0, 6, 0), Line(0, -4, 0, 4), Circle(0, 0, 3, kSecondColour)}},
        // Weather, always drawn from the table.
        {'e', {Disc(-4, 0, 2), Pen(0, 0), Draw("bm+1,+2r6m-3,-5m-3,+5"), Fill(4, 1)}},
        {'(', {Disc(-5, 1, 3), Disc(0, -1, 4), Disc(5, 1, 3), FillBox(-5, 1, 5, 3)}},
        {'{', {Line(-7, -3, 7, -3), Line(-7, 0, 7, 0), Line(-7, 3, 7, 3)}},
        {'$', {Circle(0, 0, 3, 14), Fill(0, -1, 14), Pen(0, 0, 14),
               Draw("bu5nu2bd10nd2bm-5,-5nl2bm+10,+0nr2bm-5,+0bm-4,-4nh2bm+8,+0ne2bm+0,+8nf2bm-8,+0ng2")}},
        {'p', {Disc(3, -3, 3, 14), Disc(-4, 2, 3), Disc(1, 1, 4)}},
        {'<', {Draw("bd4u14c12m+8,+3m-8,+3u6"), Fill(2, -7, 12)}},
        {'w', {Draw("c9bm-8,+0e2f2e2f2e2f2e2f2bm-16,+4e2f2e2f2e2f2e2f2")}},
        {'g', {Draw("bd4u14c12m+8,+3m-8,+3u6bd6m+8,+3m-8,+3u6"), Fill(2, -7, 12), Fill(2, -1, 12)}},
        {'@', {Circle(0, 0, 3), Fill(0, -1), Pen(0, 0), Draw("bu2m+2,-3m+4,-1bm-6,+8m-2,+3m-4,+1")}},
        {'t', {Draw("bm-7,-6r14bm-2,+3l10bm+2,+3r6bm-1,+3l4bm+1,+3r2")}},
    };
    return t;
  }();
  return table;
}

// Rain and snow also appear among the ordinary codes.
const std::vector<Picture>& Weather() {
  // 'S' is the one code with a picture in both tables, so which one appears depends on the lookup
  // the caller uses.
  static const std::vector<Picture> table = {
      {'"', {Disc(-6, 0, 3), Disc(6, 0, 3)}},
      {'D', {Disc(-6, 0, 3), Disc(6, 0, 3), Pen(6, 0), Draw("r5d4g2l2bl12r2e2u4")}},
      {'F', {Disc(-6, 0, 3), Disc(6, 0, 3), Arc(-6, 0, 6, 0, 3.1), Arc(6, 0, 6, 3.1, 0)}},
      {'T', {Draw("d6u12f3l6e3d6l9r17h3d6e3")}},
      {'B', {Draw("br6bu3m-12,+6l4h2u2e2r4m+12,+6r4e2u2h2l4")}},
      {'*', {Draw("nu5nd5nm+4,-3nm-4,+3nm+4,+3nm-4,-3")}},
      {'I', {Draw(kTriangleDown), Disc(0, -5, 2)}},
      {'G', {Draw(kTriangleDown), Pen(0, -6), Draw("nu3nd3nm+3,-2nm-3,+2nm+3,+2nm-3,-2")}},
      {'J', {Draw("c14bm+2,-8m-4,+7r4m-4,+8nm+1,-3nr2")}},
      {'H', {Circle(-3, 0, 3), Circle(3, 0, 3)}},
      {'E', {Draw("bm-5,+5u2eu2hu2eu2bm+4,+11u2eu2hu2eu2bm+4,+11u2eu2hu2eu2")}},
      {'S', {Draw("bm+4,-4l6gd2fr4fd2gl6"), Line(-7, 0, 7, 0)}},
  };
  return table;
}

// A table's pictures by code, the first of each code.
using Index = std::array<const Picture*, 256>;
// The result points into the given table and owns nothing, so the table has to outlive it. Both
// callers pass a function's static table; a temporary vector would leave every pointer dangling.
Index IndexOf(const std::vector<Picture>& table) {
  // The empty braces set all 256 entries to null, which marks a code without a picture.
  Index index{};
  for (const Picture& p : table) {
    // Where char is signed, a code above 127 would be negative and index outside the array. The
    // cast keeps it within 0 to 255.
    const Picture*& slot = index[static_cast<unsigned char>(p.code)];
    // A second entry with the same code is ignored without notice, so to replace a picture its
    // entry must be edited, not appended.
    if (!slot) slot = &p;
  }
  return index;
}

// The first call builds the table and then its index; later lookups are a single array access.
const Index& OrdinaryIndex() {
  static const Index index = IndexOf(Ordinary());
  return index;
}

const Index& WeatherIndex() {
  static const Index index = IndexOf(Weather());
  return index;
}

}  // namespace

// The pointer belongs to the static table, so callers must not free it and may keep it. An
// ordinary picture wins: 'S' gives the one from that table, while 'T' has none there and falls
// through to the weather table.
const Picture* FindPicture(char code) {
  if (const Picture* p = OrdinaryIndex()[static_cast<unsigned char>(code)]) return p;
  // Rain, thunderstorm and snow have one picture whichever way weather is shown.
  if (code == '"' || code == 'T' || code == '*') return FindWeatherPicture(code);
  // Codes such as '0' end here, and so does 'B', which has a picture only in the weather table.
  // Callers have to expect null.
  return nullptr;
}

// Looks in the weather table alone, with no fallback: 'e' gives null here because its picture is
// kept among the ordinary ones.
const Picture* FindWeatherPicture(char code) { return WeatherIndex()[static_cast<unsigned char>(code)]; }

}  // namespace lork::map
