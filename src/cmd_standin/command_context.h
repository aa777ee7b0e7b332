// Everything a command needs from its surroundings, handed in so that tests
// can replace the system: the roots of /proc, /sys and /etc, the folder the
// command works in, where it writes, the interface addresses, and the time
// bounds of the long walks.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "interface_addresses.h"
#include "output.h"
#include "system_roots.h"

namespace cmd_standin {

struct CommandContext {
  CommandContext(Output& out_, Output& err_) : out(out_), err(err_) {}

  SystemRoots roots;
  std::string folder = ".";  // the current folder
  Output& out;
  Output& err;
  InterfaceSource interfaces = system_interface_addresses;
  // How long a walk of a folder tree (tree, chkdsk) may take before it stops
  // and reports what it did.
  std::chrono::milliseconds walk_budget{std::chrono::minutes(5)};
  // How long a statfs of one file system may take before it counts as hung.
  std::chrono::milliseconds statfs_timeout{std::chrono::seconds(5)};
  // Program started by notepad; empty to start nothing (tests).
  std::string viewer = "xdg-open";
};

using CommandArgs = std::vector<std::string>;
using CommandFunction = int (*)(CommandContext&, const CommandArgs&);

}  // namespace cmd_standin
