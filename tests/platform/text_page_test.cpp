// The text page as a program sees it through its cells and cursor: colours,
// clearing, cursor placing, printing with the deferred wrap and the scroll
// of rows 1 to 24, the fit rule, the taking back of an echo, and the row
// marks that tell the renderer what to redraw.
#include "text_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

// One bit per page row, bit r-1 standing for row r; the print-area mask covers only rows 1 to
// print_area_rows, the rows that a scroll moves.
constexpr std::uint32_t all_rows_mask = (1u << page_rows) - 1;
constexpr std::uint32_t print_area_mask = (1u << print_area_rows) - 1;

// The characters of one row as a string of page width; attributes are left out.
std::string row_text(const TextPage& page, int row) {
  std::string text;
  for (int column = 1; column <= page_columns; ++column) {
    text += char(page.cell(row, column).ch);
  }
  return text;
}

// Pads expected text with blanks to page width so that it compares with row_text; longer text is
// cut to the width.
std::string padded(std::string text) {
  text.resize(page_columns, ' ');
  return text;
}

std::vector<Cell> all_cells(const TextPage& page) {
  std::vector<Cell> cells;
  for (int row = 1; row <= page_rows; ++row) {
    for (int column = 1; column <= page_columns; ++column) {
      cells.push_back(page.cell(row, column));
    }
  }
  return cells;
}

void expect_cursor_at(const TextPage& page, int row, int column) {
  EXPECT_EQ(page.cursor().row, row);
  EXPECT_EQ(page.cursor().column, column);
}

// Row r holds 80 copies of the letter 'A' + r - 1, so a scroll shows in
// which letter a row holds.
void fill_rows_with_letters(TextPage& page) {
  for (int row = 1; row <= page_rows; ++row) {
    // Locating each row before printing ends the wrap left pending by the previous 80-byte print,
    // so filling rows 24 and 25 never scrolls.
    ASSERT_TRUE(page.locate(row, 1, std::nullopt));
    page.print(std::string(page_columns, char('A' + row - 1)), false);
  }
}

std::string letter_row(int row) { return std::string(page_columns, char('A' + row - 1)); }

TEST(TextPage, StartsAsBlanksInAttributeSevenWithHiddenCursorAtTopLeft) {
  TextPage page;
  for (int row = 1; row <= page_rows; ++row) {
    for (int column = 1; column <= page_columns; ++column) {
      ASSERT_EQ(page.cell(row, column), (Cell{' ', 7})) << row << "," << column;
    }
  }
  expect_cursor_at(page, 1, 1);
  EXPECT_FALSE(page.cursor().visible);
  EXPECT_FALSE(page.wrap_pending());
  EXPECT_EQ(page.current_attribute(), 7);
}

struct ColorCase {
  int foreground;
  int background;
  bool accepted;
  Attribute attribute;  // of later output when accepted
};

TEST(TextPage, ColoursFormTheAttributeOfLaterOutputOrAreRejected) {
  // Foreground 0 to 31 and background 0 to 15 are accepted: the foreground's low four bits become
  // bits 0-3 and values 16 to 31 also set bit 7, while only the background's low three bits reach
  // bits 4-6; for 20 on 9, 0x80 | 0x04 | 0x10 gives 0x94.
  const std::vector<ColorCase> cases = {
      {7, 0, true, 0x07},    {15, 1, true, 0x1F},   {15, 4, true, 0x4F},
      {0, 7, true, 0x70},    {14, 8, true, 0x0E},   {14, 12, true, 0x4E},
      {16, 0, true, 0x80},   {20, 9, true, 0x94},   {31, 15, true, 0xFF},
      {32, 0, false, 0},     {-1, 0, false, 0},     {99, 0, false, 0},
      {7, 16, false, 0},     {7, -1, false, 0},
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.foreground) + " on " + std::to_string(c.background));
    TextPage page;
    // Colours 2 on 3 give attribute 0x32, which a rejected call must leave in force for the next
    // output.
    ASSERT_TRUE(page.set_colors(2, 3));
    page.print("before", false);
    const std::vector<Cell> before = all_cells(page);
    const CursorState cursor_before = page.cursor();

    EXPECT_EQ(page.set_colors(c.foreground, c.background), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(all_cells(page), before);
      EXPECT_EQ(page.cursor().row, cursor_before.row);
      EXPECT_EQ(page.cursor().column, cursor_before.column);
    }
    page.print("x", false);
    const Attribute expected = c.accepted ? c.attribute : Attribute(0x32);
    // "before" fills columns 1 to 6, so the x lands in column 7.
    EXPECT_EQ(page.cell(1, 7), (Cell{'x', expected}));
    EXPECT_EQ(page.cell(1, 1).attr, 0x32) << "colours apply to later output only";
  }
}

TEST(TextPage, ClearBlanksAllRowsInCurrentColoursAndHomesTheCursor) {
  TextPage page;
  fill_rows_with_letters(page);
  ASSERT_TRUE(page.set_colors(15, 1));
  ASSERT_TRUE(page.locate(12, 40, std::nullopt));
  page.clear();
  for (int row = 1; row <= page_rows; ++row) {
    for (int column = 1; column <= page_columns; ++column) {
      ASSERT_EQ(page.cell(row, column), (Cell{' ', 0x1F})) << row << "," << column;
    }
  }
  expect_cursor_at(page, 1, 1);
}

TEST(TextPage, ClearEndsADeferredWrap) {
  TextPage page;
  page.print(std::string(page_columns, 'x'), false);
  ASSERT_TRUE(page.wrap_pending());
  page.clear();
  page.print("a", false);
  // The clear drops the pending wrap, so the a goes to row 1, column 1 and row 2 stays blank.
  EXPECT_EQ(page.cell(1, 1).ch, 'a');
  EXPECT_EQ(row_text(page, 2), padded(""));
  expect_cursor_at(page, 1, 2);
}

struct LocateCase {
  const char* name;
  std::optional<int> row;
  std::optional<int> column;
  std::optional<int> visibility;
  bool accepted;
  int row_after;
  int column_after;
  bool visible_after;
};

TEST(TextPage, LocatePlacesTheCursorWithinThePageOrIsRejected) {
  // Every case starts from row 3, column 4, cursor hidden.
  const std::nullopt_t none = std::nullopt;
  // An omitted argument keeps its current value, and one out-of-range argument rejects the whole
  // call, leaving row, column and visibility as they were, as "column alone 81" shows.
  const std::vector<LocateCase> cases = {
      {"row and column", 10, 20, none, true, 10, 20, false},
      {"bottom right corner", 25, 80, none, true, 25, 80, false},
      {"top left, shown", 1, 1, 1, true, 1, 1, true},
      {"visibility alone", none, none, 1, true, 3, 4, true},
      {"hidden alone", none, none, 0, true, 3, 4, false},
      {"row alone keeps the column", 5, none, none, true, 5, 4, false},
      {"column alone keeps the row", none, 7, none, true, 3, 7, false},
      {"column 81", 1, 81, none, false, 3, 4, false},
      {"column 0", 1, 0, none, false, 3, 4, false},
      {"column alone 81", none, 81, none, false, 3, 4, false},
      {"row 0", 0, 1, none, false, 3, 4, false},
      {"row 26", 26, 1, none, false, 3, 4, false},
      {"visibility 2", none, none, 2, false, 3, 4, false},
  };
  for (const LocateCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextPage page;
    ASSERT_TRUE(page.locate(3, 4, std::nullopt));
    EXPECT_EQ(page.locate(c.row, c.column, c.visibility), c.accepted);
    expect_cursor_at(page, c.row_after, c.column_after);
    EXPECT_EQ(page.cursor().visible, c.visible_after);
  }
}

TEST(TextPage, VisibilityStaysUntilGivenAgain) {
  TextPage page;
  // Visibility set here must survive a locate without visibility, a print and a clear.
  ASSERT_TRUE(page.locate(std::nullopt, std::nullopt, 1));
  ASSERT_TRUE(page.locate(6, 6, std::nullopt));
  page.print("text", true);
  page.clear();
  EXPECT_TRUE(page.cursor().visible);
  ASSERT_TRUE(page.locate(std::nullopt, std::nullopt, 0));
  ASSERT_TRUE(page.locate(8, 8, std::nullopt));
  EXPECT_FALSE(page.cursor().visible);
}

TEST(TextPage, LocateEndsADeferredWrap) {
  TextPage page;
  page.print(std::string(page_columns, 'x'), false);
  ASSERT_TRUE(page.wrap_pending());
  // Locate ends the pending wrap; printing y then writes at row 5, column 5, and its line end
  // moves to row 6, column 1 without touching row 2.
  ASSERT_TRUE(page.locate(5, 5, std::nullopt));
  EXPECT_FALSE(page.wrap_pending());
  page.print("y", true);
  EXPECT_EQ(page.cell(5, 5).ch, 'y');
  EXPECT_EQ(row_text(page, 2), padded("")) << "the wrap must not happen after locate";
  expect_cursor_at(page, 6, 1);
}

struct PrintCase {
  const char* name;
  int start_row;
  int start_column;
  std::vector<std::pair<std::string, bool>> prints;  // text, line end
  std::vector<std::pair<int, std::string>> rows;     // expected row texts
  int row_after;
  int column_after;
};

TEST(TextPage, PrintWritesFromTheCursorAndDefersTheWrapAtColumnEighty) {
  const std::string full(page_columns, 'x');
  // A print that fills column 80 leaves the wrap pending, and a following line end uses that
  // pending wrap, so 80 bytes and a line end move down one row, not two; an 81st byte takes the
  // wrap and lands at column 1 of the next row.
  const std::vector<PrintCase> cases = {
      {"short text stays on its row", 3, 5, {{"abc", false}}, {{3, "    abc"}, {4, ""}}, 3, 8},
      {"line end goes to column 1 of the next row", 3, 5, {{"abc", true}},
       {{3, "    abc"}, {4, ""}}, 4, 1},
      {"80 bytes and a line end move down exactly one row", 3, 1, {{full, true}},
       {{3, full}, {4, ""}, {5, ""}}, 4, 1},
      {"80 bytes then a separate line end move down one row", 3, 1,
       {{full, false}, {"", true}}, {{3, full}, {4, ""}, {5, ""}}, 4, 1},
      {"79 bytes and a line end move down one row", 3, 1, {{std::string(79, 'x'), true}},
       {{3, std::string(79, 'x')}, {4, ""}}, 4, 1},
      {"the 81st byte wraps to the next row", 3, 1, {{full + "y", false}},
       {{3, full}, {4, "y"}}, 4, 2},
      {"a byte after the deferred wrap lands on the next row", 3, 1,
       {{full, false}, {"yz", false}}, {{3, full}, {4, "yz"}}, 4, 3},
      {"a line end on row 23 does not scroll", 23, 1, {{"q", true}},
       {{22, ""}, {23, "q"}, {24, ""}}, 24, 1},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextPage page;
    ASSERT_TRUE(page.locate(c.start_row, c.start_column, std::nullopt));
    for (const auto& [text, line_end] : c.prints) page.print(text, line_end);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(row_text(page, row), padded(text)) << row;
    expect_cursor_at(page, c.row_after, c.column_after);
  }
}

TEST(TextPage, PrintInColumnEightyLeavesTheWrapPendingOnThatRow) {
  TextPage page;
  // From column 78 the bytes a, b and c fill columns 78 to 80, so the cursor stays on row 7 with
  // the wrap pending and row 8 untouched.
  ASSERT_TRUE(page.locate(7, 78, std::nullopt));
  page.print("abc", false);
  EXPECT_TRUE(page.wrap_pending());
  EXPECT_EQ(page.cursor().row, 7);
  EXPECT_EQ(page.cell(7, 80).ch, 'c');
  EXPECT_EQ(row_text(page, 8), padded(""));
}

struct ScrollCase {
  const char* name;
  int row;
  std::string text;
  bool line_end;
  std::string new_row_23;  // row 23 after the scroll
  std::string new_row_24;
  std::string new_row_25;
  int column_after;
};

TEST(TextPage, LineEndOrWrapFromTheLastRowsScrollsRowsOneToTwentyFourOnly) {
  // Moving down from row 24 or 25 scrolls rows 1 to 24 up by one and leaves the cursor on row 24,
  // while row 25 keeps its text; in the wrap case 80 z bytes fill row 24, the 81st scrolls that
  // row up to 23 and lands on the new row 24 at column 1, leaving the cursor at column 2.
  const std::string z81(81, 'z');
  const std::vector<ScrollCase> cases = {
      {"line end on row 24", 24, "z", true, "z" + letter_row(24).substr(1), "",
       letter_row(25), 1},
      {"80 bytes and a line end on row 24", 24, std::string(80, 'z'), true,
       std::string(80, 'z'), "", letter_row(25), 1},
      {"wrap past column 80 on row 24", 24, z81, false, std::string(80, 'z'), "z",
       letter_row(25), 2},
      {"line end on row 25", 25, "z", true, letter_row(24), "",
       "z" + letter_row(25).substr(1), 1},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextPage page;
    fill_rows_with_letters(page);
    ASSERT_TRUE(page.locate(c.row, 1, std::nullopt));
    page.print(c.text, c.line_end);
    for (int row = 1; row <= 22; ++row) {
      EXPECT_EQ(row_text(page, row), letter_row(row + 1)) << "row " << row;
    }
    EXPECT_EQ(row_text(page, 23), padded(c.new_row_23));
    EXPECT_EQ(row_text(page, 24), padded(c.new_row_24));
    EXPECT_EQ(row_text(page, 25), padded(c.new_row_25)) << "row 25 never scrolls";
    EXPECT_EQ(page.cursor().column, c.column_after);
    EXPECT_EQ(page.cursor().row, 24);
  }
}

TEST(TextPage, ScrolledInRowIsBlank) {
  TextPage page;
  fill_rows_with_letters(page);
  ASSERT_TRUE(page.set_colors(15, 1));
  ASSERT_TRUE(page.locate(24, 1, std::nullopt));
  // An empty print with a line end from row 24 scrolls once without writing anything.
  page.print("", true);
  for (int column = 1; column <= page_columns; ++column) {
    ASSERT_EQ(page.cell(24, column).ch, ' ') << column;
  }
}

struct FitCase {
  int column;
  std::size_t length;
  bool new_line;
};

TEST(TextPage, FitGoesToANewLineOnlyWhenNotInColumnOneAndTheTextWouldNotFit) {
  // A new line comes when the column is above 1 and column + length - 1 passes 80: 70 and 11 end
  // at 80 and fit, while 70 and 12 reach 81 and move; column 1 and length 0 never move.
  const std::vector<FitCase> cases = {
      {1, 200, false}, {1, 80, false},  {70, 11, false}, {70, 12, true},
      {80, 1, false},  {80, 2, true},   {41, 40, false}, {41, 41, true},
      {5, 0, false},   {2, 79, false},  {2, 80, true},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column) + ", " + std::to_string(c.length) +
                 " bytes");
    TextPage page;
    ASSERT_TRUE(page.locate(5, c.column, std::nullopt));
    page.fit(c.length);
    if (c.new_line) {
      expect_cursor_at(page, 6, 1);
    } else {
      expect_cursor_at(page, 5, c.column);
    }
    // Fit only moves the cursor; no cell is written.
    for (int row = 1; row <= page_rows; ++row) ASSERT_EQ(row_text(page, row), padded(""));
  }
}

TEST(TextPage, FitOnRowTwentyFourScrolls) {
  TextPage page;
  fill_rows_with_letters(page);
  ASSERT_TRUE(page.locate(24, 75, std::nullopt));
  // Column 75 plus 10 bytes would end at 84, so the new line from row 24 scrolls: row 24's letters
  // move to row 23 and row 24 turns blank.
  page.fit(10);
  expect_cursor_at(page, 24, 1);
  EXPECT_EQ(row_text(page, 23), letter_row(24));
  EXPECT_EQ(row_text(page, 24), padded(""));
  EXPECT_EQ(row_text(page, 25), letter_row(25));
}

TEST(TextPage, EraseBackBlanksTheLastPrintedCellInCurrentColours) {
  TextPage page;
  ASSERT_TRUE(page.locate(3, 1, std::nullopt));
  page.print("abc", false);
  ASSERT_TRUE(page.set_colors(15, 1));
  // The blanked cell takes the current attribute 0x1F, not the 0x07 the c was printed in, and the
  // cursor steps back to column 3.
  page.erase_back();
  EXPECT_EQ(row_text(page, 3), padded("ab"));
  EXPECT_EQ(page.cell(3, 3), (Cell{' ', 0x1F}));
  expect_cursor_at(page, 3, 3);
}

TEST(TextPage, EraseBackCrossesARowStart) {
  TextPage page;
  ASSERT_TRUE(page.locate(4, 79, std::nullopt));
  // From column 79, a and b fill columns 79 and 80, and c and d wrap onto row 5, columns 1 and 2.
  page.print("abcd", false);
  ASSERT_EQ(row_text(page, 5), padded("cd"));
  page.erase_back();
  expect_cursor_at(page, 5, 2);
  page.erase_back();
  expect_cursor_at(page, 5, 1);
  EXPECT_EQ(row_text(page, 5), padded(""));
  // From column 1 the erase goes back to column 80 of the row above and blanks the b there.
  page.erase_back();
  expect_cursor_at(page, 4, 80);
  EXPECT_EQ(page.cell(4, 80).ch, ' ');
  EXPECT_EQ(page.cell(4, 79).ch, 'a');
  page.print("Z", false);
  EXPECT_EQ(page.cell(4, 80).ch, 'Z');
  EXPECT_EQ(row_text(page, 5), padded("")) << "the reprinted byte defers its wrap again";
}

TEST(TextPage, EraseBackWithAPendingWrapTakesBackColumnEighty) {
  TextPage page;
  ASSERT_TRUE(page.locate(6, 78, std::nullopt));
  page.print("abc", false);
  ASSERT_TRUE(page.wrap_pending());
  // With the wrap pending at column 80, erasing blanks that column and drops the pending wrap,
  // while the cursor stays in column 80.
  page.erase_back();
  EXPECT_FALSE(page.wrap_pending());
  expect_cursor_at(page, 6, 80);
  EXPECT_EQ(page.cell(6, 80).ch, ' ');
  EXPECT_EQ(page.cell(6, 79).ch, 'b');
  page.print("X", false);
  EXPECT_EQ(page.cell(6, 80).ch, 'X');
  EXPECT_EQ(page.cell(6, 79).ch, 'b');
  EXPECT_EQ(row_text(page, 7), padded(""));
}

struct MarkCase {
  const char* name;
  std::function<void(TextPage&)> change;
  std::uint32_t must_be_marked;
  std::uint32_t must_not_be_marked;
};

TEST(TextPage, ChangedRowsAreMarkedUntilTaken) {
  // Maps row r to bit r-1 of the mask returned by take_changed_rows.
  auto bit = [](int row) { return 1u << (row - 1); };
  // From column 78, "abcde" puts a, b and c on row 3 and d and e on row 4, so both rows are
  // marked; erasing from row 9 marks only row 9.
  const std::vector<MarkCase> cases = {
      {"print on one row",
       [](TextPage& p) { (void)p.locate(3, 1, std::nullopt); p.print("abc", false); },
       bit(3), all_rows_mask & ~bit(3)},
      {"print wrapping onto the next row",
       [](TextPage& p) { (void)p.locate(3, 78, std::nullopt); p.print("abcde", false); },
       bit(3) | bit(4), all_rows_mask & ~(bit(3) | bit(4))},
      {"erase back", [](TextPage& p) { (void)p.locate(9, 5, std::nullopt); p.erase_back(); },
       bit(9), bit(10)},
      {"clear", [](TextPage& p) { p.clear(); }, all_rows_mask, 0},
      {"scroll", [](TextPage& p) { (void)p.locate(24, 1, std::nullopt); p.print("", true); },
       print_area_mask, 0},
      {"all marked for a new renderer", [](TextPage& p) { p.mark_all_changed(); },
       all_rows_mask, 0},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextPage page;
    (void)page.take_changed_rows();
    c.change(page);
    const std::uint32_t marked = page.take_changed_rows();
    // Every must_be_marked row is set and every must_not_be_marked row is clear; other rows may be
    // either.
    EXPECT_EQ(marked & c.must_be_marked, c.must_be_marked);
    EXPECT_EQ(marked & c.must_not_be_marked, 0u);
    EXPECT_EQ(page.take_changed_rows(), 0u) << "taking the marks clears them";
  }
}

}  // namespace
}  // namespace platform
