// The line number of every step boundary, from the start through each
// choice and scan to quit, against the lines the program's listing gives
// each step. The numbers show only in error reports, so a wrong one would
// otherwise go unseen.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "console_harness.h"

namespace scan_console_test {
namespace {

using Lines = std::vector<unsigned>;

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The menu drawing from label 20 on, then the choice prompt.
Lines menu_and_prompt() {
  Lines lines = {2, 2, 3};  // the label, the colours, the clear
  for (unsigned line = 4; line <= 23; ++line) lines.push_back(line);  // the box lines
  // Each bar: place, colours, print; then place and colours for the
  // prompt, and the prompt with its line input.
  return lines + Lines{24, 24, 24, 25, 25, 25, 26, 26, 26};
}

struct ScanListing {
  char key;
  unsigned choice_line;
  unsigned first_line;
  // One letter per line from the first on: S status line, C command,
  // P end pause.
  std::string_view steps;
};

const ScanListing scan_listings[] = {
    {'f', 27, 35, "SCSCCCCCSSCCSSCCCCCCCSSCCSSCSSCSSCSSCP"},
    {'s', 28, 75, "SSCCCCCCCSSSCP"},
    {'t', 29, 91, "SSCCCCSSSCP"},
    {'n', 30, 104, "SSCCCCCCCCCSSSCP"},
    {'d', 31, 123, "SSCCSSSCP"},
    {'h', 32, 135, "SSCSSSCP"},
};

// Arriving at the label is a boundary of the first line; a status line
// and an end pause are two steps each, a command one.
Lines scan_lines(const ScanListing& scan) {
  Lines lines = {scan.first_line};
  unsigned line = scan.first_line;
  for (const char step : scan.steps) {
    lines.push_back(line);
    if (step != 'C') lines.push_back(line);
    ++line;
  }
  return lines;
}

TEST(StepLines, EveryStepBoundaryCarriesTheLineOfItsStep) {
  std::vector<WaitAction> script = {[](Console& c) { c.type("x\r"); }};
  Lines expected = Lines{1} + menu_and_prompt() + Lines{34} + menu_and_prompt();
  for (const ScanListing& scan : scan_listings) {
    script.push_back([&scan](Console& c) { c.type(std::string(1, scan.key) + "\r"); });
    script.push_back([](Console& c) { c.type(" "); });
    expected = expected + Lines{scan.choice_line} + scan_lines(scan) + menu_and_prompt();
  }
  script.push_back([](Console& c) { c.type("q\r"); });
  expected = expected + Lines{33, 146};

  Console console;
  EXPECT_EQ(console.run_noting_step_lines(script), expected);
  EXPECT_TRUE(console.quit);
}

}  // namespace
}  // namespace scan_console_test
