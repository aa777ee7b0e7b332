#include "step_runner.h"

namespace scan_console {

namespace {

constexpr int wait_for_command = 2;  // a command line is given; wait for it
constexpr int end_pause_column = 41;
constexpr int key_look_interval_ms = 10;
constexpr std::string_view press_any_key = "Press any Key";

}  // namespace

void status_line(platform::Runtime& rt, const ScanStep& step) {
  rt.text_locate(step.row, step.column);
  rt.step_boundary(step.line);
  rt.text_print_fit(step.text);
  rt.text_print(step.text, false);
  rt.text_print({}, true);
  rt.step_boundary(step.line);
}

void command(platform::Runtime& rt, const ScanStep& step) {
  rt.shell_run_hidden(step.text, wait_for_command);
  rt.step_boundary(step.line);
}

// The key that ends the pause is discarded; keys typed after it stay in the
// keyboard ring for the menu's prompt.
void end_pause(platform::Runtime& rt, const ScanStep& step) {
  rt.text_locate(step.row, end_pause_column);
  rt.step_boundary(step.line);
  rt.text_print(press_any_key, false);
  rt.text_locate(std::nullopt, std::nullopt, 1);
  for (;;) {
    rt.sleep(key_look_interval_ms);
    if (!rt.key_buffer_read().empty() || rt.pending_error() != 0) break;
    rt.stop_if_closing();
  }
  rt.text_locate(std::nullopt, std::nullopt, 0);
  rt.step_boundary(step.line);
}

void run_scan(platform::Runtime& rt, std::span<const ScanStep> steps) {
  rt.step_boundary(steps.front().line);
  for (const ScanStep& step : steps) {
    switch (step.kind) {
      case StepKind::StatusLine: status_line(rt, step); break;
      case StepKind::Command: command(rt, step); break;
      case StepKind::EndPause: end_pause(rt, step); break;
    }
  }
}

}  // namespace scan_console
