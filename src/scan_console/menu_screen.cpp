/*
 * Draws the menu page. It clears the page in bright white on blue and prints twenty 80-byte box
 * rows, built once and kept in a static, from top to bottom. Two red bars are then laid over rows
 * 2 and 19 for the banner and the notice. Each drawing step is followed by a step boundary with a
 * fixed line number from 2 to 26. The page ends with the cursor at row 21, column 1, and the
 * colours back to bright white on blue, ready for the prompt.
 */
#include "menu_screen.h"

#include <string_view>

namespace scan_console {

namespace {

constexpr int bright_white = 15;
constexpr int blue = 1;
constexpr int red = 4;

// Code page 437 line characters.
constexpr char top_left = '\xDA';
constexpr char top_right = '\xBF';
constexpr char bottom_left = '\xC0';
constexpr char bottom_right = '\xD9';
constexpr char horizontal = '\xC4';
constexpr char vertical = '\xB3';
constexpr char tee_right = '\xC3';
constexpr char tee_left = '\xB4';
constexpr char tee_down = '\xC2';
constexpr char tee_up = '\xC1';

// An 80-column row is 78 inside plus the two edges; the panels split the inside as 38 + 1 divider
// + 39 = 78.
constexpr int inner_width = 78;
constexpr int left_panel_width = 38;
constexpr int status_panel_width = 39;

constexpr std::string_view banner_text = "-[VESTRAMOK Ver 2.0]-";
constexpr std::string_view notice_text =
    "         Reports are saved beside the program and opened in Notepad.          ";
static_assert(notice_text.size() == inner_width);

// Pads with blanks or cuts to exactly width bytes, e.g. "ab" at width 4 gives "ab  ".
std::string padded(std::string_view text, int width) {
  std::string s(text);
  s.resize(std::size_t(width), ' ');
  return s;
}

// ├──┬──┤ style rules, and rows with one text across the whole inside.
std::string rule(char left, char right) {
  return left + std::string(inner_width, horizontal) + right;
}
std::string split_rule(char left, char middle, char right) {
  return left + std::string(left_panel_width, horizontal) + middle +
         std::string(status_panel_width, horizontal) + right;
}
std::string full_row(int indent, std::string_view text) {
  return vertical + padded(std::string(std::size_t(indent), ' ') + std::string(text), inner_width) +
         vertical;
}
// A row of the two panels: a menu entry (or nothing) left, the empty status
// panel right.
std::string panel_row(std::string_view entry) {
  // Entries sit two blanks in from the left edge; an empty entry gives a blank panel row.
  const std::string left = entry.empty() ? "" : "  " + std::string(entry);
  return vertical + padded(left, left_panel_width) + vertical +
         std::string(status_panel_width, ' ') + vertical;
}

std::array<std::string, 20> build_box_lines() {
  return {
      rule(top_left, top_right),                    // 1
      full_row(0, ""),                              // 2, under the banner
      split_rule(tee_right, tee_down, tee_left),    // 3
      panel_row(""),                                // 4
      panel_row("[F] Full Scan"),                   // 5
      panel_row(""),                                // 6
      panel_row("[S] System Information"),          // 7
      panel_row("[T] Task Manager"),                // 8
      panel_row("[N] Network"),                     // 9
      panel_row("[D] Directory and Files"),         // 10
      panel_row("[H] Hard Disk Scan"),              // 11
      panel_row(""),                                // 12
      panel_row("[Q] Quit"),                        // 13
      panel_row(""),                                // 14
      split_rule(tee_right, tee_up, tee_left),      // 15
      full_row(1, "ATTENTION ! For a full scan run the program as administrator."),   // 16
      full_row(13, "Places this program in the main root. [DRIVE:\\VESTRAMOK.EXE]"),  // 17
      rule(tee_right, tee_left),                    // 18
      full_row(0, ""),                              // 19, under the notice
      rule(bottom_left, bottom_right),              // 20
  };
}

// 29 blanks, the 21-byte banner text and 28 blanks make the 78 bytes of a bar.
std::string banner() { return std::string(29, ' ') + std::string(banner_text) + std::string(28, ' '); }

void print_line(platform::Runtime& rt, std::string_view text) {
  rt.text_print_fit(text);
  rt.text_print(text, true);
}

// A bar over columns 2 to 79 of a box row, red, so the box's edges stay blue.
void draw_bar(platform::Runtime& rt, unsigned line, int row, std::string_view text) {
  // Starting at column 2 with a 78-byte text covers columns 2 to 79, leaving the blue edges in
  // columns 1 and 80.
  rt.text_locate(row, 2);
  rt.step_boundary(line);
  rt.text_color(bright_white, red);
  rt.step_boundary(line);
  print_line(rt, text);
  rt.step_boundary(line);
}

}  // namespace

// Built on first use and shared by every later call.
const std::array<std::string, 20>& menu_box_lines() {
  static const std::array<std::string, 20> lines = build_box_lines();
  return lines;
}

void draw_menu(platform::Runtime& rt) {
  rt.step_boundary(2);
  rt.text_color(bright_white, blue);
  rt.step_boundary(2);
  rt.text_clear();
  rt.step_boundary(3);
  // The twenty rows get boundaries 4 to 23; the bars then use 24 and 25.
  unsigned line = 4;
  for (const std::string& box_line : menu_box_lines()) {
    print_line(rt, box_line);
    rt.step_boundary(line++);
  }
  static const std::string banner_line = banner();
  draw_bar(rt, 24, 2, banner_line);
  draw_bar(rt, 25, 19, notice_text);
  rt.text_locate(21, 1);
  rt.step_boundary(26);
  rt.text_color(bright_white, blue);
  rt.step_boundary(26);
}

}  // namespace scan_console
