/*
 * Finds the running executable's folder through the /proc/self/exe link, and changes the working
 * folder.
 */
#include "working_folder.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::string executable_folder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  const std::string exe(path, std::size_t(n));
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  // An executable at the root, such as /app, gives "/" rather than an empty folder.
  return slash == 0 ? "/" : exe.substr(0, slash);
}

bool make_current_folder(const std::string& folder) {
  return !folder.empty() && chdir(folder.c_str()) == 0;
}

}  // namespace platform
