/*
 * Runs one command line for the program thread and holds the command-running flag in the shared
 * signals for the whole call, the probe included. The first call asks the launcher whether an
 * interpreter exists and keeps the answer. After that, each line is either split into program and
 * parameters for the hidden launcher, or prefixed and sent to a visible console.
 */
#include "shell.h"

namespace platform {

namespace {

constexpr std::string_view fallback_prefix = "command.com /c ";

// Sets the command-running flag for as long as a command's process runs.
class CommandRunningFlag {
 public:
  explicit CommandRunningFlag(RuntimeSignals& s) : s_(s) {
    s_.command_running.store(true, std::memory_order_release);
  }
  ~CommandRunningFlag() { s_.command_running.store(false, std::memory_order_release); }
  CommandRunningFlag(const CommandRunningFlag&) = delete;
  CommandRunningFlag& operator=(const CommandRunningFlag&) = delete;

 private:
  RuntimeSignals& s_;
};

}  // namespace

SplitCommand split_command_line(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A quote flips the state, so "a b" with its quotes never splits. An unclosed quote keeps the
    // rest of the line unsplit, and the whole line then becomes the program.
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ' ' && !quoted)
      return SplitCommand{std::string(line.substr(0, i)), std::string(line.substr(i + 1))};
  }
  return SplitCommand{std::string(line), {}};
}

void Shell::run_hidden(std::string_view command_line) {
  CommandRunningFlag running(signals_);
  if (interpreter_ == Interpreter::Unknown)
    interpreter_ = launcher_.probe_interpreter() ? Interpreter::Present : Interpreter::Missing;
  if (interpreter_ == Interpreter::Missing) {
    launcher_.run_in_console(std::string(fallback_prefix) + std::string(command_line));
    return;
  }
  const SplitCommand split = split_command_line(command_line);
  launcher_.run_hidden(split.program, split.parameters);
}

}  // namespace platform
