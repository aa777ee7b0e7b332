// The menu screen against the picture of what the user must see, cell by
// cell: characters and colours.
#include <gtest/gtest.h>

#include "console_harness.h"
#include "expected_menu.h"

namespace scan_console_test {
namespace {

constexpr platform::Attribute white_on_blue = 0x1F;
constexpr platform::Attribute white_on_red = 0x4F;

// Colours depend on position alone, so every cell of all 25 rows is expected in one of these two
// attributes, the blank rows below the prompt included.
platform::Attribute expected_attribute(int row, int column) {
  return expected_menu::in_a_bar(row, column) ? white_on_red : white_on_blue;
}

// ASSERT inside this helper returns only from the helper, so a fixture row of the wrong width
// stops the comparison without ending the test.
void expect_menu(const Console& console) {
  for (int row = 1; row <= 25; ++row) {
    const std::string want = expected_menu::row(row);
    ASSERT_EQ(want.size(), 80u) << "fixture row " << row;
    for (int column = 1; column <= 80; ++column) {
      // A '?' cell skips only the character check; its attribute is still compared below, so the
      // notice bar must be red whatever its wording.
      if (want[column - 1] != '?') {
        EXPECT_EQ(console.text(row, column, 1)[0], want[column - 1])
            << "row " << row << " column " << column;
      }
      EXPECT_EQ(console.attribute(row, column), expected_attribute(row, column))
          << "row " << row << " column " << column;
    }
  }
}

// The single action runs at the first wait, the prompt; with the script then used up, the harness
// asks the program to stop.
TEST(MenuScreen, MatchesThePictureCellByCell) {
  Console console;
  console.run({[](Console& c) {
    ASSERT_TRUE(c.at_prompt());
    expect_menu(c);
  }});
}

// Each of the 78 cells between the borders must be a blank or above, so no control byte shows, and
// at least one must be non-blank.
TEST(MenuScreen, NoticeBarIsOneLineOfPrintableText) {
  Console console;
  console.run({[](Console& c) {
    const std::string notice = c.text(19, 2, 78);
    for (const char ch : notice) EXPECT_GE(std::uint8_t(ch), 0x20);
    EXPECT_NE(notice.find_first_not_of(' '), std::string::npos);
  }});
}

// The prompt text " > Select an option: " is 21 columns long, so input starts at column 22 of row
// 21.
TEST(MenuScreen, PromptWaitsRightAfterItsText) {
  Console console;
  console.run({[](Console& c) {
    const auto cursor = c.cursor();
    EXPECT_EQ(cursor.row, 21);
    EXPECT_EQ(cursor.column, 22);
    EXPECT_TRUE(cursor.visible);
  }});
}

// The caption must be set by the time of the first prompt; after a directory scan, the Enter that
// ends the pause, and a return to the prompt, no new caption is expected.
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
  // The four actions run at four waits in turn: the first prompt, the prompt after the unchosen
  // "xyz", the end pause after the disk check, and the prompt again.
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
