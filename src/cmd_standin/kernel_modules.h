// The kernel's modules: the loaded ones from <proc>/modules, the built-in
// ones from <sys>/module, and each one's description and file from the
// module information under <lib_modules>/RELEASE where it can be read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report_writer.h"
#include "system_roots.h"

namespace cmd_standin {

struct KernelModule {
  std::string name;
  bool built_in = false;
  std::uint64_t size = 0;
  int users = 0;
  std::vector<std::string> used_by;
  std::string state;  // "Live", "Loading", "Unloading"
  Fact description;
  Fact path;
};

struct ModuleList {
  std::vector<KernelModule> modules;  // loaded first, then built-in, by name
  std::vector<std::string> notes;     // what could not be read and why
};

ModuleList read_kernel_modules(const SystemRoots& roots);

std::vector<KernelModule> parse_proc_modules(std::string_view text);

// The value of "description=" in a module's .modinfo text (NUL-separated
// key=value strings), or in modules.builtin.modinfo ("name.description=").
std::string find_modinfo_value(std::string_view data, std::string_view key);

}  // namespace cmd_standin
