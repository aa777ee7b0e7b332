#include "interpreter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "command_line.h"
#include "commands.h"
#include "redirection.h"

namespace cmd_standin {

namespace {

int say_error(CommandContext& context, const std::string& message) {
  context.err.write(message);
  context.err.write("\n");
  return 1;
}

}  // namespace

int run_parameters(CommandContext& context, std::string_view parameters) {
  ParsedCommand parsed = parse_parameters(parameters);
  if (!parsed.error.empty()) return say_error(context, parsed.error);

  // cmd opens the redirection before it looks the command up, so even an
  // unknown command leaves an empty file behind.
  if (!parsed.redirect_target.empty()) {
    int dir_fd = ::open(context.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return say_error(context, "The system cannot find the path specified.");
    RedirectTarget target =
        open_redirect_target(dir_fd, parsed.redirect_target, parsed.redirect_append);
    ::close(dir_fd);
    if (target.fd < 0) {
      return say_error(context, target.error == ENOENT ? "The system cannot find the path specified."
                                                       : "Access is denied.");
    }
    int status = 0;
    {
      FdOutput file(target.fd);
      CommandContext redirected(file, context.err);
      redirected.roots = context.roots;
      redirected.folder = context.folder;
      redirected.interfaces = context.interfaces;
      redirected.walk_budget = context.walk_budget;
      redirected.statfs_timeout = context.statfs_timeout;
      redirected.viewer = context.viewer;
      parsed.redirect_target.clear();
      if (parsed.words.empty()) return 0;
      CommandFunction command = find_command(parsed.words[0]);
      if (command == nullptr) {
        status = say_error(context, "'" + parsed.words[0] +
                                        "' is not recognized as an internal or external command,\n"
                                        "operable program or batch file.");
      } else {
        CommandArgs args(parsed.words.begin() + 1, parsed.words.end());
        status = command(redirected, args);
      }
    }
    ::close(target.fd);
    return status;
  }

  if (parsed.words.empty()) return 0;
  CommandFunction command = find_command(parsed.words[0]);
  if (command == nullptr) {
    return say_error(context, "'" + parsed.words[0] +
                                  "' is not recognized as an internal or external command,\n"
                                  "operable program or batch file.");
  }
  CommandArgs args(parsed.words.begin() + 1, parsed.words.end());
  return command(context, args);
}

}  // namespace cmd_standin
