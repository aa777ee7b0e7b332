#include "test_support.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "interpreter.h"

extern char** environ;

namespace cmd_standin::testing {

namespace {

// The environment without DISPLAY and WAYLAND_DISPLAY, so notepad starts
// nothing.
std::vector<std::string> environment_without_desktop() {
  std::vector<std::string> environment;
  // Only exact prefixes that include the '=' are dropped, so a variable such as DISPLAY_X is kept.
  // The strings are copied because run_cmd_binary points envp into this vector, so the vector must
  // outlive the execve.
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::strncmp(*entry, "DISPLAY=", 8) != 0 && std::strncmp(*entry, "WAYLAND_DISPLAY=", 16) != 0)
      environment.emplace_back(*entry);
  return environment;
}

// Reads both pipes until they end or the deadline passes; false on the
// deadline.
bool drain(int out_fd, int err_fd, std::string& out, std::string& err,
           std::chrono::steady_clock::time_point deadline) {
  // poll skips a descriptor set to -1. That is how a pipe that reached end of file or failed drops
  // out, and the loop ends once both pipes have.
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* texts[2] = {&out, &err};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // A failed poll, such as one cut short by a signal, is retried until the deadline check above
    // ends the loop.
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      // A read of 0 or less marks only this pipe as finished, so collection from the other pipe
      // goes on.
      if (got > 0)
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      else
        fds[i].fd = -1;
    }
  }
  return true;
}

}  // namespace

ScratchFolder::ScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/cmd_standin_XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  char* made = ::mkdtemp(buffer.data());
  // If mkdtemp fails, the path stays empty and the destructor removes nothing.
  path_ = made != nullptr ? made : "";
}

// FTW_DEPTH visits each folder after its contents, so rmdir finds it empty. FTW_PHYS removes
// symbolic links themselves instead of following them out of the tree. The callback returns 0
// whatever happens, so a failed removal does not stop the walk.
ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  ::nftw(
      path_.c_str(),
      [](const char* path, const struct stat*, int type, FTW*) {
        if (type == FTW_DP)
          ::rmdir(path);
        else
          ::unlink(path);
        return 0;
      },
      16, FTW_DEPTH | FTW_PHYS);
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened gives an empty string.
  text << in.rdbuf();
  return text.str();
}

bool exists(const std::string& path) {
  struct stat info {};
  // Uses lstat, so a dangling symbolic link still counts as present.
  return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> list_folder(const std::string& path) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list.
  if (DIR* dir = ::opendir(path.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  // Plain byte order, so "Log_03" sorts before "log_01".
  std::sort(names.begin(), names.end());
  return names;
}

std::string fixtures_root() { return CMD_STANDIN_FIXTURES; }

std::vector<InterfaceAddress> fixture_interfaces() {
  return {
      {"lo", 2, "127.0.0.1", "255.0.0.0", 8, 0},
      {"lo", 10, "::1", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 128, 0},
      {"eth0", 2, "10.0.2.15", "255.255.255.0", 24, 0},
      {"eth0", 10, "fe80::5054:ff:fe12:3456", "ffff:ffff:ffff:ffff::", 64, 2},
  };
}

SystemRoots fixture_roots(const std::string& machine) {
  std::string base = fixtures_root() + "/" + machine;
  SystemRoots roots;
  roots.proc = base + "/proc";
  roots.sys = base + "/sys";
  roots.etc = base + "/etc";
  roots.dev = base + "/dev";
  roots.run = base + "/run";
  roots.lib_modules = base + "/lib/modules";
  return roots;
}

RunResult run_in(const std::string& folder, const std::string& parameters,
                 const std::string& machine) {
  StringOutput out;
  StringOutput err;
  CommandContext context(out, err);
  context.folder = folder;
  context.viewer.clear();
  // Without a machine name, the context keeps its own roots and interface source.
  if (!machine.empty()) {
    context.roots = fixture_roots(machine);
    context.interfaces = [] { return fixture_interfaces(); };
  }
  RunResult result;
  result.status = run_parameters(context, parameters);
  result.out = out.text();
  result.err = err.text();
  return result;
}

RunResult run_cmd_binary(const std::string& folder, const std::string& parameters,
                         const std::string& stdout_path, long file_size_limit_bytes, int limit_seconds) {
  // Everything execve needs is built before the fork, so the child only opens, dups, sets a limit
  // and execs.
  std::vector<std::string> environment = environment_without_desktop();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = CMD_STANDIN_BINARY;
  std::string argument = parameters;
  char* argv[] = {program.data(), argument.data(), nullptr};
  int out_pipe[2];
  int err_pipe[2];
  RunResult result;
  // O_CLOEXEC keeps every pipe end out of the executed program. The dup2 copies on descriptors 1
  // and 2 do not carry the flag, so only those two survive the exec.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
    result.status = -1;
    return result;
  }
  pid_t child = ::fork();
  if (child == 0) {
    // Only calls that are safe between fork and exec.
    int out = stdout_path.empty() ? out_pipe[1] : ::open(stdout_path.c_str(), O_WRONLY);
    // stdout_path is opened without O_CREAT, so the file must already exist. Any failure in this
    // setup ends the child with 127, which the parent reports as status 127.
    if (::chdir(folder.c_str()) != 0 || out < 0 || ::dup2(out, 1) < 0 || ::dup2(err_pipe[1], 2) < 0)
      ::_exit(127);
    if (file_size_limit_bytes > 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      // The soft and the hard limit are both set to the byte count. SIGXFSZ is still ignored after
      // execve, so a write past the limit fails with EFBIG instead of killing the process. With a
      // limit of 16, the first 16 bytes are kept and the next write fails.
      rlimit limit{static_cast<rlim_t>(file_size_limit_bytes), static_cast<rlim_t>(file_size_limit_bytes)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // The parent closed its write ends above, so the reads see end of file once the child's copies
  // are closed.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit_seconds);
  result.timed_out = !drain(out_pipe[0], err_pipe[0], result.out, result.err, deadline);
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  // On a timeout the child is killed first, so the waitpid below cannot block.
  if (result.timed_out) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The exit code is reported only for a normal exit within the deadline. Death by a signal or a
  // timeout gives -1.
  result.status = !result.timed_out && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

int run_in_mount_namespace(const std::function<int()>& body) {
  pid_t child = ::fork();
  if (child < 0) return kNoMountNamespace;
  if (child == 0) {
    // Remounting / as recursively private after unshare keeps the mounts that body makes from
    // spreading back into the parent's namespace.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      ::_exit(kNoMountNamespace);
    ::_exit(body());
  }
  int status = 0;
  // The value body returns passes through the exit status, so only its low 8 bits arrive: 256
  // comes back as 0. A child ended by a signal gives -1.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace cmd_standin::testing
