#include "screen_decoder.h"

#include <algorithm>

#include "cga_palette.h"
#include "font/cp437_font.h"

namespace screen {

namespace {

constexpr int cell_width = 8;
constexpr int cell_height = 16;
constexpr int screen_width = 640;
constexpr int cursor_first_scanline = 14;

// Where one cell's pixels lie in a larger picture.
struct CellPixels {
  const std::vector<Rgb>& pixels;
  int stride;  // pixels per row of the picture
  int left;
  int top;
  const Rgb* line(int y) const { return pixels.data() + (top + y) * stride + left; }
};

Rgb rgb_of(platform::Pixel p) { return (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF); }

// One glyph row per scanline, bit 7 the leftmost pixel, set where the cell
// shows `colour`.
using CellBits = std::array<std::uint8_t, cell_height>;

CellBits bits_of(const CellPixels& cell, Rgb colour) {
  CellBits bits{};
  for (int y = 0; y < cell_height; ++y) {
    const Rgb* line = cell.line(y);
    for (int x = 0; x < cell_width; ++x) {
      if (line[x] == colour) bits[y] |= std::uint8_t(0x80 >> x);
    }
  }
  return bits;
}

bool glyph_fits(int ch, const CellBits& bits, int scanlines) {
  for (int y = 0; y < scanlines; ++y) {
    if (platform::cp437_font[ch * cell_height + y] != bits[y]) return false;
  }
  return true;
}

// The first glyph that `bits` (the foreground's pixels) shows, or with an
// underline cursor over its last scanlines.
// Blank glyphs read as the blank, 32, rather than 0 or 255.
constexpr int search_order(int i) { return (i + ' ') % platform::glyph_count; }

std::optional<DecodedCell> match(const CellBits& bits, int foreground, int background) {
  for (int i = 0; i < platform::glyph_count; ++i) {
    const int ch = search_order(i);
    if (glyph_fits(ch, bits, cell_height)) return DecodedCell{ch, foreground, background, false};
  }
  const bool underline = std::all_of(bits.begin() + cursor_first_scanline, bits.end(),
                                     [](std::uint8_t b) { return b == 0xFF; });
  if (!underline) return std::nullopt;
  for (int i = 0; i < platform::glyph_count; ++i) {
    const int ch = search_order(i);
    if (glyph_fits(ch, bits, cursor_first_scanline)) return DecodedCell{ch, foreground, background, true};
  }
  return std::nullopt;
}

DecodedCell decode(const CellPixels& cell) {
  std::vector<Rgb> colours;
  for (int y = 0; y < cell_height; ++y) {
    const Rgb* line = cell.line(y);
    for (int x = 0; x < cell_width; ++x) {
      if (std::find(colours.begin(), colours.end(), line[x]) == colours.end()) colours.push_back(line[x]);
    }
  }
  if (colours.size() == 1) {
    // One colour is a blank in that background, unless no background can
    // have it: then it is the full block in that foreground.
    const int only = palette_number(colours[0]);
    if (only >= 8) return DecodedCell{0xDB, only, -1, false};
    return DecodedCell{' ', -1, only, false};
  }
  if (colours.size() != 2) return DecodedCell{};
  const int a = palette_number(colours[0]);
  const int b = palette_number(colours[1]);
  if (a < 0 || b < 0) return DecodedCell{};
  struct Reading {
    Rgb foreground_colour;
    int foreground;
    int background;
  };
  const Reading readings[] = {{colours[1], b, a}, {colours[0], a, b}};
  for (const Reading& r : readings) {
    // Only colours 0 to 7 can be a background.
    if (r.background >= 8) continue;
    if (auto found = match(bits_of(cell, r.foreground_colour), r.foreground, r.background)) {
      return *found;
    }
  }
  return DecodedCell{};
}

}  // namespace

int palette_number(Rgb colour) {
  for (int i = 0; i < int(platform::cga_palette.size()); ++i) {
    if (rgb_of(platform::cga_palette[std::size_t(i)]) == colour) return i;
  }
  return -1;
}

std::string DecodedScreen::row_text(int row) const {
  std::string text;
  for (int column = 1; column <= 80; ++column) {
    const int ch = cell(row, column).ch;
    text += ch < 0 ? '?' : char(ch);
  }
  return text;
}

std::optional<CursorPosition> DecodedScreen::cursor() const {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (cell(row, column).cursor) return CursorPosition{row, column};
    }
  }
  return std::nullopt;
}

DecodedScreen decode_screen(const std::vector<Rgb>& pixels) {
  DecodedScreen screen;
  if (pixels.size() < std::size_t(screen_width * 400)) return screen;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const CellPixels cell{pixels, screen_width, (column - 1) * cell_width, (row - 1) * cell_height};
      screen.cell(row, column) = decode(cell);
    }
  }
  return screen;
}

DecodedCell decode_cell(const std::vector<Rgb>& pixels) {
  if (pixels.size() < std::size_t(cell_width * cell_height)) return DecodedCell{};
  return decode(CellPixels{pixels, cell_width, 0, 0});
}

}  // namespace screen
