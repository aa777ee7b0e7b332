/*
 * Turns a hand-drawn picture of the menu, kept as UTF-8 text, into the 80-byte code page 437 rows
 * the page holds, and tells which cells take the bar colours. row() picks one picture line and
 * passes it through to_cp437, which copies plain ASCII bytes and swaps each three-byte box glyph
 * for its one byte from the table. in_a_bar answers from the position alone. No state is kept
 * beyond the constant picture and the table built on first use.
 */
#include "expected_menu.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

namespace expected_menu {

namespace {

// The menu as it must look with the prompt printed, drawn with Unicode box
// characters. Row 19 carries the notice bar, whose wording is checked apart.
const char* const picture[25] = {
    "┌──────────────────────────────────────────────────────────────────────────────┐",
    "│                             -[VESTRAMOK Ver 2.0]-                            │",
    "├──────────────────────────────────────┬───────────────────────────────────────┤",
    "│                                      │                                       │",
    "│  [F] Full Scan                       │                                       │",
    "│                                      │                                       │",
    "│  [S] System Information              │                                       │",
    "│  [T] Task Manager                    │                                       │",
    "│  [N] Network                         │                                       │",
    "│  [D] Directory and Files             │                                       │",
    "│  [H] Hard Disk Scan                  │                                       │",
    "│                                      │                                       │",
    "│  [Q] Quit                            │                                       │",
    "│                                      │                                       │",
    "├──────────────────────────────────────┴───────────────────────────────────────┤",
    "│ ATTENTION ! For a full scan run the program as administrator.                │",
    "│             Places this program in the main root. [DRIVE:\\VESTRAMOK.EXE]     │",
    "├──────────────────────────────────────────────────────────────────────────────┤",
    "│??????????????????????????????????????????????????????????????????????????????│",
    "└──────────────────────────────────────────────────────────────────────────────┘",
    " > Select an option:                                                            ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
};

// The code page 437 byte of each glyph used above.
std::string to_cp437(std::string_view utf8) {
  // Built once, on the first call; each key is the full three-byte UTF-8 form of one glyph, so a
  // lookup needs exactly those three bytes.
  static const std::map<std::string, char> box = {
      {"┌", '\xDA'}, {"┐", '\xBF'}, {"└", '\xC0'}, {"┘", '\xD9'}, {"─", '\xC4'},
      {"│", '\xB3'}, {"├", '\xC3'}, {"┤", '\xB4'}, {"┬", '\xC2'}, {"┴", '\xC1'}};
  std::string out;
  // The index moves by one for an ASCII byte and by three for a glyph, so each step writes one
  // output byte, one screen column.
  for (std::size_t i = 0; i < utf8.size();) {
    // Bytes below 0x80 stand for themselves: letters, blanks, the '?' placeholders and the single
    // backslash that "\\" yields in the source.
    if (std::uint8_t(utf8[i]) < 0x80) {
      out.push_back(utf8[i++]);
      continue;
    }
    // Any other byte is taken as the start of a three-byte glyph; at() throws std::out_of_range
    // for a sequence missing from the table, so a new glyph drawn in the picture without an entry
    // fails loudly. A row of 80 glyphs, 240 bytes in, gives 80 bytes out.
    out.push_back(box.at(std::string(utf8.substr(i, 3))));
    i += 3;
  }
  return out;
}

}  // namespace

// The picture is indexed from 0 and rows from 1, so row must lie between 1 and 25.
std::string row(int row) { return to_cp437(picture[row - 1]); }

// Columns 1 and 80 hold the frame's border glyphs, so only columns 2 to 79 count as inside; row 2
// is the title bar and row 19 the notice bar.
bool in_a_bar(int row, int column) {
  return (row == 2 || row == 19) && column >= 2 && column <= 79;
}

}  // namespace expected_menu
