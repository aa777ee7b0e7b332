#include "working_folder.h"

#include <windows.h>

#include "module_path.h"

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

std::string folder_of_module_path(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string_view::npos) return {};
  // "C:\vestramok.exe" lies in "C:\": without its separator "C:" would
  // name the drive's current folder instead of its root.
  const bool drive_root = separator == 2 && path[1] == ':';
  return std::string(path.substr(0, drive_root ? separator + 1 : separator));
}

std::string executable_folder() { return folder_of_module_path(module_path()); }

bool make_current_folder(const std::string& folder) {
  return !folder.empty() && SetCurrentDirectoryA(folder.c_str()) != 0;
}

}  // namespace platform
