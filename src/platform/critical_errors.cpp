#include "critical_errors.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime.h"

namespace platform {

namespace {

// Set before the handler is installed and never changed afterwards.
MessageBoxes* fault_boxes = nullptr;

// A fault's handler must not return: the faulting instruction would run
// again.
void on_arithmetic_fault(int) { end_with_critical_error(*fault_boxes, error_division_by_zero); }

}  // namespace

void end_with_critical_error(MessageBoxes& boxes, int error_number) {
  boxes.alert("Critical Error #" + std::to_string(error_number), error_message(error_number));
  std::fflush(nullptr);
  std::_Exit(0);
}

void report_arithmetic_faults(MessageBoxes& boxes) {
  fault_boxes = &boxes;
  std::signal(SIGFPE, on_arithmetic_fault);
}

}  // namespace platform
