/*
 * Starts a program with posix_spawn and polls for its end. The child's environment is this
 * process's own, with any DISPLAY entry replaced by the given display, or dropped when that is
 * empty. ProgramRun holds the pid, or -1 when the spawn fails. wait_for_exit keeps the exit status
 * once it has been seen. The destructor kills and reaps a program not yet seen to end.
 */
#include "program_run.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace screen {

namespace {

std::vector<std::string> environment_with_display(const std::string& display_name) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  }
  if (!display_name.empty()) env.push_back("DISPLAY=" + display_name);
  return env;
}

// The pointers point into `strings`, which must outlive them; the trailing null ends the list as
// argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

ProgramRun::ProgramRun(const std::string& path, const std::vector<std::string>& args,
                       const std::string& display_name) {
  std::vector<std::string> argv_strings = {path};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<std::string> env_strings = environment_with_display(display_name);
  std::vector<char*> argv = pointers(argv_strings);
  std::vector<char*> envp = pointers(env_strings);
  // posix_spawn takes `path` as given, without a PATH search.
  if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
}

ProgramRun::~ProgramRun() {
  // A pid of -1 means nothing was started, and ended_ means the child was already reaped by
  // waitpid.
  if (pid_ <= 0 || ended_) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
}

std::optional<int> ProgramRun::wait_for_exit(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!ended_) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      ended_ = true;
      // A child ended by a signal leaves exit_status_ empty, and since ended_ is set, later calls
      // return empty at once.
      if (WIFEXITED(status)) exit_status_ = WEXITSTATUS(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return exit_status_;
}

std::optional<int> run_to_end(const std::string& path, const std::vector<std::string>& args,
                              const std::string& display_name, std::chrono::milliseconds timeout) {
  ProgramRun run(path, args, display_name);
  return run.wait_for_exit(timeout);
}

}  // namespace screen
