// Helpers shared by the stand-in's tests: a scratch folder that removes
// itself, small file writes, and running a command in-process.
#pragma once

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
  int status = 0;
  std::string out;
  std::string err;
};

// Runs `parameters` ("/c  vol") in `folder` with the fixture roots of
// fixtures/<machine> when `machine` is not empty.
RunResult run_in(const std::string& folder, const std::string& parameters,
                 const std::string& machine = "");

// A context on the fixture machine `machine` (fixtures/<machine>/proc ...).
SystemRoots fixture_roots(const std::string& machine);

}  // namespace cmd_standin::testing
