/*
 * Holds the page as one atomic 16-bit word per cell, with the character in the low byte and the
 * attribute in the high byte, plus a bitmask of changed rows and a packed cursor word for the
 * renderer. Only the program thread moves the cursor. Each write marks its row after storing the
 * cell, and each public call that moves the cursor ends by publishing it.
 */
#include "text_page.h"

namespace platform {

namespace {

// Bits 0 to 24 are set, one per row, so all 25 rows fit in the 32-bit mask.
constexpr std::uint32_t all_rows_mask = (1u << page_rows) - 1;

// Row and column are 1-based: row 2, column 1 gives index 80.
int index_of(int row, int column) { return (row - 1) * page_columns + (column - 1); }

}  // namespace

TextPage::TextPage() {
  for (auto& c : cells_) c.store(pack(Cell{}), std::memory_order_relaxed);
  // The first frame then draws every row. Publishing also replaces the zero cursor word, which
  // would read as row 0, with row 1, column 1, hidden.
  mark_all_changed();
  publish_cursor();
}

bool TextPage::set_colors(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) return false;
  // Foreground 20 with background 9 gives 0x80 | 0x10 | 4 = 0x94.
  const int blink = foreground >= 16 ? 0x80 : 0;
  attribute_ = Attribute(blink | ((background % 8) << 4) | (foreground % 16));
  return true;
}

void TextPage::clear() {
  const std::uint16_t blank = pack(Cell{' ', attribute_});
  for (auto& c : cells_) c.store(blank, std::memory_order_relaxed);
  changed_rows_.fetch_or(all_rows_mask, std::memory_order_release);
  row_ = 1;
  column_ = 1;
  wrap_pending_ = false;
  publish_cursor();
}

bool TextPage::locate(std::optional<int> row, std::optional<int> column,
                      std::optional<int> visibility) {
  if (row && (*row < 1 || *row > page_rows)) return false;
  if (column && (*column < 1 || *column > page_columns)) return false;
  if (visibility && *visibility != 0 && *visibility != 1) return false;
  if (row) row_ = *row;
  if (column) column_ = *column;
  if (row || column) wrap_pending_ = false;
  if (visibility) visible_ = *visibility == 1;
  publish_cursor();
  return true;
}

void TextPage::print(std::string_view bytes, bool line_end) {
  for (const char byte : bytes) {
    if (wrap_pending_) line_feed();
    put(row_, column_, Cell{std::uint8_t(byte), attribute_});
    if (column_ == page_columns)
      wrap_pending_ = true;
    else
      ++column_;
  }
  if (line_end) line_feed();
  publish_cursor();
}

void TextPage::fit(std::size_t length) {
  // With a wrap pending there is no room. At column 75 the room is 6, so a 7-byte text starts a
  // new line; from column 1 it never does, since no row would hold it.
  const std::size_t room = wrap_pending_ ? 0 : std::size_t(page_columns - column_ + 1);
  if (column_ == 1 || length <= room) return;
  line_feed();
  publish_cursor();
}

void TextPage::erase_back() {
  // A pending wrap leaves the cursor on the cell just printed in column 80, so only the flag is
  // cleared before that cell is blanked. At row 1, column 1 nothing changes.
  if (wrap_pending_) {
    wrap_pending_ = false;
  } else if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = page_columns;
  } else {
    return;
  }
  put(row_, column_, Cell{' ', attribute_});
  publish_cursor();
}

Cell TextPage::cell(int row, int column) const {
  return unpack(cells_[index_of(row, column)].load(std::memory_order_relaxed));
}

CursorState TextPage::cursor() const {
  const std::uint32_t w = cursor_word_.load(std::memory_order_relaxed);
  // Bits 0 to 7 hold the row, 8 to 15 the column and bit 16 the visibility, as publish_cursor
  // packs them.
  return CursorState{int(w & 0xFF), int((w >> 8) & 0xFF), (w >> 16) != 0};
}

// The marks are set with release after the cells are written and taken with
// acquire, so a renderer that sees a row's mark also sees its new cells.
std::uint32_t TextPage::take_changed_rows() {
  return changed_rows_.exchange(0, std::memory_order_acquire);
}

void TextPage::mark_all_changed() {
  changed_rows_.fetch_or(all_rows_mask, std::memory_order_release);
}

void TextPage::put(int row, int column, Cell c) {
  cells_[index_of(row, column)].store(pack(c), std::memory_order_relaxed);
  mark_row(row);
}

// A line end from row 24 or below scrolls the print area; the cursor then
// stands in column 1 of row 24, the last row of the print area.
void TextPage::line_feed() {
  wrap_pending_ = false;
  column_ = 1;
  // A cursor placed on row 25 also scrolls here and lands on row 24.
  if (row_ >= print_area_rows) {
    scroll_print_area();
    row_ = print_area_rows;
  } else {
    ++row_;
  }
}

void TextPage::scroll_print_area() {
  for (int row = 1; row < print_area_rows; ++row)
    for (int column = 1; column <= page_columns; ++column)
      cells_[index_of(row, column)].store(
          cells_[index_of(row + 1, column)].load(std::memory_order_relaxed),
          std::memory_order_relaxed);
  const std::uint16_t blank = pack(Cell{' ', attribute_});
  for (int column = 1; column <= page_columns; ++column)
    cells_[index_of(print_area_rows, column)].store(blank, std::memory_order_relaxed);
  // Only bits 0 to 23 are marked, since row 25 never moves.
  changed_rows_.fetch_or((1u << print_area_rows) - 1, std::memory_order_release);
}

void TextPage::mark_row(int row) {
  changed_rows_.fetch_or(1u << (row - 1), std::memory_order_release);
}

void TextPage::publish_cursor() {
  cursor_word_.store(std::uint32_t(row_) | (std::uint32_t(column_) << 8) |
                         (std::uint32_t(visible_) << 16),
                     std::memory_order_relaxed);
}

}  // namespace platform
