// del /q WILDCARD: deletes the matching files of the current folder. It
// never deletes a folder, never follows a link (a link that matches is
// removed itself; what it points to is left alone), and never looks into
// another folder: a name with a path separator is refused.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands.h"
#include "text_file.h"
#include "wildcard.h"

namespace cmd_standin {

int builtin_del(CommandContext& context, const CommandArgs& args) {
  std::vector<std::string> patterns;
  for (const std::string& arg : args) {
    if (equals_ci(arg, "/q") || equals_ci(arg, "/f")) continue;
    if (!arg.empty() && arg[0] == '/') {
      context.err.write("Invalid switch - \"" + arg.substr(1) + "\".\n");
      return 1;
    }
    patterns.push_back(arg);
  }
  if (patterns.empty()) {
    context.err.write("The syntax of the command is incorrect.\n");
    return 1;
  }
  int dir_fd = ::open(context.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) {
    context.err.write("The system cannot find the path specified.\n");
    return 1;
  }
  int status = 0;
  for (const std::string& pattern : patterns) {
    if (pattern.find('/') != std::string::npos || pattern.find('\\') != std::string::npos) {
      context.err.write("The system cannot find the path specified.\n");
      status = 1;
      continue;
    }
    std::vector<std::string> names = has_wildcard(pattern) ? matching_names(dir_fd, pattern)
                                                           : std::vector<std::string>{pattern};
    bool found = false;
    for (const std::string& name : names) {
      struct stat entry {};
      if (::fstatat(dir_fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (S_ISDIR(entry.st_mode)) continue;
      found = true;
      // unlinkat without AT_REMOVEDIR never removes a folder, even if one
      // took the name's place since the check above.
      if (::unlinkat(dir_fd, name.c_str(), 0) != 0) {
        context.err.write(name + "\n" + (errno == EACCES || errno == EPERM
                                             ? std::string("Access is denied.")
                                             : reason_for_error(errno)) +
                          "\n");
        status = 1;
      }
    }
    if (!found) {
      char* where = ::realpath(context.folder.c_str(), nullptr);
      std::string path = where != nullptr ? std::string(where) : context.folder;
      std::free(where);
      context.err.write("Could Not Find " + path + "/" + pattern + "\n");
      status = 1;
    }
  }
  ::close(dir_fd);
  return status;
}

}  // namespace cmd_standin
