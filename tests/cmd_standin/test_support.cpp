#include "test_support.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "interpreter.h"

namespace cmd_standin::testing {

ScratchFolder::ScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/cmd_standin_XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  char* made = ::mkdtemp(buffer.data());
  path_ = made != nullptr ? made : "";
}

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
  text << in.rdbuf();
  return text.str();
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> list_folder(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(path.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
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

}  // namespace cmd_standin::testing
