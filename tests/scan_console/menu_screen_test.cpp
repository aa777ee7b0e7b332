// The menu screen against the picture of what the user must see, cell by
// cell: characters and colours.
#include <gtest/gtest.h>

#include <map>

#include "console_harness.h"

namespace scan_console_test {
namespace {

// The menu as it must look with the prompt printed, drawn with Unicode box
// characters. Row 19 carries the notice bar, whose wording is checked apart.
const char* const expected_menu[25] = {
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
  static const std::map<std::string, char> box = {
      {"┌", '\xDA'}, {"┐", '\xBF'}, {"└", '\xC0'}, {"┘", '\xD9'}, {"─", '\xC4'},
      {"│", '\xB3'}, {"├", '\xC3'}, {"┤", '\xB4'}, {"┬", '\xC2'}, {"┴", '\xC1'}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    if (std::uint8_t(utf8[i]) < 0x80) {
      out.push_back(utf8[i++]);
      continue;
    }
    out.push_back(box.at(std::string(utf8.substr(i, 3))));
    i += 3;
  }
  return out;
}

constexpr platform::Attribute white_on_blue = 0x1F;
constexpr platform::Attribute white_on_red = 0x4F;

platform::Attribute expected_attribute(int row, int column) {
  const bool bar = (row == 2 || row == 19) && column >= 2 && column <= 79;
  return bar ? white_on_red : white_on_blue;
}

void expect_menu(const Console& console) {
  for (int row = 1; row <= 25; ++row) {
    const std::string want = to_cp437(expected_menu[row - 1]);
    ASSERT_EQ(want.size(), 80u) << "fixture row " << row;
    for (int column = 1; column <= 80; ++column) {
      if (want[column - 1] != '?') {
        EXPECT_EQ(console.text(row, column, 1)[0], want[column - 1])
            << "row " << row << " column " << column;
      }
      EXPECT_EQ(console.attribute(row, column), expected_attribute(row, column))
          << "row " << row << " column " << column;
    }
  }
}

TEST(MenuScreen, MatchesThePictureCellByCell) {
  Console console;
  console.run({[](Console& c) {
    ASSERT_TRUE(c.at_prompt());
    expect_menu(c);
  }});
}

TEST(MenuScreen, NoticeBarIsOneLineOfPrintableText) {
  Console console;
  console.run({[](Console& c) {
    const std::string notice = c.text(19, 2, 78);
    for (const char ch : notice) EXPECT_GE(std::uint8_t(ch), 0x20);
    EXPECT_NE(notice.find_first_not_of(' '), std::string::npos);
  }});
}

TEST(MenuScreen, PromptWaitsRightAfterItsText) {
  Console console;
  console.run({[](Console& c) {
    const auto cursor = c.cursor();
    EXPECT_EQ(cursor.row, 21);
    EXPECT_EQ(cursor.column, 22);
    EXPECT_TRUE(cursor.visible);
  }});
}

TEST(MenuScreen, CaptionIsSetOnceBeforeTheMenu) {
  Console console;
  console.run({[](Console& c) {
                 const std::string* caption = c.title.take_if_changed();
                 ASSERT_NE(caption, nullptr);
                 EXPECT_EQ(*caption, "VESTRAMOK Ver 2.0");
                 c.type("d\r");
               },
               [](Console& c) { c.type("\r"); },
               [](Console& c) { EXPECT_EQ(c.title.take_if_changed(), nullptr); }});
}

// An answer that chooses nothing, and a finished scan, both give the very
// same screen again: nothing typed before is left on it.
TEST(MenuScreen, IsDrawnAfreshAfterAnAnswerAndAfterAScan) {
  Console console;
  std::vector<platform::Cell> first;
  console.run({[&](Console& c) {
                 first = c.cells();
                 c.type("xyz\r");
               },
               [&](Console& c) {
                 EXPECT_EQ(c.cells(), first);
                 c.type("h\r");
               },
               [&](Console& c) {
                 ASSERT_TRUE(c.at_end_pause());
                 c.type(" ");
               },
               [&](Console& c) {
                 EXPECT_TRUE(c.at_prompt());
                 EXPECT_EQ(c.cells(), first);
               }});
}

}  // namespace
}  // namespace scan_console_test
