/*
 * Matches cmd-style wildcards and orders names without regard to case, folding only ASCII A to Z,
 * so other bytes must match exactly. matching_names reads one folder through these and returns its
 * matches sorted by name_before.
 */
#include "wildcard.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace cmd_standin {

namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool has_wildcard(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  // Iterative matcher with one backtrack point: linear in practice, no
  // recursion for patterns such as "*a*a*a*".
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (star != std::string_view::npos) {
      // After a mismatch that follows a '*', the star takes one more name character and matching
      // resumes just after it. For example, "*.txt" against "a.b.txt" retries past each dot until
      // ".txt" lines up.
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool name_before(std::string_view a, std::string_view b) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    char fa = fold(a[i]), fb = fold(b[i]);
    if (fa != fb) return static_cast<unsigned char>(fa) < static_cast<unsigned char>(fb);
  }
  // When the folded names agree, the shorter comes first. Exact byte order then breaks ties, so
  // "ABC" sorts before "abc" and no two different names compare equal.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::vector<std::string> matching_names(int dir_fd, std::string_view pattern) {
  std::vector<std::string> names;
  // fdopendir takes over its descriptor, so "." is opened anew and closedir closes that copy
  // rather than the caller's dir_fd.
  int fd = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return names;
  }
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (wildcard_match(pattern, name)) names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(), name_before);
  return names;
}

}  // namespace cmd_standin
