#include "font/cp437_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using platform::cp437_font;
using platform::glyph_height;

namespace {

std::uint8_t glyph_row(int ch, int y) { return cp437_font[ch * glyph_height + y]; }

int lit_pixels(int ch) {
  int count = 0;
  for (int y = 0; y < glyph_height; ++y) count += std::popcount(glyph_row(ch, y));
  return count;
}

// A glyph drawn as text, '#' for a lit pixel, rows joined by '|'.
std::string picture(int ch, int first_row, int last_row) {
  std::string out;
  for (int y = first_row; y <= last_row; ++y) {
    for (int x = 0; x < 8; ++x) out += (glyph_row(ch, y) & (0x80 >> x)) ? '#' : '.';
    if (y < last_row) out += '|';
  }
  return out;
}

}  // namespace

TEST(Cp437Font, BlanksAreEmpty) {
  EXPECT_EQ(lit_pixels(0x00), 0);
  EXPECT_EQ(lit_pixels(0x20), 0);
  EXPECT_EQ(lit_pixels(0xFF), 0);  // no-break space
}

TEST(Cp437Font, EveryOtherCharacterHasAGlyph) {
  for (int ch = 1; ch < 256; ++ch) {
    if (ch == 0x20 || ch == 0xFF) continue;
    EXPECT_GT(lit_pixels(ch), 0) << "character " << ch;
  }
}

TEST(Cp437Font, HorizontalLineHasOneFullRow) {
  int full_rows = 0;
  for (int y = 0; y < glyph_height; ++y) {
    if (glyph_row(0xC4, y) == 0xFF) ++full_rows;
    else EXPECT_EQ(glyph_row(0xC4, y), 0) << "row " << y;
  }
  EXPECT_EQ(full_rows, 1);
}

TEST(Cp437Font, DoubleLineHasTwoFullRows) {
  int full_rows = 0;
  for (int y = 0; y < glyph_height; ++y) full_rows += glyph_row(0xCD, y) == 0xFF;
  EXPECT_EQ(full_rows, 2);
}

// The corner's horizontal stroke runs to the right edge and its vertical
// stroke runs down to the bottom row; nothing reaches the top or the left.
TEST(Cp437Font, TopLeftCornerOpensRightAndDown) {
  int stroke_row = -1;
  for (int y = 0; y < glyph_height; ++y) {
    if (glyph_row(0xDA, y) & 0x01) stroke_row = y;
  }
  ASSERT_GE(stroke_row, 0);
  EXPECT_EQ(glyph_row(0xDA, 0) & 0x01, 0);
  EXPECT_NE(glyph_row(0xDA, glyph_height - 1), 0);
  EXPECT_EQ(glyph_row(0xDA, 0), 0);
  for (int y = 0; y < glyph_height; ++y) EXPECT_EQ(glyph_row(0xDA, y) & 0x80, 0) << "row " << y;
}

TEST(Cp437Font, FullBlockAndHalfBlocks) {
  for (int y = 0; y < glyph_height; ++y) {
    EXPECT_EQ(glyph_row(0xDB, y), 0xFF);
    EXPECT_EQ(glyph_row(0xDD, y), 0xF0);  // left half
    EXPECT_EQ(glyph_row(0xDE, y), 0x0F);  // right half
  }
  // The lower and upper half blocks split the cell between them (the VGA
  // font does not split it at row 8 exactly).
  EXPECT_EQ(glyph_row(0xDC, glyph_height - 1), 0xFF);
  EXPECT_EQ(glyph_row(0xDF, 0), 0xFF);
  for (int y = 0; y < glyph_height; ++y) {
    EXPECT_EQ(glyph_row(0xDC, y) ^ glyph_row(0xDF, y), 0xFF) << "row " << y;
  }
}

TEST(Cp437Font, LetterAHasItsShape) {
  // Apex at the top, a crossbar, two legs at the bottom of the letter.
  EXPECT_GT(lit_pixels('A'), 20);
  EXPECT_EQ(picture('A', 0, 1), "........|........");
  int crossbar_rows = 0;
  for (int y = 0; y < glyph_height; ++y) crossbar_rows += std::popcount(glyph_row('A', y)) >= 5;
  EXPECT_GE(crossbar_rows, 1);
}

TEST(Cp437Font, GlyphsAreDistinct) {
  // Code page order mistakes show as two bytes sharing one glyph.
  for (int a = 1; a < 256; ++a) {
    for (int b = a + 1; b < 256; ++b) {
      if (a == 0x20 && b == 0xFF) continue;
      bool same = true;
      for (int y = 0; y < glyph_height && same; ++y) same = glyph_row(a, y) == glyph_row(b, y);
      EXPECT_FALSE(same) << "characters " << a << " and " << b;
    }
  }
}
