// The C runtime's _Exit ends a Windows process through ExitProcess, which
// still detaches every DLL (OpenGL's driver and the window system's among
// them) while the window thread may be inside them. TerminateProcess
// detaches none.
#include "process_exit.h"

#include <windows.h>

#include <cstdlib>

namespace platform {

void end_process_now(int exit_code) {
  TerminateProcess(GetCurrentProcess(), UINT(exit_code));
  // Not reached: a process that terminates itself does not return.
  std::_Exit(exit_code);
}

}  // namespace platform
