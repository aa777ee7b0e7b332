/*
 * Ends the process immediately, skipping atexit functions and static destructors.
 */
#include "process_exit.h"

#include <cstdlib>

namespace platform {

void end_process_now(int exit_code) { std::_Exit(exit_code); }

}  // namespace platform
