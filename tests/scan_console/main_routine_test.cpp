// The menu cycle: what a typed line chooses, what happens to keys typed
// while a scan runs, and how the routine stops.
#include <gtest/gtest.h>

#include <algorithm>

#include "console_harness.h"

namespace scan_console_test {
namespace {

using platform::SpecialKey;

enum class Outcome { Menu, Quit, Full, System, Task, Network, Directory, Disk };

// Which scan ran, told by its first two command lines.
Outcome scan_from(const std::vector<std::string>& lines) {
  if (lines.empty()) return Outcome::Menu;
  const std::string& first = lines[0];
  if (first == "cmd /c  cd\\")
    return lines.at(1) == "cmd /c  systeminfo > log_01.$tmp" ? Outcome::Full : Outcome::Directory;
  if (first == "cmd /c  systeminfo > log_01.$tmp") return Outcome::System;
  if (first == "cmd /c  tasklist /v > log_09.$tmp") return Outcome::Task;
  if (first == "cmd /c  netstat -a > log_11.$tmp") return Outcome::Network;
  if (first == "cmd /c  chkdsk > vsmk-disk.txt") return Outcome::Disk;
  return Outcome::Menu;
}

// Types `line` at the first prompt and tells what it led to.
Outcome outcome_of(const std::string& typed) {
  Console console;
  bool back_at_menu = false;
  console.run({[&](Console& c) { c.type(typed); },
               [&](Console& c) {
                 back_at_menu = c.at_prompt();
                 if (c.at_end_pause()) c.type(" ");
               }});
  if (console.quit) return Outcome::Quit;
  const Outcome ran = scan_from(console.commands());
  if (ran == Outcome::Menu) {
    EXPECT_TRUE(back_at_menu) << "typed: " << typed;
  }
  return ran;
}

TEST(MainRoutine, DispatchesTheTypedLine) {
  const struct {
    std::string typed;
    Outcome outcome;
  } cases[] = {
      {"f\r", Outcome::Full},      {"F\r", Outcome::Full},
      {"s\r", Outcome::System},    {"S\r", Outcome::System},
      {"t\r", Outcome::Task},      {"T\r", Outcome::Task},
      {"n\r", Outcome::Network},   {"N\r", Outcome::Network},
      {"d\r", Outcome::Directory}, {"D\r", Outcome::Directory},
      {"h\r", Outcome::Disk},      {"H\r", Outcome::Disk},
      {"q\r", Outcome::Quit},      {"Q\r", Outcome::Quit},
      // Only the one letter alone chooses.
      {" s\r", Outcome::Menu},     {"s \r", Outcome::Menu},
      {"ss\r", Outcome::Menu},     {"Q \r", Outcome::Menu},
      {"quit\r", Outcome::Menu},   {"\r", Outcome::Menu},
      {"1\r", Outcome::Menu},      {"9\r", Outcome::Menu},
      {"x\r", Outcome::Menu},
      // Quoted fields: the quotes are not stored.
      {"\"s\"\r", Outcome::System}, {"\"s\r", Outcome::System},
      // Nothing is accepted after the closing quote.
      {"\"s\"x\r", Outcome::System},
      // A comma outside quotes is taken back at once; inside, it is stored.
      {"s,\r", Outcome::System},   {",q\r", Outcome::Quit},
      {"\"s,\r", Outcome::Menu},
      // Backspace edits the line before it is taken.
      {"x\bq\r", Outcome::Quit},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome_of(c.typed), c.outcome) << "typed: " << c.typed;
}

TEST(MainRoutine, KeysWithoutACharacterChangeNothingAtThePrompt) {
  Console console;
  console.run({[](Console& c) {
                 c.type("s");
                 c.press(SpecialKey::Up);
                 c.press(SpecialKey::F1);
                 c.press(SpecialKey::PageDown);
                 c.type("\r");
               },
               [](Console& c) { EXPECT_TRUE(c.at_end_pause()); }});
  EXPECT_EQ(scan_from(console.commands()), Outcome::System);
}

// The ring holds 15 keys at a time, so a long line is typed in pieces, one
// piece each time the prompt waits.
std::vector<WaitAction> typing(const std::string& keys) {
  std::vector<WaitAction> pieces;
  for (std::size_t i = 0; i < keys.size(); i += 15)
    pieces.push_back([piece = keys.substr(i, 15)](Console& c) { c.type(piece); });
  return pieces;
}

std::vector<WaitAction> then(std::vector<WaitAction> first, std::vector<WaitAction> rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

TEST(MainRoutine, LineStopsTakingBytesAt255AndRedrawsTheMenu) {
  Console console;
  console.run(then(typing(std::string(260, 'a')),
                   {[](Console& c) {
                      // 255 bytes from column 22 of row 21 end in column 36 of row 24.
                      EXPECT_EQ(c.text(24, 1, 37), std::string(36, 'a') + " ");
                      EXPECT_EQ(c.cursor().row, 24);
                      EXPECT_EQ(c.cursor().column, 37);
                      c.type("\r");
                    },
                    [](Console& c) { EXPECT_TRUE(c.at_prompt()); }}));
  EXPECT_TRUE(console.commands().empty());
}

// The page as it must be after a line end on row 24: rows 2 to 24 moved up
// one row, a blank row 24 in the colours of the prompt, row 25 kept.
std::vector<platform::Cell> scrolled(std::vector<platform::Cell> page) {
  constexpr int columns = platform::page_columns;
  std::copy(page.begin() + columns, page.begin() + 24 * columns, page.begin());
  std::fill(page.begin() + 23 * columns, page.begin() + 24 * columns,
            platform::Cell{' ', 0x1F});
  return page;
}

// The echo runs on from column 22 of row 21: 219 bytes fill rows 21 to 23
// exactly, the 220th reaches row 24, and the Enter that ends such a line
// scrolls rows 1 to 24 up one row. The program is paused as Enter is typed,
// so that it holds at the step boundary after the line, before the menu is
// drawn again.
TEST(MainRoutine, EnterScrollsThePageOnlyAfterALineThatReachesRow24) {
  const struct {
    int length;
    bool scrolls;
  } cases[] = {{219, false}, {220, true}, {255, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    Console console;
    std::vector<platform::Cell> before_enter;
    console.run(then(typing(std::string(std::size_t(c.length), 'b')),
                     {[&](Console& at_prompt) {
                        EXPECT_EQ(at_prompt.text(23, 80, 1), "b");
                        EXPECT_EQ(at_prompt.text(24, 1, 1), c.scrolls ? "b" : " ");
                        before_enter = at_prompt.cells();
                        at_prompt.signals.paused = true;
                        at_prompt.type("\r");
                      },
                      [&](Console& paused) {
                        EXPECT_FALSE(paused.cursor().visible) << "not past the line input";
                        EXPECT_EQ(paused.cells(), c.scrolls ? scrolled(before_enter) : before_enter);
                        EXPECT_EQ(paused.cursor().row, 24);
                        EXPECT_EQ(paused.cursor().column, 1);
                        paused.signals.paused = false;
                      }}));
  }
}

TEST(MainRoutine, KeysTypedDuringAScanEndThePauseThenReachThePrompt) {
  Console console;
  console.while_command_runs([&] {
    if (console.commands().size() == 1) console.type("q\r");
  });
  std::vector<platform::Cell> menu;
  console.run({[&](Console& c) {
                 menu = c.cells();
                 c.type("t\r");
               },
               // "q" ended the pause unseen; Enter gave an empty line, so the
               // menu came back twice and the program did not quit.
               [&](Console& c) {
                 EXPECT_TRUE(c.at_prompt());
                 EXPECT_EQ(c.cells(), menu);
               }});
  EXPECT_FALSE(console.quit);
  EXPECT_EQ(scan_from(console.commands()), Outcome::Task);
  EXPECT_EQ(console.commands().size(), 5u);
}

TEST(MainRoutine, KeysAfterTheFifteenthDuringACommandAreLost) {
  Console console;
  console.while_command_runs([&] {
    if (console.commands().size() == 1) console.type(std::string(20, 'x'));
  });
  console.run({[](Console& c) { c.type("h\r"); },
               [](Console& c) {
                 EXPECT_TRUE(c.at_prompt());
                 // One key ended the pause; 14 of the 15 kept reach the prompt.
                 EXPECT_EQ(c.text(21, 22, 15), std::string(14, 'x') + " ");
               }});
  EXPECT_EQ(console.dropped_keys, 5);
}

TEST(MainRoutine, AnyKeyEndsTheEndPauseWithoutEcho) {
  for (const SpecialKey key : {SpecialKey::Left, SpecialKey::F5}) {
    Console console;
    console.run({[](Console& c) { c.type("d\r"); },
                 [&](Console& c) {
                   ASSERT_TRUE(c.at_end_pause());
                   c.press(key);
                 },
                 [](Console& c) {
                   EXPECT_TRUE(c.at_prompt());
                   EXPECT_EQ(c.text(21, 22, 2), "  ");
                 }});
  }
}

TEST(MainRoutine, StopDuringACommandTakesEffectAfterIt) {
  Console console;
  console.while_command_runs([&] {
    if (console.commands().size() == 3) console.signals.stop_request = true;
  });
  console.run({[](Console& c) { c.type("s\r"); }});
  EXPECT_EQ(console.commands().size(), 3u);
  EXPECT_FALSE(console.quit);
}

TEST(MainRoutine, ClosingWhileTheEndPauseWaitsNeedsNoKey) {
  Console console;
  bool paused_at_end = false;
  console.run({[](Console& c) { c.type("n\r"); },
               [&](Console& c) { paused_at_end = c.at_end_pause(); }});
  EXPECT_TRUE(paused_at_end);
  EXPECT_TRUE(console.at_end_pause());
  EXPECT_FALSE(console.quit);
}

TEST(MainRoutine, QuitEndsTheProgramWithTheMenuStillShown) {
  Console console;
  console.run({[](Console& c) { c.type("Q\r"); }});
  EXPECT_TRUE(console.quit);
  EXPECT_TRUE(console.signals.close_request.load());
  EXPECT_EQ(console.text(21, 1, 22), " > Select an option: Q");
  EXPECT_TRUE(console.commands().empty());
}

}  // namespace
}  // namespace scan_console_test
