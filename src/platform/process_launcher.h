// Starting the command interpreter: the part of running a command that
// differs between operating systems. Every call waits until the process it
// started has ended; none reports the exit status.
#pragma once

#include <memory>
#include <string>

namespace platform {

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Starts "cmd.exe /c ver" with no window and waits for it. False when
  // the interpreter could not be started.
  virtual bool probe_interpreter() = 0;
  // Starts `program` with `parameters` as one unchanged parameter string,
  // no visible window, in the working folder, and waits for that process.
  // A start that fails is silently dropped.
  virtual void run_hidden(const std::string& program, const std::string& parameters) = 0;
  // Starts "command.com /c " followed by `command_line` in a new, visible
  // console window and waits for it; the fallback without an interpreter.
  virtual void run_in_console(const std::string& command_line) = 0;
};

// The launcher of this operating system. `executable_folder` is where the
// program lies; where the interpreter is looked up differs per system.
std::unique_ptr<ProcessLauncher> make_process_launcher(const std::string& executable_folder);

}  // namespace platform
