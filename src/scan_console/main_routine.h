// The system's own logic: the caption, then the menu cycle for the rest of
// the process: draw the menu, read a choice, run a scan or quit.
#pragma once

#include "runtime.h"

namespace scan_console {

void main_routine(platform::Runtime& rt);

}  // namespace scan_console
