// Running a command line through the command interpreter, hidden and
// awaited. The line's first word names the program and the rest is passed on
// unchanged; whether an interpreter exists is probed once per process, and
// without one each line runs as "command.com /c " followed by the line in a
// visible console.
#pragma once

#include <string>
#include <string_view>

#include "process_launcher.h"
#include "runtime_signals.h"

namespace platform {

struct SplitCommand {
  std::string program;
  std::string parameters;
  bool operator==(const SplitCommand&) const = default;
};

// Splits at the first blank outside double quotes. Everything after that
// blank is the parameters, unchanged (a second blank stays).
SplitCommand split_command_line(std::string_view line);

class Shell {
 public:
  Shell(ProcessLauncher& launcher, RuntimeSignals& signals)
      : launcher_(launcher), signals_(signals) {}

  // Runs one line and returns when its process has ended. The
  // command-running flag is set meanwhile.
  void run_hidden(std::string_view command_line);

 private:
  enum class Interpreter { Unknown, Present, Missing };

  ProcessLauncher& launcher_;
  RuntimeSignals& signals_;
  Interpreter interpreter_ = Interpreter::Unknown;
};

}  // namespace platform
