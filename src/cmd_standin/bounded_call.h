// Calls that may hang (statfs on a network mount whose server is gone) run
// on a helper thread; the caller waits at most a given time and reports a
// hang instead of hanging itself. A hung helper is left behind detached and
// ends with the process.
#pragma once

#include <chrono>
#include <string>
#include <sys/statvfs.h>

namespace cmd_standin {

struct BoundedStatvfs {
  bool ok = false;
  bool timed_out = false;
  int error = 0;
  struct statvfs info {};
  unsigned long fs_type = 0;  // statfs f_type
  bool fs_type_known = false;
};

BoundedStatvfs bounded_statvfs(const std::string& path, std::chrono::milliseconds timeout);

}  // namespace cmd_standin
