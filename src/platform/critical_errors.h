// Fatal conditions: a box under the caption "Critical Error #" and the
// error's number, then the process ends at once with exit code 0.
#pragma once

#include "message_boxes.h"

namespace platform {

[[noreturn]] void end_with_critical_error(MessageBoxes& boxes, int error_number);

// An arithmetic fault (an integer division by zero) on the calling thread
// ends the process with the critical error "Division by zero". Windows' C
// runtime keeps the handler of this signal per thread, so each thread that
// runs the program's code installs it for itself.
void report_arithmetic_faults(MessageBoxes& boxes);

// An allocation that fails on any thread ends the process with the critical
// error "Out of memory": the handler is the process's own, called by the
// allocation itself, whichever thread makes it.
void report_out_of_memory(MessageBoxes& boxes);

}  // namespace platform
