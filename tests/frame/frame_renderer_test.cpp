/*
 * Tests FrameRenderer, which draws a TextPage into a Frame of pixels: 8 by 16 pixels per cell,
 * glyph bits from cp437_font, colours from cga_palette. Each render reads the page's changed rows
 * and the blink phases it is given. It draws only what needs drawing and returns a mask of the
 * rows drawn, which tests as false when nothing was drawn. The helpers work out the expected
 * pixels from the same font and palette, so the expectations do not depend on the renderer's own
 * drawing.
 */
#include "frame_renderer.h"

#include <gtest/gtest.h>

#include "cga_palette.h"

using platform::BlinkPhases;
using platform::cga_palette;
using platform::Frame;
using platform::FrameRenderer;
using platform::Pixel;
using platform::TextPage;

namespace {

// The phase sets used below: text_off hides the glyphs of blinking cells, cursor_off hides the
// cursor, and all_shown matches the phases at time zero.
constexpr BlinkPhases all_shown{.text_shown = true, .cursor_shown = true};
constexpr BlinkPhases text_off{.text_shown = false, .cursor_shown = true};
constexpr BlinkPhases cursor_off{.text_shown = true, .cursor_shown = false};

// Pixel (x, y) of the cell at row, column (all from 1 for the cell, from 0
// inside it).
Pixel cell_pixel(const Frame& frame, int row, int column, int x, int y) {
  // Cells are 16 pixel lines tall and 8 pixels wide in a frame frame_width pixels across. For
  // example, row 2, column 3, x 1, y 0 is pixel 16*frame_width + 17.
  return frame[((row - 1) * 16 + y) * platform::frame_width + (column - 1) * 8 + x];
}

// A glyph is 16 bytes, one per pixel line, with the leftmost pixel in the top bit: x 0 tests 0x80
// and x 7 tests 0x01.
bool glyph_lit(int ch, int x, int y) { return platform::cp437_font[ch * 16 + y] & (0x80 >> x); }

// Every pixel of the cell is the glyph of `ch` in the two colours given.
void expect_cell(const Frame& frame, int row, int column, int ch, int fg, int bg) {
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Lit glyph pixels take the foreground palette entry and all others the background entry.
      const Pixel expected = cga_palette[glyph_lit(ch, x, y) ? fg : bg];
      ASSERT_EQ(cell_pixel(frame, row, column, x, y), expected)
          << "row " << row << " column " << column << " x " << x << " y " << y;
    }
  }
}

// Passing nullopt as the third argument to locate leaves the cursor's visibility as it was, which
// the cursor tests rely on.
void print_at(TextPage& page, int row, int column, std::string_view text) {
  page.locate(row, column, std::nullopt);
  page.print(text, false);
}

}  // namespace

TEST(FrameRenderer, FirstRenderDrawsTheInitialPage) {
  TextPage page;
  FrameRenderer renderer(page);
  // A new page is all spaces in colour 7 on 0, and the first render draws all of it. The spot
  // checks cover the corners and middle of the 25 rows and 80 columns.
  EXPECT_TRUE(renderer.render(all_shown));
  for (int row : {1, 13, 25}) {
    for (int column : {1, 40, 80}) expect_cell(renderer.frame(), row, column, ' ', 7, 0);
  }
}

TEST(FrameRenderer, CellsInTheirColours) {
  TextPage page;
  FrameRenderer renderer(page);
  renderer.render(all_shown);
  struct Case {
    int foreground;
    int background;
    int row;
    int column;
    char ch;
    int drawn_fg;
    int drawn_bg;
  };
  // The last case asks for background 15 but expects 7: only the background's low three bits are
  // drawn (15 mod 8 = 7), while the foreground 9 is drawn as given.
  const Case cases[] = {
      {15, 1, 2, 1, 'A', 15, 1},
      {15, 4, 3, 80, 'W', 15, 4},
      {14, 6, 25, 40, '#', 14, 6},
      {0, 7, 10, 10, 'x', 0, 7},
      {9, 15, 11, 1, 'Q', 9, 7},  // background taken modulo 8
  };
  for (const Case& c : cases) {
    page.set_colors(c.foreground, c.background);
    print_at(page, c.row, c.column, std::string(1, c.ch));
  }
  EXPECT_TRUE(renderer.render(all_shown));
  for (const Case& c : cases) expect_cell(renderer.frame(), c.row, c.column, c.ch, c.drawn_fg, c.drawn_bg);
}

TEST(FrameRenderer, BoxDrawingAcrossTheWholeByteRange) {
  TextPage page;
  FrameRenderer renderer(page);
  page.set_colors(15, 1);
  // Every byte, including ones below 0x20 and above 0x7F, is stored and drawn as its own glyph
  // rather than acted on.
  print_at(page, 5, 1, "\xC9\xCD\xBB\xB3\xDB\x01\x7F\xFE");
  renderer.render(all_shown);
  const int chars[] = {0xC9, 0xCD, 0xBB, 0xB3, 0xDB, 0x01, 0x7F, 0xFE};
  for (int i = 0; i < 8; ++i) expect_cell(renderer.frame(), 5, 1 + i, chars[i], 15, 1);
}

TEST(FrameRenderer, NothingChangedDrawsNothing) {
  TextPage page;
  FrameRenderer renderer(page);
  renderer.render(all_shown);
  // With no page change, a second render draws nothing; changing phases alone does not count as a
  // change.
  EXPECT_FALSE(renderer.render(all_shown));
  // Blink phases alone change nothing without blinking cells or cursor.
  EXPECT_FALSE(renderer.render(text_off));
  EXPECT_FALSE(renderer.render(cursor_off));
}

// What the window uploads: the rows drawn, the cursor's blink being its
// own row alone.
TEST(FrameRenderer, RenderTellsTheRowsItDrew) {
  TextPage page;
  FrameRenderer renderer(page);
  // The first render draws every row whatever the phases.
  EXPECT_EQ(renderer.render(cursor_off), platform::all_rows);
  print_at(page, 7, 1, "C");
  print_at(page, 9, 1, "D");
  // Row n is bit n-1 of the mask, so rows 7 and 9 give bits 6 and 8.
  EXPECT_EQ(renderer.render(cursor_off), (1u << 6) | (1u << 8));
  page.locate(3, 5, 1);
  // Showing the cursor in row 3 redraws only that row (bit 2), and hiding it in the next
  // cursor_off phase redraws that row again.
  EXPECT_EQ(renderer.render(all_shown), 1u << 2);
  EXPECT_EQ(renderer.render(cursor_off), 1u << 2);
  page.locate(4, 5, std::nullopt);
  // The cursor left row 3 already hidden by the previous off phase, so moving it to row 4 and
  // showing it draws only row 4.
  EXPECT_EQ(renderer.render(all_shown), 1u << 3);
}

TEST(FrameRenderer, OnlyChangedRowsAreDrawn) {
  TextPage page;
  FrameRenderer renderer(page);
  renderer.render(all_shown);
  print_at(page, 3, 1, "B");
  // take_changed_rows clears the page's marks, and render learns what changed only from those
  // marks, so a mark taken elsewhere is never drawn.
  page.take_changed_rows();  // row 3's mark is gone: the renderer must not see it
  print_at(page, 7, 1, "C");
  EXPECT_TRUE(renderer.render(all_shown));
  expect_cell(renderer.frame(), 3, 1, ' ', 7, 0);
  expect_cell(renderer.frame(), 7, 1, 'C', 7, 0);
}

TEST(FrameRenderer, BlinkingCellShowsOnlyItsBackgroundInTheOffPhase) {
  TextPage page;
  FrameRenderer renderer(page);
  // Adding 16 to the foreground makes the cell blink; its glyph is still drawn in colour 14, as
  // the first check below shows.
  page.set_colors(16 + 14, 2);  // yellow on green, blinking
  print_at(page, 4, 4, "Z");
  page.set_colors(14, 2);
  print_at(page, 4, 5, "Z");
  renderer.render(all_shown);
  expect_cell(renderer.frame(), 4, 4, 'Z', 14, 2);

  // In the off phase only the blinking cell changes, to its background alone; the same character
  // beside it without the blink flag stays drawn.
  EXPECT_TRUE(renderer.render(text_off));
  expect_cell(renderer.frame(), 4, 4, ' ', 14, 2);
  expect_cell(renderer.frame(), 4, 5, 'Z', 14, 2);

  EXPECT_TRUE(renderer.render(all_shown));
  expect_cell(renderer.frame(), 4, 4, 'Z', 14, 2);
}

TEST(FrameRenderer, BlinkPhaseRedrawsNothingOnceBlinkingCellsAreGone) {
  TextPage page;
  FrameRenderer renderer(page);
  page.set_colors(16 + 7, 0);
  print_at(page, 4, 4, "Z");
  renderer.render(all_shown);
  page.set_colors(7, 0);
  print_at(page, 4, 4, "Z");
  renderer.render(all_shown);
  // Once a steady cell has overwritten the only blinking one, a text phase change has nothing to
  // redraw.
  EXPECT_FALSE(renderer.render(text_off));
}

TEST(FrameRenderer, CursorIsAnUnderlineInTheCellsForeground) {
  TextPage page;
  FrameRenderer renderer(page);
  page.set_colors(15, 4);
  print_at(page, 8, 10, "K");
  page.locate(8, 10, 1);
  EXPECT_TRUE(renderer.render(all_shown));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The cursor paints the cell's bottom two pixel lines, 14 and 15, in the cell's foreground
      // colour, over whatever the glyph has there.
      const bool underline = y >= 14;
      const Pixel expected = cga_palette[(underline || glyph_lit('K', x, y)) ? 15 : 4];
      ASSERT_EQ(cell_pixel(renderer.frame(), 8, 10, x, y), expected) << x << "," << y;
    }
  }
}

TEST(FrameRenderer, CursorBlinksAndHides) {
  TextPage page;
  FrameRenderer renderer(page);
  page.locate(2, 2, 1);
  renderer.render(all_shown);
  // Pixel (0, 15) lies in the underline, so it shows colour 7, the page's starting foreground,
  // only while the cursor is drawn.
  EXPECT_EQ(cell_pixel(renderer.frame(), 2, 2, 0, 15), cga_palette[7]);

  EXPECT_TRUE(renderer.render(cursor_off));
  expect_cell(renderer.frame(), 2, 2, ' ', 7, 0);

  EXPECT_TRUE(renderer.render(all_shown));
  EXPECT_EQ(cell_pixel(renderer.frame(), 2, 2, 0, 15), cga_palette[7]);

  // nullopt row and column keep the cursor's place, and 0 hides it. Once it is hidden, the
  // cursor_off phase has nothing left to redraw.
  page.locate(std::nullopt, std::nullopt, 0);
  EXPECT_TRUE(renderer.render(all_shown));
  expect_cell(renderer.frame(), 2, 2, ' ', 7, 0);
  EXPECT_FALSE(renderer.render(cursor_off));
}

TEST(FrameRenderer, MovingCursorLeavesNoTrace) {
  TextPage page;
  FrameRenderer renderer(page);
  page.locate(2, 2, 1);
  renderer.render(all_shown);
  page.locate(20, 70, std::nullopt);
  EXPECT_TRUE(renderer.render(all_shown));
  expect_cell(renderer.frame(), 2, 2, ' ', 7, 0);
  // Pixel (3, 14) lies in the underline at the new place, which shows the cursor was drawn there.
  EXPECT_EQ(cell_pixel(renderer.frame(), 20, 70, 3, 14), cga_palette[7]);
}

TEST(FrameRenderer, CursorStaysOnTopWhenItsRowIsRedrawn) {
  TextPage page;
  FrameRenderer renderer(page);
  page.locate(6, 1, 1);
  renderer.render(all_shown);
  print_at(page, 6, 30, "x");
  page.locate(6, 1, std::nullopt);
  // Redrawing row 6 for the "x" at column 30 must paint the cursor over column 1 again, or it
  // would vanish until the next blink.
  EXPECT_TRUE(renderer.render(all_shown));
  EXPECT_EQ(cell_pixel(renderer.frame(), 6, 1, 0, 15), cga_palette[7]);
}

TEST(FrameRenderer, BlinkPhasesFollowTime) {
  using platform::blink_phases_at;
  using platform::cursor_blink_half_period_ms;
  using platform::text_blink_half_period_ms;
  // The phases depend only on the time in milliseconds: each starts shown and flips at the end of
  // each of its own half periods.
  EXPECT_EQ(blink_phases_at(0), all_shown);
  EXPECT_FALSE(blink_phases_at(cursor_blink_half_period_ms).cursor_shown);
  EXPECT_TRUE(blink_phases_at(cursor_blink_half_period_ms).text_shown);
  EXPECT_TRUE(blink_phases_at(2 * cursor_blink_half_period_ms).cursor_shown);
  EXPECT_FALSE(blink_phases_at(text_blink_half_period_ms).text_shown);
  EXPECT_TRUE(blink_phases_at(2 * text_blink_half_period_ms).text_shown);
}
