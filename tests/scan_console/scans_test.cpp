// Each scan as the user meets it: the command lines it runs, in order, and
// the status panel when it waits at "Press any Key".
#include <gtest/gtest.h>

#include "console_harness.h"

namespace scan_console_test {
namespace {

// Leader dots that pad each status line to the full panel width: "System" takes 6 columns, 28 dots
// and "DONE!" 5 more, 39 in all, ending at column 79.
std::string dots(int n) { return std::string(std::size_t(n), '.'); }

// A scan as the tests drive it: key is the one letter typed at the prompt, commands the exact
// lines expected in order, and pause_row the row where "Press any Key" waits, that is 4 plus its
// index among the panel lines.
struct ScanCase {
  const char* name;
  const char* key;
  std::vector<std::string> commands;
  // Rows 4 to 14, columns 41 to 79 of the status panel at the end pause,
  // each padded with blanks to 39 columns.
  std::vector<std::string> panel;
  int pause_row;
};

// resize also cuts a longer string to 39, the width that status_panel reads back.
std::string pad39(std::string s) {
  s.resize(39, ' ');
  return s;
}

// Fills the panel out to 11 rows, rows 4 to 14, with blank rows; a five-line panel gets six blank
// rows, so leftover text below the last line would fail the comparison.
std::vector<std::string> panel_rows(std::vector<std::string> shown) {
  for (auto& row : shown) row = pad39(row);
  shown.resize(11, pad39(""));
  return shown;
}

// Built once on first use and handed out by reference, so every test walks the same six cases.
const std::vector<ScanCase>& scan_cases() {
  static const std::vector<ScanCase> cases = {
      {"full", "f",
       {"cmd /c  cd\\", "cmd /c  systeminfo > log_01.$tmp", "cmd /c  vol > log_02.$tmp",
        "cmd /c  compact > log_03.$tmp", "cmd /c  driverquery /v > log_04.$tmp",
        "cmd /c  gpresult /z > log_05.$tmp", "cmd /c  tasklist /v > log_09.$tmp",
        "cmd /c  tasklist /m > log_10.$tmp", "cmd /c  netstat -a > log_11.$tmp",
        "cmd /c  netstat -b > log_12.$tmp", "cmd /c  netstat -e > log_13.$tmp",
        "cmd /c  netstat -o > log_14.$tmp", "cmd /c  netstat -r > log_15.$tmp",
        "cmd /c  netstat -s > log_16.$tmp", "cmd /c  ipconfig /all > log_17.$tmp",
        "cmd /c  cd\\", "cmd /c  tree /f > log_18.$tmp", "cmd /c  chkdsk > log_19.$tmp",
        "cmd /c  copy *.$tmp vestramok.txt", "cmd /c  del /q *.$tmp",
        "cmd /c  notepad.exe vestramok.txt"},
       panel_rows({"Scan started... please wait.", "System" + dots(28) + "DONE!",
                   "Task Manager" + dots(22) + "DONE!", "Network" + dots(27) + "DONE!",
                   "Directory" + dots(25) + "DONE!", "Hard Disk" + dots(25) + "DONE!",
                   "Creating [VESTRAMOK.TXT]" + dots(10) + "DONE!",
                   "Deleting temporary files [.$TMP]" + dots(2) + "DONE!", "Scan is finisched.",
                   "Press any Key"}),
       13},
      {"system information", "s",
       {"cmd /c  systeminfo > log_01.$tmp", "cmd /c  vol > log_02.$tmp",
        "cmd /c  compact > log_03.$tmp", "cmd /c  driverquery /v > log_04.$tmp",
        "cmd /c  gpresult /z > log_05.$tmp", "cmd /c  copy *.$tmp vsmk-sysinfo.txt",
        "cmd /c  del /q *.$tmp", "cmd /c  notepad.exe vsmk-sysinfo.txt"},
       panel_rows({"Scan started... please wait.", "System" + dots(28) + "DONE!",
                   "Scan is finisched. For result", "open VSMK-SYSINFO.TXT", "Press any Key"}),
       8},
      {"task list", "t",
       {"cmd /c  tasklist /v > log_09.$tmp", "cmd /c  tasklist /m > log_10.$tmp",
        "cmd /c  copy *.$tmp vsmk-taskman.txt", "cmd /c  del /q *.$tmp",
        "cmd /c  notepad.exe vsmk-taskman.txt"},
       panel_rows({"Scan started... please wait.", "Task manager" + dots(22) + "DONE!",
                   "Scan is finisched. For result", "open VSMK-TASKMAN.TXT", "Press any Key"}),
       8},
      {"network", "n",
       {"cmd /c  netstat -a > log_11.$tmp", "cmd /c  netstat -b > log_12.$tmp",
        "cmd /c  netstat -e > log_13.$tmp", "cmd /c  netstat -o > log_14.$tmp",
        "cmd /c  netstat -r > log_15.$tmp", "cmd /c  netstat -s > log_16.$tmp",
        "cmd /c  ipconfig /all > log_17.$tmp", "cmd /c  copy *.$tmp vsmk-network.txt",
        "cmd /c  del /q *.$tmp", "cmd /c  notepad.exe vsmk-network.txt"},
       panel_rows({"Scan started... please wait.", "Network" + dots(27) + "DONE!",
                   "Scan is finisched. For result", "open VSMK-NETWORK.TXT", "Press any Key"}),
       8},
      {"directory tree", "d",
       {"cmd /c  cd\\", "cmd /c  tree /f > vsmk-dir.txt", "cmd /c  notepad.exe vsmk-dir.txt"},
       panel_rows({"Scan started... please wait.", "Directory" + dots(25) + "DONE!",
                   "Scan is finisched. For result", "open VSMK-DIR.TXT", "Press any Key"}),
       8},
      {"disk check", "h",
       {"cmd /c  chkdsk > vsmk-disk.txt", "cmd /c  notepad.exe vsmk-disk.txt"},
       panel_rows({"Scan started... please wait.", "Hard Disk" + dots(25) + "DONE!",
                   "Scan is finisched. For result", "open VSMK-DISK.TXT", "Press any Key"}),
       8},
  };
  return cases;
}

// Reads the same block that panel_rows describes: rows 4 to 14, 39 columns each from column 41.
std::vector<std::string> status_panel(const Console& c) {
  std::vector<std::string> rows;
  for (int row = 4; row <= 14; ++row) rows.push_back(c.text(row, 41, 39));
  return rows;
}

TEST(Scans, EachRunsItsCommandsAndFillsItsPanel) {
  for (const ScanCase& scan : scan_cases()) {
    SCOPED_TRACE(scan.name);
    Console console;
    std::vector<platform::Cell> menu;
    // The first wait is the menu prompt; its screen is kept to compare everything outside the
    // panel later.
    console.run({[&](Console& c) {
                   menu = c.cells();
                   c.type(std::string(scan.key) + "\r");
                 },
                 [&](Console& c) {
                   ASSERT_TRUE(c.at_end_pause());
                   EXPECT_EQ(c.cursor().row, scan.pause_row);
                   EXPECT_EQ(status_panel(c), scan.panel);
                   // The whole list is compared, so an extra, missing or reordered command fails.
                   EXPECT_EQ(c.commands(), scan.commands);
                   // Everything outside the panel's written area stays as the
                   // menu drew it, but for the typed choice after the prompt.
                   const auto now = c.cells();
                   for (int row = 1; row <= 25; ++row)
                     for (int column = 1; column <= 80; ++column) {
                       const bool panel = row >= 4 && row <= 14 && column >= 41 && column <= 79;
                       const bool choice = row == 21 && column == 22;
                       if (panel || choice) continue;
                       // The index follows the row-major order of cells(), starting at row 1
                       // column 1: row 21 column 22 gives 20 * 80 + 21 = 1621.
                       const std::size_t i = std::size_t((row - 1) * 80 + column - 1);
                       EXPECT_EQ(now[i], menu[i]) << "row " << row << " column " << column;
                     }
                   EXPECT_EQ(c.text(21, 22, 1), scan.key);
                   // Status texts are bright white on blue like the panel.
                   for (int row = 4; row <= 14; ++row)
                     for (int column = 41; column <= 79; ++column)
                       EXPECT_EQ(c.attribute(row, column), 0x1F);
                   // Enter ends the end pause; the third wait must then be the prompt, after which
                   // the script runs out and the harness asks for the stop.
                   c.type("\r");
                 },
                 [&](Console& c) { EXPECT_TRUE(c.at_prompt()); }});
    // The stop came from the harness, not from a Q, so the routine must not report quitting
    // itself.
    EXPECT_FALSE(console.quit);
  }
}

// Without an interpreter no command runs at all, and nothing changes for
// the scan: every DONE shows, with the same screen as a successful run.
TEST(Scans, CommandsThatCannotStartStillGetTheirDone) {
  for (const ScanCase& scan : scan_cases()) {
    SCOPED_TRACE(scan.name);
    Console console;
    // With no interpreter, each line goes to the fallback console, yet the panel must read exactly
    // as after a run that succeeded.
    console.launcher.interpreter_present = false;
    console.run({[&](Console& c) { c.type(std::string(scan.key) + "\r"); },
                 [&](Console& c) {
                   ASSERT_TRUE(c.at_end_pause());
                   EXPECT_EQ(status_panel(c), scan.panel);
                 }});
  }
}

// Without an interpreter every line runs as "command.com /c " and the line;
// the interpreter is looked for once.
TEST(Scans, WithoutInterpreterLinesGoToTheFallback) {
  Console console;
  console.launcher.interpreter_present = false;
  // The second action ends the end pause, so the routine is back at the prompt when the script
  // runs out.
  console.run({[](Console& c) { c.type("h\r"); }, [](Console& c) { c.type("\r"); }});
  // Two commands ran, but the interpreter was looked for only once.
  EXPECT_EQ(console.launcher.probes, 1);
  // The fallback line is "command.com /c " followed by the same line a hidden run would get, its
  // own "cmd /c  " prefix included; commands() adds the "console: " mark.
  EXPECT_EQ(console.commands(),
            (std::vector<std::string>{"console: command.com /c cmd /c  chkdsk > vsmk-disk.txt",
                                      "console: command.com /c cmd /c  notepad.exe vsmk-disk.txt"}));
}

TEST(Scans, RunTwiceShowsTheSameScreenAndCommands) {
  Console console;
  std::vector<platform::Cell> first_pause;
  console.run({[](Console& c) { c.type("n\r"); },
               [&](Console& c) {
                 // "x" ends the first end pause; the following wait is the prompt, where the
                 // network scan is chosen again.
                 first_pause = c.cells();
                 c.type("x");
               },
               [](Console& c) { c.type("n\r"); },
               [&](Console& c) {
                 // The second end pause must match the first cell for cell, so nothing of the
                 // first run's panel may survive the redraw.
                 EXPECT_EQ(c.cells(), first_pause);
                 const std::vector<std::string> lines = c.commands();
                 // The network scan runs 10 lines, so two runs give 20, and the second ten must
                 // equal the first ten in order.
                 ASSERT_EQ(lines.size(), 20u);
                 EXPECT_TRUE(std::equal(lines.begin(), lines.begin() + 10, lines.begin() + 10));
               }});
}

}  // namespace
}  // namespace scan_console_test
