// Where the stand-in reads the system from. Every reader takes these roots
// instead of naming /proc, /sys or /etc itself, so that tests can hand it a
// small fixture tree of known files.
#pragma once

#include <string>

namespace cmd_standin {

struct SystemRoots {
  std::string proc = "/proc";
  std::string sys = "/sys";
  std::string etc = "/etc";
  std::string dev = "/dev";
  std::string run = "/run";
  std::string lib_modules = "/lib/modules";
};

}  // namespace cmd_standin
