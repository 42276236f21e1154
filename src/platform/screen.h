// The graphics adapter the program was written for: a 640x350 (mode 9),
// 640x200 (mode 8) or 640x200 two-colour (mode 2) framebuffer with two
// pages, 16 palette entries, text rows over the graphics, and the drawing
// primitives the program uses. Pure painter: knows nothing of windows.
//
// Public drawing calls clip to the page. Coordinates are pixels, (0,0) top
// left; text rows and columns are 1-based.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace lork::platform {

class Font;
struct DrawProgram;

// What the display accepts; a refused request raises error 5.
struct Adapter {
  bool mode9 = true;       // 640x350 16 colours
  bool mode8 = true;       // 640x200 16 colours
  bool rows43 = true;      // 80x43 text rows (mode 9 only)
  bool secondPage = true;  // a second graphics page
  static Adapter Ega() { return {}; }
  static Adapter Cga() { return {false, true, false, true}; }
  static Adapter Mono() { return {false, false, false, false}; }
};

// State of the vector drawing language: current point, pen colour, rotation.
struct DrawPen {
  double x = 0, y = 0;
  int colour = 15;
  int angle = 0;  // degrees anticlockwise, set by TA
};

// A saved screen rectangle (GET), put back by exclusive-or (PUT ... XOR).
struct Sprite {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;  // colour indices, row by row
};

class Screen {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kCols = 80;
  static constexpr int kMaxRows = 43;

  Screen(Adapter adapter, ErrorHub& errors);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  const Adapter& adapter() const { return adapter_; }

  // --- modes and pages -------------------------------------------------
  // Sets graphics mode 9, 8 or 2: clears both pages, 25 text rows, default
  // palette, pages 0/0. Refused modes raise error 5 and return false.
  bool SetMode(int mode);
  int Mode() const { return mode_; }
  int Height() const { return height_; }
  // 25 or 43 rows; 43 only in mode 9 on an adapter that has it. Like the
  // adapter's own row switch, it clears both pages and resets the palette,
  // the cursor and the print region; the page selection stays.
  bool SetTextRows(int rows);
  int TextRows() const { return rows_; }
  int CharHeight() const { return charHeight_; }
  // Page written to and page shown (0 or 1); page 1 needs the second page.
  bool SetPages(int active, int visual);
  int ActivePage() const { return active_; }
  int VisualPage() const { return visual_; }
  // Palette entry (0..15) to an EGA colour (0..63); the default maps
  // entry n to the standard colour n. A colour of -1 keeps the entry; other
  // values out of range raise error 5. A change counts as a change of both
  // pages for Generation(), since what they show changes.
  void SetPalette(int attribute, int egaColour);
  void ResetPalette();
  // RGB (0xRRGGBB) shown for a colour index on the current palette.
  uint32_t Rgb(int index) const;

  // --- text ------------------------------------------------------------
  void Locate(int row, int col);
  int Row() const { return row_; }
  int Col() const { return col_; }
  // Foreground and background of text (background -1 keeps it).
  void Color(int fg, int bg = -1);  // a negative colour keeps that one
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }
  // Prints each byte's code-page-437 glyph opaque at the cursor and moves
  // right; past column 80 the text continues on the next row. No byte is
  // treated as a control code. The wrap waits for the next byte, so a text
  // that ends in column 80 leaves Col() at 81 and never scrolls by itself.
  void Print(std::string_view bytes);
  // A whole row: as Locate(row, 1), Print(text) (80 bytes at most), and,
  // when frameColour >= 0, Box round the row in that colour, with the
  // cursor put back with Locate and the pen where the Box leaves it. The
  // drawing may wait until the row is looked at or drawn on (or the page
  // is read, presented or changed), so a row written many times between
  // two looks is drawn once; what any reader sees is the same.
  void PrintRow(int row, std::string_view text, int frameColour = -1);
  // Whether a PrintRow of `row` on the active page still waits: nothing has drawn on that row since.
  bool RowWaiting(int row) const { return row >= 1 && row <= kMaxRows && (pendingMask_[active_] >> (row - 1) & 1); }
  // Line end: column 1 of the next row, scrolling the print region up one
  // row when already on its last row.
  void NewLine();
  // Print region (VIEW PRINT): the rows that NewLine scrolls. Rows outside
  // 1..TextRows() or top > bottom raise error 5 and change nothing.
  void SetPrintRegion(int top, int bottom);
  // Clears the active page (pixels to colour 0, its text mirror to blanks)
  // and puts the cursor at the top of the print region.
  void Cls();
  // Text mirror of a page: what was printed at each row and column.
  std::string TextRow(int page, int row) const;        // 80 bytes
  std::string TextAt(int page, int row, int col, int len) const;

  // --- graphics ----------------------------------------------------------
  // Last point referenced (PSET, LINE end, CIRCLE centre, vector moves).
  DrawPen& Pen() { return pen_; }
  const DrawPen& Pen() const { return pen_; }
  void PSet(int x, int y, int colour);
  int Point(int x, int y) const;  // -1 off the page
  // Line with a 16-bit style pattern (bit 15 first).
  void Line(int x1, int y1, int x2, int y2, int colour, uint16_t style = 0xFFFF);
  void Box(int x1, int y1, int x2, int y2, int colour, uint16_t style = 0xFFFF);
  void FillBox(int x1, int y1, int x2, int y2, int colour);
  // Circle, ellipse or arc. aspect <= 0 means the mode's standard aspect
  // (round on the original screen); above 1 the radius is the y radius.
  // Angles in radians 0..2pi, anticlockwise from the right; a negative
  // angle also draws the radius to it. NaN angles mean a full circle.
  // Radii beyond kMaxRadius draw nothing.
  void Circle(double cx, double cy, double radius, int colour,
              double start = kFull, double end = kFull, double aspect = 0);
  static constexpr double kFull = -1e30;
  static constexpr double kMaxRadius = 500000;
  // Flood fill from (x, y) up to pixels of `border`: the 4-connected
  // region of non-border pixels around the start. Nothing when the start is
  // off the page or on the border.
  void Paint(int x, int y, int fill, int border);
  // The same kept inside the window x0..x1, y0..y1 (clipped to the page),
  // as a FillBox of each span would do it: the pen ends at the last span's
  // right end. False when nothing was filled.
  bool PaintWithin(int x, int y, int fill, int border, int x0, int y0, int x1, int y1);
  // Vector drawing language (U D L R E F G H n, M x,y, B/N prefixes, C n,
  // TA n; either case; n defaults to 1). Stops at the first bad command and
  // returns false then. Works on Pen().
  bool Draw(std::string_view commands);
  // The same for commands read once beforehand.
  bool Draw(const DrawProgram& program);
  // Rectangle save and exclusive-or put. Get keeps only the part of the
  // rectangle on the page; PutXor clips to the page.
  Sprite Get(int x1, int y1, int x2, int y2) const;
  void PutXor(int x, int y, const Sprite& sprite);

  // --- for presenters and tests -----------------------------------------
  // Height() rows of kWidth colour indices (0/1 in mode 2); null for a page
  // number other than 0 or 1.
  const uint8_t* Pixels(int page) const;
  // Changes whenever the page's pixels change; presenters redraw on change.
  uint64_t Generation(int page) const;
  // The mode's standard circle aspect (y radius / x radius).
  double StandardAspect() const;

 private:
  // Raw pixel write on the active page; x,y already inside the page.
  void PutClipped(int x, int y, int colour);
  // Line on the active page, clipped; `phase` counts the style pattern on
  // across calls (a box's sides). The colour is already mapped.
  void RasterLine(int x1, int y1, int x2, int y2, uint8_t colour, uint16_t style, unsigned& phase);
  // The glyphs of `text` from row/col on, all inside the row; cells that
  // already showed their glyph in these colours, with nothing drawn over
  // them since, are left as they are. False when every cell was left.
  bool DrawGlyphs(int row, int col, std::string_view text);
  // Pixel rows yTop..yBottom of the active page are about to be drawn on by
  // graphics: rows waiting there are drawn first, and the text cells over
  // them no longer count as showing what they last printed.
  void DirtyRows(int64_t yTop, int64_t yBottom);
  void DirtyPage(int page);
  // Rows waiting from PrintRow, on the active page.
  struct PendingRow {
    std::string text;
    int fg = 15, bg = 0, frame = -1;
  };
  void FlushRow(int page, int row);  // draws one waiting row (1-based)
  void FlushRows(int64_t yTop, int64_t yBottom);  // active page, over these pixel rows
  void FlushPage(int page) const;    // every waiting row of a page; logically const
  void DropPending(int page);
  void ScrollRegionUp();
  void ClearAll();  // both pages and mirrors, cursor home, full region
  void Touch(int page);
  int MapColour(int colour) const;  // mode 2 keeps 0/1
  uint8_t* Active() { return pages_[active_].data(); }

  Adapter adapter_;
  ErrorHub& errors_;
  int mode_ = 9, height_ = 350, rows_ = 25, charHeight_ = 14;
  int active_ = 0, visual_ = 0;
  int row_ = 1, col_ = 1, fg_ = 15, bg_ = 0;
  int regionTop_ = 1, regionBottom_ = 25;
  std::array<uint8_t, 16> palette_{};
  std::array<std::vector<uint8_t>, 2> pages_;
  std::array<std::vector<uint8_t>, 2> mirror_;  // kMaxRows x kCols each
  std::array<uint64_t, 2> generation_{};
  // What each text cell last printed (valid bit, glyph, colours) and its
  // row's graphics count at that time: a cell is printed again once any
  // graphics have been drawn over its text row since.
  std::array<std::array<uint32_t, kMaxRows * kCols>, 2> cellKey_{};
  std::array<std::array<uint32_t, kMaxRows * kCols>, 2> cellGen_{};
  std::array<std::array<uint32_t, kMaxRows>, 2> rowGen_{};
  uint32_t frameKey_ = 0;  // the frame of the row being printed, in the cell key
  // The text row (0-based, at most kMaxRows - 1) over each pixel row.
  std::array<uint8_t, 350> rowOfPixel_{};
  void SetRowOfPixel();
  std::array<std::array<PendingRow, kMaxRows + 1>, 2> pending_;
  std::array<uint64_t, 2> pendingMask_{};  // bit r-1: row r of the page waits
  DrawPen pen_;
  // Draw texts already read, by their text (pictures are drawn over and over).
  struct ProgramCache;
  struct SegmentTarget;  // the drawing language's segments onto the page
  std::unique_ptr<ProgramCache> programs_;
  struct CircleCache;
  std::unique_ptr<CircleCache> circles_;
  const Font* font14_ = nullptr;  // process-wide, read-only
  const Font* font8_ = nullptr;
};

}  // namespace lork::platform
