// The text page: 80 x 25 cells of a code page 437 byte and an attribute,
// the current colours and the cursor.
//
// Threads: only the program thread changes the page. The main-loop thread
// reads cells, cursor and the row marks to render frames, without a lock.
// Every word the renderer reads is therefore an atomic. A frame may show a
// print half done; the rest is marked and shows in the next frame.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

inline constexpr int page_columns = 80;
inline constexpr int page_rows = 25;
// Rows 1 to 24 scroll; row 25 never does.
inline constexpr int print_area_rows = 24;

// Bits 0 to 3 foreground, 4 to 6 background, 7 blink.
using Attribute = std::uint8_t;

struct Cell {
  std::uint8_t ch = ' ';
  Attribute attr = 7;
  bool operator==(const Cell&) const = default;
};

struct CursorState {
  int row = 1;  // 1-based
  int column = 1;
  bool visible = false;
};

class TextPage {
 public:
  TextPage();

  // Colours for later output. Foreground 0 to 31 (16 and above blink),
  // background 0 to 15 taken modulo 8. False when a value is out of range;
  // the page is then unchanged.
  bool set_colors(int foreground, int background);
  Attribute current_attribute() const { return attribute_; }

  // Every cell of all 25 rows a blank in the current colours; cursor to 1,1.
  void clear();

  // Places the cursor and/or sets its visibility (0 hidden, 1 shown); any
  // argument may be left out. False when a value is out of range. Placing
  // the cursor ends a deferred wrap.
  bool locate(std::optional<int> row, std::optional<int> column,
              std::optional<int> visibility);

  // Writes each byte as its glyph from the cursor in the current colours.
  // A byte written into column 80 defers the wrap to the next byte or line
  // end, so an 80-byte line followed by a line end moves down one row.
  void print(std::string_view bytes, bool line_end);
  // Goes to a new line when the cursor is not in column 1 and a text of
  // `length` bytes would not fit on the rest of the row.
  void fit(std::size_t length);
  // Takes back the last printed cell: the cursor moves one cell back (to
  // column 80 of the row above when it stands in column 1) and that cell
  // becomes a blank in the current colours. The line input undoes an echo
  // with it.
  void erase_back();

  // Readers, safe from any thread.
  Cell cell(int row, int column) const;
  CursorState cursor() const;
  bool wrap_pending() const { return wrap_pending_; }

  // The rows changed since the last call, one bit per row (bit 0 = row 1);
  // the marks are cleared. Called by the renderer.
  std::uint32_t take_changed_rows();
  // Marks every row changed, for a renderer that starts from nothing.
  void mark_all_changed();

 private:
  void put(int row, int column, Cell cell);
  void line_feed();
  void scroll_print_area();
  void mark_row(int row);
  void publish_cursor();

  static std::uint16_t pack(Cell c) { return std::uint16_t(c.ch | (c.attr << 8)); }
  static Cell unpack(std::uint16_t w) {
    return Cell{std::uint8_t(w & 0xFF), std::uint8_t(w >> 8)};
  }

  // Written by the program thread, read by the renderer.
  std::array<std::atomic<std::uint16_t>, page_rows * page_columns> cells_;
  std::atomic<std::uint32_t> changed_rows_{0};
  // Row, column and visibility packed in one word, so a reader never sees a
  // row from one placing and a column from another.
  std::atomic<std::uint32_t> cursor_word_{0};

  // Program thread only.
  int row_ = 1;
  int column_ = 1;
  bool visible_ = false;
  bool wrap_pending_ = false;
  Attribute attribute_ = 7;
};

static_assert(sizeof(std::atomic<std::uint16_t>) == 2,
              "a cell must stay one 16-bit word");

}  // namespace platform
