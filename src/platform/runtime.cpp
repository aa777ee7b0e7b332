/*
 * Carries out the program's operations on the text page, title, shell and boxes. Each one returns
 * at once while an error is pending, and a bad argument raises error 5 instead of throwing. At a
 * step boundary, statement_event_check stops the thread when closing, waits out a pause, then asks
 * about the pending error. The only exception thrown is ProgramThreadStop.
 */
#include "runtime.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace platform {

namespace {

// How often a paused program thread looks again at the pause and stop words.
constexpr int pause_look_interval_ms = 10;
// The only options value accepted: bit 1 set, bit 0 clear.
constexpr int command_line_given = 2;

}  // namespace

const char* error_message(int error_number) {
  switch (error_number) {
    case error_illegal_function_call: return "Illegal function call";
    case error_out_of_memory: return "Out of memory";
    case error_division_by_zero: return "Division by zero";
    // Any other error number, such as 0 or 6, gets this message.
    default: return "Unprintable error";
  }
}

std::string unhandled_error_text(unsigned line, int error_number) {
  const char* message = error_message(error_number);
  // With no buffer, snprintf returns the length without the terminator, so the string gets one
  // extra byte for the terminator the second call writes, then drops it.
  const int size = std::snprintf(nullptr, 0, "Line: %u (in %s)\n%s%s", line, "main module",
                                 message, "\nContinue?");
  std::string text(std::size_t(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), "Line: %u (in %s)\n%s%s", line, "main module",
                message, "\nContinue?");
  text.pop_back();
  return text;
}

void sleep_milliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void Runtime::window_set_title(std::string_view title) {
  if (step_failed()) return;
  p_.title.set(title);
}

void Runtime::text_color(int foreground, int background) {
  if (step_failed()) return;
  if (!p_.page.set_colors(foreground, background)) raise_error(error_illegal_function_call);
}

void Runtime::text_clear() {
  if (step_failed()) return;
  p_.page.clear();
}

void Runtime::text_locate(std::optional<int> row, std::optional<int> column,
                          std::optional<int> visibility) {
  if (step_failed()) return;
  if (!p_.page.locate(row, column, visibility)) raise_error(error_illegal_function_call);
}

void Runtime::text_print(std::string_view text, bool line_end) {
  if (step_failed()) return;
  p_.page.print(text, line_end);
}

void Runtime::text_print_fit(std::string_view text) {
  if (step_failed()) return;
  p_.page.fit(text.size());
}

void Runtime::shell_run_hidden(std::string_view command_line, int options) {
  if (step_failed()) return;
  if (options != command_line_given || command_line.empty()) {
    raise_error(error_illegal_function_call);
    return;
  }
  p_.shell.run_hidden(command_line);
}

void Runtime::statement_event_check(unsigned line) {
  stop_if_closing();
  wait_while_paused();
  // Checked after the pause, so an error is asked about only once the pause ends.
  if (pending_error_ == 0) return;
  const int error_number = pending_error_;
  const bool go_on = p_.boxes.ask_yes_no("Unhandled Error #" + std::to_string(error_number),
                                         unhandled_error_text(line, error_number));
  // program_end throws, so choosing No skips the clearing below.
  if (!go_on) program_end();
  pending_error_ = 0;
  p_.signals.error_pending.store(false, std::memory_order_relaxed);
}

void Runtime::program_end() {
  p_.signals.close_request.store(true, std::memory_order_release);
  stop_program_thread();
}

void Runtime::raise_error(int error_number) {
  // A second error in the same step is dropped.
  if (pending_error_ != 0) return;
  pending_error_ = error_number;
  p_.signals.error_pending.store(true, std::memory_order_relaxed);
}

void Runtime::stop_program_thread() { throw ProgramThreadStop{}; }

void Runtime::stop_if_closing() {
  if (p_.signals.stopping()) stop_program_thread();
}

void Runtime::wait_while_paused() {
  while (p_.signals.paused.load(std::memory_order_acquire)) {
    // Looks at the stop word on every pass, so a pause never holds back the process's end.
    stop_if_closing();
    p_.sleep(pause_look_interval_ms);
  }
}

}  // namespace platform
