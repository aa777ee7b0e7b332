/*
 * Starts Xvfb as a child process and learns its display number through a pipe whose write end is
 * passed with -displayfd. The constructor blocks until Xvfb writes that number or the pipe closes.
 * display_name_ stays empty on any failure, and pid_ stays -1 when spawning fails, so stop then
 * does nothing.
 */
#include "xvfb_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace screen {

XvfbServer::XvfbServer() {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return;
  const std::string write_fd = std::to_string(pipe_fds[1]);
  const std::string geometry =
      std::to_string(screen_width) + "x" + std::to_string(screen_height) + "x24";
  std::vector<std::string> args = {"Xvfb", "-displayfd", write_fd, "-screen", "0", geometry,
                                   "-nolisten", "tcp", "-noreset"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child keeps only the write end; the read end stays with the parent.
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, read sees end-of-file if Xvfb exits without writing,
  // instead of blocking forever.
  close(pipe_fds[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(pipe_fds[0]);
    return;
  }
  // The server writes its display number once it accepts connections.
  std::string number;
  char c = 0;
  while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipe_fds[0]);
  // For example "5\n" gives ":5".
  if (!number.empty()) display_name_ = ":" + number;
}

XvfbServer::~XvfbServer() { stop(SIGTERM); }

void XvfbServer::kill_now() { stop(SIGKILL); }

// waitpid reaps the child, and resetting pid_ keeps the destructor from signalling again after
// kill_now.
void XvfbServer::stop(int signal_number) {
  if (pid_ <= 0) return;
  kill(pid_, signal_number);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace screen
