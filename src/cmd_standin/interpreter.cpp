/*
 * Parses cmd's parameters and finds and runs the one command. When there is a redirection, it
 * first opens the target in the context's folder and then runs the command with a copied context
 * whose out is that file. It closes the file last, so that write or close errors can still change
 * the status.
 */
#include "interpreter.h"

#include "command_line.h"
#include "commands.h"
#include "error_message.h"
#include "redirection.h"

namespace cmd_standin {

namespace {

// Each error line is ended here and gives status 1.
int say_error(CommandContext& context, const std::string& message) {
  context.err.write(message);
  context.err.write("\n");
  return 1;
}

int run_words(CommandContext& context, const std::vector<std::string>& words) {
  // A line with no command word does nothing and succeeds.
  if (words.empty()) return 0;
  CommandFunction command = find_command(words[0]);
  if (command == nullptr) {
    return say_error(context, "'" + words[0] +
                                  "' is not recognized as an internal or external command,\n"
                                  "operable program or batch file.");
  }
  // The command gets only its arguments, without its own name.
  CommandArgs args(words.begin() + 1, words.end());
  return command(context, args);
}

}  // namespace

int run_parameters(CommandContext& context, std::string_view parameters) {
  ParsedCommand parsed = parse_parameters(parameters);
  if (!parsed.error.empty()) return say_error(context, parsed.error);
  if (parsed.redirect_target.empty()) return run_words(context, parsed.words);

  // cmd opens the redirection before it looks the command up, so even an
  // unknown command leaves an empty file behind.
  FolderFile target;
  {
    // The Folder sits in its own block, so that its descriptor and mount table are released before
    // the command runs. The target's descriptor is separate and stays open.
    Folder folder(context.folder, context.roots.proc);
    // Any failure to open the folder gets this one message, whatever the errno.
    if (folder.fd() < 0) return say_error(context, "The system cannot find the path specified.");
    target = open_redirect_target(folder, parsed.redirect_target, parsed.redirect_append);
  }
  if (target.fd < 0) return say_error(context, message_for_error(target.error));

  FdOutput file(target.fd);
  // Errors still go to the caller's stream. Each other field is copied by hand, so a field added
  // to CommandContext must be copied here too, or the redirected command would not get the
  // caller's value.
  CommandContext redirected(file, context.err);
  redirected.roots = context.roots;
  redirected.folder = context.folder;
  redirected.interfaces = context.interfaces;
  redirected.walk_budget = context.walk_budget;
  redirected.statfs_timeout = context.statfs_timeout;
  redirected.viewer = context.viewer;
  int status = run_words(redirected, parsed.words);
  return close_command_output(file, context.err, status);
}

// With status 0 and a close that fails with ENOSPC, this writes "There is not enough space on the
// disk." and returns 1. A failing status such as 2 is kept as it is.
int close_command_output(FdOutput& out, Output& err, int status) {
  int error = out.close();
  if (error == 0) return status;
  err.write(message_for_error(error) + "\n");
  return status == 0 ? 1 : status;
}

}  // namespace cmd_standin
