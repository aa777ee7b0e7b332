// del /q WILDCARD: deletes the matching files of the current folder. It
// never deletes a folder, never follows a link (a link that matches is
// removed itself; what it points to is left alone), and never looks into
// another folder: a name with a path separator is refused. A mount point
// that matches belongs to another file system: it is named as a file that
// may not be deleted and never touched, so a mount whose server hangs
// cannot hold del.
#include <cerrno>
#include <unistd.h>

#include "commands.h"
#include "folder_file.h"
#include "text_file.h"
#include "wildcard.h"

namespace cmd_standin {

namespace {

// cmd names each file it could not delete, with the reason.
void say_not_deleted(CommandContext& context, const std::string& name, int error) {
  context.err.write(name + "\n" +
                    (error == EACCES || error == EPERM ? std::string("Access is denied.") : reason_for_error(error)) +
                    "\n");
}

}  // namespace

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
  Folder folder(context.folder, context.roots.proc);
  if (folder.fd() < 0) {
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
    std::vector<std::string> names = has_wildcard(pattern) ? matching_names(folder.fd(), pattern)
                                                           : std::vector<std::string>{pattern};
    bool found = false;
    for (const std::string& name : names) {
      FolderEntry entry = look_at_entry(folder, name);
      if (entry.mount_point) {
        found = true;
        say_not_deleted(context, name, EACCES);
        status = 1;
        continue;
      }
      if (entry.error != 0 || S_ISDIR(entry.info.st_mode)) continue;
      found = true;
      // unlinkat without AT_REMOVEDIR never removes a folder, even if one
      // took the name's place since the check above.
      if (::unlinkat(folder.fd(), name.c_str(), 0) != 0) {
        say_not_deleted(context, name, errno);
        status = 1;
      }
    }
    if (!found) {
      context.err.write("Could Not Find " + path_in_folder(folder.path(), pattern) + "\n");
      status = 1;
    }
  }
  return status;
}

}  // namespace cmd_standin
