// Runs the main routine on the real text page and keyboard ring, with a
// command runner that records instead of running. The routine runs on the
// test's own thread: each time it sleeps waiting for a key with nothing
// typed, the harness hands control to the next scripted action, which looks
// at the screen and types; when the script is used up, the program is told
// to stop.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "key_translate.h"
#include "runtime.h"

namespace scan_console_test {

class RecordingLauncher final : public platform::ProcessLauncher {
 public:
  bool probe_interpreter() override {
    ++probes;
    return interpreter_present;
  }
  void run_hidden(const std::string& program, const std::string& parameters) override {
    lines.push_back(program + " " + parameters);
    if (on_command) on_command(lines.back());
  }
  void run_in_console(const std::string& line) override { lines.push_back("console: " + line); }

  bool interpreter_present = true;
  int probes = 0;
  std::vector<std::string> lines;
  std::function<void(const std::string&)> on_command;
};

class NoBoxes final : public platform::MessageBoxes {
 public:
  bool ask_yes_no(const std::string&, const std::string&) override {
    ++boxes_shown;
    return true;
  }
  void alert(const std::string&, const std::string&) override { ++boxes_shown; }
  int boxes_shown = 0;
};

class Console;
using WaitAction = std::function<void(Console&)>;

class Console {
 public:
  Console();

  // Runs the routine until the script is used up or the routine quits.
  void run(std::vector<WaitAction> at_waits);

  // Types keys as the window would deliver them: each byte a character key,
  // "\r" Enter.
  void type(std::string_view keys);
  void press(platform::SpecialKey key);

  // The page as the user sees it.
  std::string text(int row, int column, int length) const;
  std::string row_text(int row) const { return text(row, 1, 80); }
  platform::Attribute attribute(int row, int column) const;
  platform::CursorState cursor() const { return page.cursor(); }
  // Characters and attributes of the whole page, for comparing two screens.
  std::vector<platform::Cell> cells() const;

  bool at_prompt() const;     // waiting at " > Select an option: "
  bool at_end_pause() const;  // waiting after "Press any Key"

  platform::TextPage page;
  platform::KeyboardRing keys;
  platform::RuntimeSignals signals;
  platform::TitleBox title;
  RecordingLauncher launcher;
  platform::Shell shell{launcher, signals};
  NoBoxes boxes;
  platform::Runtime runtime;

  bool quit = false;  // the routine ended the program itself
  int dropped_keys = 0;

 private:
  void on_sleep();
  std::vector<WaitAction> script_;
  std::size_t next_action_ = 0;
};

}  // namespace scan_console_test
