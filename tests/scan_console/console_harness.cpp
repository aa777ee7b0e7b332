#include "console_harness.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "main_routine.h"

namespace scan_console_test {

using platform::KeyAction;
using platform::KeyPress;

Console::Console() {
  on_sleep = [this] { next_action(); };
}

namespace {

// Thrown out of a sleep that should not have happened, to end a routine
// that would otherwise wait for ever.
struct StopIgnored {};

}  // namespace

void Console::run(std::vector<WaitAction> at_waits) {
  script_ = std::move(at_waits);
  next_action_ = 0;
  try {
    scan_console::main_routine(runtime);
  } catch (const platform::ProgramThreadStop&) {
    quit = signals.close_request.load();
  } catch (const StopIgnored&) {
    ADD_FAILURE() << "the routine went on waiting after the stop request";
    return;
  }
  if (!quit) {
    EXPECT_EQ(next_action_, script_.size()) << "the program stopped before the script ended";
  }
}

// The line of a step boundary shows only in the report of an error, so
// the routine is held at every boundary by the pause, an error is raised
// while it waits there, and the report is answered Yes. A boundary is told
// from a wait for a key by the cursor, which shows only while keys are read.
std::vector<unsigned> Console::run_noting_step_lines(std::vector<WaitAction> at_waits) {
  std::vector<unsigned> lines;
  boxes.answer_yes = true;
  boxes.on_question = [&] {
    unsigned line = 0;
    EXPECT_EQ(std::sscanf(boxes.questions.back().text.c_str(), "Line: %u", &line), 1);
    lines.push_back(line);
    signals.paused = true;
  };
  on_sleep = [this] {
    const bool held_at_boundary = signals.paused && !cursor().visible;
    if (!held_at_boundary) {
      next_action();
      return;
    }
    runtime.raise_error(platform::error_illegal_function_call);
    signals.paused = false;
  };
  signals.paused = true;
  run(std::move(at_waits));
  boxes.on_question = nullptr;
  on_sleep = [this] { next_action(); };
  return lines;
}

// Every wait looks at the stop request after each sleep, so once it is
// raised the routine never sleeps again.
void Console::next_action() {
  if (signals.stopping()) throw StopIgnored{};
  if (keys.waiting() > 0) return;
  if (next_action_ == script_.size()) {
    signals.stop_request = true;
    return;
  }
  script_[next_action_++](*this);
}

void Console::type(std::string_view bytes) {
  for (const char byte : bytes) {
    KeyPress key;
    key.byte = std::uint8_t(byte);
    const auto outcome = platform::translate_key(key);
    if (outcome.action == KeyAction::Enqueue && !keys.push(outcome.entry)) ++dropped_keys;
  }
}

void Console::press(platform::SpecialKey special) {
  KeyPress key;
  key.kind = KeyPress::Kind::Special;
  key.special = special;
  const auto outcome = platform::translate_key(key);
  if (outcome.action == KeyAction::Enqueue && !keys.push(outcome.entry)) ++dropped_keys;
}

std::vector<std::string> Console::commands() const {
  std::vector<std::string> lines;
  for (const auto& run : launcher.hidden_runs) lines.push_back(run.program + " " + run.parameters);
  for (const auto& line : launcher.console_runs) lines.push_back("console: " + line);
  return lines;
}

std::string Console::text(int row, int column, int length) const {
  std::string s;
  for (int c = column; c < column + length; ++c) s.push_back(char(page.cell(row, c).ch));
  return s;
}

platform::Attribute Console::attribute(int row, int column) const {
  return page.cell(row, column).attr;
}

std::vector<platform::Cell> Console::cells() const {
  std::vector<platform::Cell> all;
  for (int row = 1; row <= platform::page_rows; ++row)
    for (int column = 1; column <= platform::page_columns; ++column)
      all.push_back(page.cell(row, column));
  return all;
}

bool Console::at_prompt() const {
  return cursor().visible && text(21, 1, 21) == " > Select an option: ";
}

bool Console::at_end_pause() const {
  const auto c = cursor();
  return c.visible && c.column == 54 && text(c.row, 41, 13) == "Press any Key";
}

}  // namespace scan_console_test
