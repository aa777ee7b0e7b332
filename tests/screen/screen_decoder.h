// Reads a screenshot of the text window back into cells: each 8 x 16 cell
// is matched against the glyphs of the same font table the renderer draws
// from, in the two colours found in it, and the colours are turned back
// into CGA palette numbers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace screen {

// Pixels as 0xRRGGBB, row by row from the top.
using Rgb = std::uint32_t;

struct DecodedCell {
  int ch = -1;          // -1: no glyph of the font fits
  int foreground = -1;  // palette numbers; -1 when the cell has one colour
  int background = -1;  // or a colour outside the palette
  bool cursor = false;  // the glyph was found under an underline cursor
};

struct CursorPosition {
  int row = 0;
  int column = 0;
  bool operator==(const CursorPosition&) const = default;
};

class DecodedScreen {
 public:
  DecodedCell& cell(int row, int column) { return cells_[index(row, column)]; }
  const DecodedCell& cell(int row, int column) const { return cells_[index(row, column)]; }
  // The row's characters; '?' for a cell that fits no glyph.
  std::string row_text(int row) const;
  std::optional<CursorPosition> cursor() const;

 private:
  static int index(int row, int column) { return (row - 1) * 80 + (column - 1); }
  std::array<DecodedCell, 80 * 25> cells_{};
};

// `pixels` holds the 640 x 400 client area.
DecodedScreen decode_screen(const std::vector<Rgb>& pixels);

// One cell alone: `pixels` holds its 8 x 16 pixels.
DecodedCell decode_cell(const std::vector<Rgb>& pixels);

// The palette number of a colour, or -1.
int palette_number(Rgb colour);

}  // namespace screen
