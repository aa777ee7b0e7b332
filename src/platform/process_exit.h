// Ending the process from any thread while the others still run, some of
// them inside the window library: no exit handlers, no destructors and no
// library teardown may run under them.
#pragma once

namespace platform {

[[noreturn]] void end_process_now(int exit_code);

}  // namespace platform
