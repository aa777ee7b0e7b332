/*
 * Resolves a program name to the path of a regular, executable file, searching only the absolute
 * folders of a colon-separated path. for_each_absolute_folder is the walk that both callers share:
 * find_program stops at the first match, and absolute_folders_of keeps every absolute entry.
 * search_path_of_environment supplies the path from PATH or the confstr default.
 */
#include "program_path.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace cmd_standin {

namespace {

bool is_executable_file(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link to an executable regular file is accepted.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Calls `each(folder)` for the absolute folders of `search_path` in order,
// until it returns true.
template <typename Each>
void for_each_absolute_folder(std::string_view search_path, Each&& each) {
  while (true) {
    std::size_t colon = search_path.find(':');
    std::string_view folder = search_path.substr(0, colon);
    // "/bin::rel:/usr/bin" visits "/bin" and then "/usr/bin"; the empty entry and "rel" are
    // skipped.
    if (!folder.empty() && folder.front() == '/' && each(folder)) return;
    if (colon == std::string_view::npos) return;
    search_path.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string find_program(std::string_view program, std::string_view search_path) {
  if (program.empty()) return {};
  if (program.front() == '/') return is_executable_file(std::string(program)) ? std::string(program) : std::string();
  if (program.find('/') != std::string_view::npos) return {};
  std::string found;
  for_each_absolute_folder(search_path, [&](std::string_view folder) {
    std::string candidate(folder);
    // The folder begins with '/', so back() is safe; "/bin/" and "/bin" both give "/bin/ls".
    if (candidate.back() != '/') candidate.push_back('/');
    candidate.append(program);
    if (!is_executable_file(candidate)) return false;
    found = std::move(candidate);
    return true;
  });
  return found;
}

std::string absolute_folders_of(std::string_view search_path) {
  std::string kept;
  for_each_absolute_folder(search_path, [&](std::string_view folder) {
    if (!kept.empty()) kept.push_back(':');
    kept.append(folder);
    // Returning false keeps the walk going to the end.
    return false;
  });
  return kept;
}

std::string search_path_of_environment() {
  if (const char* path = std::getenv("PATH")) return path;
  // With a null buffer, confstr returns the size including the NUL; when it returns 0, the result
  // is empty.
  std::string fallback(::confstr(_CS_PATH, nullptr, 0), '\0');
  ::confstr(_CS_PATH, fallback.data(), fallback.size());
  if (!fallback.empty()) fallback.pop_back();  // the terminating NUL
  return fallback;
}

}  // namespace cmd_standin
