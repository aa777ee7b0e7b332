// Start-up of a program on the text-screen runtime.
#pragma once

#include "runtime.h"

namespace platform {

// Makes the executable's folder current, sets up the text page, starts
// the program thread (which runs `routine`), the timer thread and the
// main-loop thread, and opens the window, whose event loop then runs on the
// calling thread for the life of the process. The process ends from the
// main-loop thread with exit code 0, or with exit code 1 when the window
// cannot be opened; this function does not return.
int run_text_screen_program(int argc, char** argv, void (*routine)(Runtime&));

}  // namespace platform
