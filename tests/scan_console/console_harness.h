// Runs the main routine on the runtime harness: the real text page and
// keyboard ring, with a command runner that records instead of running.
// The routine runs on the test's own thread: each time it sleeps waiting for
// a key with nothing typed, the harness hands control to the next scripted
// action, which looks at the screen and types; when the script is used up,
// the program is told to stop, and a routine that sleeps once more fails
// the test instead of hanging it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "key_translate.h"
#include "runtime_harness.h"

namespace scan_console_test {

class Console;
using WaitAction = std::function<void(Console&)>;

class Console : public platform::RuntimeHarness {
 public:
  Console();

  // Runs the routine until the script is used up or the routine quits.
  void run(std::vector<WaitAction> at_waits);
  // Runs it the same way and returns the line of every step boundary
  // passed, in order.
  std::vector<unsigned> run_noting_step_lines(std::vector<WaitAction> at_waits);

  // Types keys as the window would deliver them: each byte a character key,
  // "\r" Enter.
  void type(std::string_view keys);
  void press(platform::SpecialKey key);

  // The command lines run so far, in order: a hidden one as it was given,
  // one sent to the fallback console as "console: " and its line.
  std::vector<std::string> commands() const;
  // Called while each command runs.
  void while_command_runs(std::function<void()> action) {
    launcher.while_running = std::move(action);
  }

  // The page as the user sees it.
  std::string text(int row, int column, int length) const;
  std::string row_text(int row) const { return text(row, 1, 80); }
  platform::Attribute attribute(int row, int column) const;
  platform::CursorState cursor() const { return page.cursor(); }
  // Characters and attributes of the whole page, for comparing two screens.
  std::vector<platform::Cell> cells() const;

  bool at_prompt() const;     // waiting at " > Select an option: "
  bool at_end_pause() const;  // waiting after "Press any Key"

  bool quit = false;  // the routine ended the program itself
  int dropped_keys = 0;

 private:
  void next_action();
  std::vector<WaitAction> script_;
  std::size_t next_action_ = 0;
};

}  // namespace scan_console_test
