#include "working_folder.h"

#include <windows.h>

namespace platform {

namespace {

// The full path of the running executable; the buffer grows until the path
// fits, since paths may be longer than MAX_PATH.
std::string module_path() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), DWORD(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::string executable_folder() {
  const std::string exe = module_path();
  const std::size_t separator = exe.find_last_of("\\/");
  if (separator == std::string::npos) return {};
  // "C:\vestramok.exe" lies in "C:\": without its separator "C:" would
  // name the drive's current folder instead of its root.
  const bool drive_root = separator == 2 && exe[1] == ':';
  return exe.substr(0, drive_root ? separator + 1 : separator);
}

bool make_current_folder(const std::string& folder) {
  return !folder.empty() && SetCurrentDirectoryA(folder.c_str()) != 0;
}

}  // namespace platform
