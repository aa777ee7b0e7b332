// Starting the command interpreter on a system that has none of its own: the
// stand-in interpreter "cmd" that lies beside the executable answers for
// "cmd" and "cmd.exe". It is found by its full path only, never through the
// working folder or PATH, so a file planted there is never run.
//
// No shell is involved: the parameters reach the interpreter as one
// argument, exactly as written, so "log_01.$tmp" stays a literal name.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "process_launcher.h"

extern char** environ;

namespace platform {

namespace {

bool names_interpreter(const std::string& program) {
  std::string lower;
  for (const char c : program)
    lower.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
  return lower == "cmd" || lower == "cmd.exe";
}

// Starts `path` with argv {name, parameters}, every standard stream on
// /dev/null, and waits for it. False when it could not be started.
bool spawn_and_wait(const std::string& path, const std::string& name,
                    const std::string& parameters) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const int fd : {0, 1, 2})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  std::string arg0 = name;
  std::string arg1 = parameters;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

class PosixLauncher final : public ProcessLauncher {
 public:
  explicit PosixLauncher(std::string folder) : interpreter_path_(std::move(folder) + "/cmd") {}

  bool probe_interpreter() override {
    return spawn_and_wait(interpreter_path_, "cmd.exe", "/c ver");
  }

  void run_hidden(const std::string& program, const std::string& parameters) override {
    if (!names_interpreter(program)) return;
    spawn_and_wait(interpreter_path_, program, parameters);
  }

  // There is no command.com here to fall back on; the line is dropped as
  // any line that cannot be started.
  void run_in_console(const std::string&) override {}

 private:
  std::string interpreter_path_;
};

}  // namespace

std::unique_ptr<ProcessLauncher> make_process_launcher(const std::string& executable_folder) {
  return std::make_unique<PosixLauncher>(executable_folder);
}

}  // namespace platform
