// The operations a program calls on the text-screen runtime. All of them
// run inline on the program thread.
//
// Errors are not exceptions: raising one records a pending error number
// (the first one wins), every later operation of the same step returns at
// once, and the step boundary reports it. The one exception type here,
// ProgramThreadStop, is how the program thread "stops for good": it unwinds
// the program's routine back to the thread's entry, which acknowledges the
// stop. Nothing else catches it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "keyboard_ring.h"
#include "message_boxes.h"
#include "runtime_signals.h"
#include "shell.h"
#include "text_page.h"
#include "title_box.h"

namespace platform {

struct ProgramThreadStop {};

// Error numbers the runtime raises.
inline constexpr int error_illegal_function_call = 5;
inline constexpr int error_out_of_memory = 7;
inline constexpr int error_division_by_zero = 11;

// The message of an error number, as the error boxes show it.
const char* error_message(int error_number);

// The text of the Yes/No box that reports an unhandled error.
std::string unhandled_error_text(unsigned line, int error_number);

// Sleeps the program thread between looks at the keyboard ring; tests swap
// in one that only counts.
using SleepFunction = std::function<void(int milliseconds)>;
void sleep_milliseconds(int milliseconds);

struct RuntimeParts {
  TextPage& page;
  KeyboardRing& keys;
  RuntimeSignals& signals;
  TitleBox& title;
  Shell& shell;
  MessageBoxes& boxes;
  SleepFunction sleep = sleep_milliseconds;
};

class Runtime {
 public:
  explicit Runtime(const RuntimeParts& parts) : p_(parts) {}

  void window_set_title(std::string_view title);

  void text_color(int foreground, int background);
  void text_clear();
  void text_locate(std::optional<int> row, std::optional<int> column,
                   std::optional<int> visibility = std::nullopt);
  void text_print(std::string_view text, bool line_end);
  // Goes to a new line first when the cursor is not in column 1 and `text`
  // would not fit on the rest of the row; prints nothing itself.
  void text_print_fit(std::string_view text);

  // Prints nothing itself: the caller has printed the prompt. Fills
  // `variable` with one typed line (see line_input.cpp for the rules).
  void key_input(std::string& variable, bool line_end);
  // The oldest waiting key: one byte for a key with a character, 0 and the
  // code for one without, empty when none waits. Never waits.
  std::string key_buffer_read();

  static int string_equal(std::string_view a, std::string_view b) {
    return a == b ? -1 : 0;
  }

  // Option bit 1: a command line is given; bit 0: do not wait (unused by
  // the program, which always passes 2).
  void shell_run_hidden(std::string_view command_line, int options);

  // The step boundary, called after a step when something is pending.
  void statement_event_check(unsigned line);
  // Calls statement_event_check only when something is pending.
  void step_boundary(unsigned line) {
    if (p_.signals.event_pending()) statement_event_check(line);
  }

  [[noreturn]] void program_end();

  // For a program's own waits: a sleep of the program thread, and the stop
  // of the thread when the program is closing.
  void sleep(int milliseconds) { p_.sleep(milliseconds); }
  void stop_if_closing();

  void raise_error(int error_number);
  int pending_error() const { return pending_error_; }

 private:
  bool step_failed() const { return pending_error_ != 0; }
  [[noreturn]] void stop_program_thread();
  void wait_while_paused();

  RuntimeParts p_;
  int pending_error_ = 0;
};

}  // namespace platform
