// Helpers shared by the stand-in's tests: a scratch folder that removes
// itself, small file writes, and running a command in-process.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "command_context.h"
#include "output.h"

namespace cmd_standin::testing {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void write_file(const std::string& path, const std::string& text);
std::string read_file(const std::string& path);
bool exists(const std::string& path);
std::vector<std::string> list_folder(const std::string& path);  // sorted

std::string fixtures_root();
// The addresses of the fixture machine "vm" (lo and eth0).
std::vector<InterfaceAddress> fixture_interfaces();

struct RunResult {
  int status = 0;  // -1 when the command did not end by itself
  std::string out;
  std::string err;
  bool timed_out = false;
};

// Runs `parameters` ("/c  vol") in `folder` with the fixture roots of
// fixtures/<machine> when `machine` is not empty.
RunResult run_in(const std::string& folder, const std::string& parameters,
                 const std::string& machine = "");

// Starts the built cmd in `folder` as the runtime does (the parameters as
// one argument, no desktop to open a viewer on) and collects what it
// prints. Its standard output goes to `stdout_path` instead when that is
// given (/dev/full, /dev/null), and files it writes may be kept below
// `file_size_limit_bytes` (RLIMIT_FSIZE, with SIGXFSZ ignored, so a write
// beyond fails as on a full disk). A command still running after
// `limit_seconds` is killed and marked timed out.
RunResult run_cmd_binary(const std::string& folder, const std::string& parameters,
                         const std::string& stdout_path = "", long file_size_limit_bytes = 0,
                         int limit_seconds = 20);

// What run_in_mount_namespace returns when this system gives the test no
// mount namespace of its own (it needs root).
constexpr int kNoMountNamespace = 77;

// Runs `body` in a child process with a mount namespace of its own, in
// which mounts are private: whatever it mounts is unseen by the rest of the
// machine and goes with the child. Returns what `body` returned.
int run_in_mount_namespace(const std::function<int()>& body);

// A context on the fixture machine `machine` (fixtures/<machine>/proc ...).
SystemRoots fixture_roots(const std::string& machine);

}  // namespace cmd_standin::testing
