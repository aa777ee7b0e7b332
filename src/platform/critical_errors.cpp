#include "critical_errors.h"

#include <csignal>
#include <cstdio>
#include <string>

#include "process_exit.h"
#include "runtime.h"

namespace platform {

namespace {

std::string critical_caption(int error_number) {
  return "Critical Error #" + std::to_string(error_number);
}

// Set before the handler is installed and never changed afterwards. The
// box's texts are made beforehand, so the handler itself builds nothing.
MessageBoxes* fault_boxes = nullptr;
std::string fault_caption;
std::string fault_text;

[[noreturn]] void show_and_end(MessageBoxes& boxes, const std::string& caption,
                               const std::string& text) {
  boxes.alert(caption, text);
  std::fflush(nullptr);
  end_process_now(0);
}

// A fault's handler must not return: the faulting instruction would run
// again.
void on_arithmetic_fault(int) { show_and_end(*fault_boxes, fault_caption, fault_text); }

}  // namespace

void end_with_critical_error(MessageBoxes& boxes, int error_number) {
  show_and_end(boxes, critical_caption(error_number), error_message(error_number));
}

void report_arithmetic_faults(MessageBoxes& boxes) {
  fault_boxes = &boxes;
  fault_caption = critical_caption(error_division_by_zero);
  fault_text = error_message(error_division_by_zero);
  std::signal(SIGFPE, on_arithmetic_fault);
}

}  // namespace platform
