/*
 * Draws the text page into the frame and reports which rows it drew. render gathers the rows to
 * redraw: those the page marked changed, the blinking rows when the text phase turns, and the rows
 * the cursor leaves or enters. It then redraws each such row whole and lays the underline cursor
 * over it. Rows and columns count from 1 here, and row_bit maps row r to bit r - 1 of a RowMask.
 */
#include "frame_renderer.h"

#include "cga_palette.h"

namespace platform {

namespace {

constexpr RowMask row_bit(int row) { return RowMask(1) << (row - 1); }

// The underline cursor covers the two lowest scanlines but one, like the
// VGA's default cursor shape (scanlines 14 and 15 of 16).
constexpr int cursor_first_scanline = 14;
constexpr int cursor_last_scanline = 15;

}  // namespace

// At 600 ms: 600 / 533 = 1, which is odd, so blinking text is hidden; 600 / 267 = 2, which is
// even, so the cursor is shown.
BlinkPhases blink_phases_at(std::int64_t time_ms) {
  return BlinkPhases{
      .text_shown = (time_ms / text_blink_half_period_ms) % 2 == 0,
      .cursor_shown = (time_ms / cursor_blink_half_period_ms) % 2 == 0,
  };
}

FrameRenderer::FrameRenderer(TextPage& page) : page_(page) { page_.mark_all_changed(); }

RowMask FrameRenderer::render(BlinkPhases phases) {
  RowMask rows = page_.take_changed_rows();
  // rows_with_blink_ holds the blinking rows as last drawn, so a turn of the phase redraws only
  // those rows.
  if (phases.text_shown != phases_.text_shown) rows |= rows_with_blink_;

  const CursorState cursor = page_.cursor();
  const bool cursor_on = cursor.visible && phases.cursor_shown;
  const bool cursor_moved = cursor.row != drawn_cursor_.row || cursor.column != drawn_cursor_.column;
  // The old row is redrawn to wipe its underline and the new row to receive one, but only when the
  // cursor's visibility or place changed.
  if (cursor_on != cursor_drawn_ || (cursor_on && cursor_moved)) {
    if (cursor_drawn_) rows |= row_bit(drawn_cursor_.row);
    if (cursor_on) rows |= row_bit(cursor.row);
  }
  phases_ = phases;
  if (rows == 0) return rows;

  for (int row = 1; row <= page_rows; ++row) {
    if (rows & row_bit(row)) draw_row(row);
  }
  // The cursor goes on after its row, because draw_row paints over the underline's scanlines.
  if (cursor_on && (rows & row_bit(cursor.row))) draw_cursor(cursor);
  cursor_drawn_ = cursor_on;
  drawn_cursor_ = cursor;
  return rows;
}

void FrameRenderer::draw_row(int row) {
  bool any_blink = false;
  for (int column = 1; column <= page_columns; ++column) {
    const Cell cell = page_.cell(row, column);
    // Attribute bit 7 marks a blinking cell.
    any_blink = any_blink || (cell.attr & 0x80);
    draw_cell(row, column, cell);
  }
  if (any_blink) {
    rows_with_blink_ |= row_bit(row);
  } else {
    rows_with_blink_ &= ~row_bit(row);
  }
}

void FrameRenderer::draw_cell(int row, int column, Cell cell) {
  // Bit 7 means blink, so the background colour comes from bits 4 to 6 and is one of the first
  // eight palette colours.
  const Pixel background = cga_palette[(cell.attr >> 4) & 0x07];
  const bool hidden = (cell.attr & 0x80) && !phases_.text_shown;
  const Pixel foreground = hidden ? background : cga_palette[cell.attr & 0x0F];
  Pixel* line = frame_->data() + (row - 1) * glyph_height * frame_width + (column - 1) * glyph_width;
  for (int y = 0; y < glyph_height; ++y, line += frame_width) {
    const std::uint8_t bits = cp437_font[cell.ch * glyph_height + y];
    for (int x = 0; x < glyph_width; ++x) {
      line[x] = (bits & (0x80 >> x)) ? foreground : background;
    }
  }
}

void FrameRenderer::draw_cursor(const CursorState& cursor) {
  // The cursor takes its cell's foreground colour, even while a blinking cell is hidden.
  const Pixel colour = cga_palette[page_.cell(cursor.row, cursor.column).attr & 0x0F];
  Pixel* cell_origin = frame_->data() + (cursor.row - 1) * glyph_height * frame_width +
                       (cursor.column - 1) * glyph_width;
  for (int y = cursor_first_scanline; y <= cursor_last_scanline; ++y) {
    Pixel* line = cell_origin + y * frame_width;
    for (int x = 0; x < glyph_width; ++x) line[x] = colour;
  }
}

}  // namespace platform
