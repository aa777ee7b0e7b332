// A program started by a test, on a given display, with its exit status.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace screen {

class ProgramRun {
 public:
  // Starts `path` with `args`; DISPLAY is `display_name`, or unset when it
  // is empty.
  ProgramRun(const std::string& path, const std::vector<std::string>& args,
             const std::string& display_name);
  // Kills the program if it still runs.
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  // The exit status once the program has ended within `timeout`; empty
  // when it is still running or ended by a signal.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  std::optional<int> exit_status_;
};

// Runs a program to its end and returns its exit status (empty on a
// timeout).
std::optional<int> run_to_end(const std::string& path, const std::vector<std::string>& args,
                              const std::string& display_name, std::chrono::milliseconds timeout);

}  // namespace screen
